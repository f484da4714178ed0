#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/containers/PointainerWithUndo.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/PropertySource.h"

#include <memory>

namespace Properties {

// Hands a container command to the program's history; without one the
// command just runs.
inline void submitContainerCommand(std::unique_ptr<Command> command)
{
    if (CommandHistory* history = CommandHistory::getInstance()) {
        history->submit(std::move(command));
        return;
    }
    command->execute();
    command->refresh();
}

// What the property walks of the undoable owning containers share: an
// undoable container W (a PointainerWithUndo) whose handle object is the
// plain container, G turning an element into its iterator, and removal
// through the container's undoable command, whose owner is the property
// source that holds the container when it takes W's Owner part. Derived is
// the concrete type, one shared instance per instantiation.
template <typename Derived, typename W, typename G>
class UndoableContainerType : public PropertyIteratorType {
public:
    using Container = typename W::Container;
    using Element = typename W::Element;

    static Derived* instance()
    {
        static Derived* const kType = new Derived;
        return kType;
    }

    static PropertyIterator iterate(Container& container) { return PropertyIterator(instance(), &container); }

    void forEach(void* const* object, PropertyIterator::CallBack& callBack) override
    {
        Container* container = static_cast<Container*>(*object);
        if (!container)
            return;
        for (const auto& element : *container) {
            if (!callBack(G::get(element.get())))
                return;
        }
    }

    bool isSequence(void* const*) override { return true; }

    // An iterator that walks no element of the container changes nothing.
    void removeElement(void* const* object, BaseEventDispatcher* notifier, const PropertyIterator& element,
                       PropertySource* owner) override
    {
        Container* container = static_cast<Container*>(*object);
        if (!container)
            return;
        if (Element* found = findElement(*container, element))
            submitContainerCommand(
                std::make_unique<typename W::RemoveElementCommand>(*container, notifier, found, ownerOf(owner)));
    }

protected:
    static Element* findElement(Container& container, const PropertyIterator& iterator)
    {
        if (iterator.isNull())
            return nullptr;
        for (const auto& element : container) {
            if (G::get(element.get()) == iterator)
                return element.get();
        }
        return nullptr;
    }

    static typename W::Owner* ownerOf(PropertySource* owner) { return dynamic_cast<typename W::Owner*>(owner); }
};

} // namespace Properties
