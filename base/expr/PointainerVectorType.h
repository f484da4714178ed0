#pragma once

#include "base/core/BaseEventDispatcher.h"
#include "base/core/CommandHistory.h"
#include "base/core/PointainerWithUndo.h"
#include "base/expr/PropertyIterator.h"
#include "base/expr/PropertySource.h"

#include <cstddef>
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

// An undoable owning list W (a PointainerWithUndo over an
// UndoablePointainerVector) walked by the property machinery. The handle's
// object is the plain list; G turns an element into its iterator. New
// elements are default-constructed; adding and removing go through the
// list's undoable commands, whose owner is the property source that holds
// the list when it takes W's Owner part.
template <typename W, typename G>
class PointainerVectorType : public PropertyIteratorType {
public:
    using Container = typename W::Container;
    using Element = typename W::Element;

    static PointainerVectorType* instance()
    {
        static PointainerVectorType* const type = new PointainerVectorType;
        return type;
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

    // After the element that position walks; at the end when position is
    // the null iterator or walks no element of the list.
    PropertyIterator addElement(void* const* object, BaseEventDispatcher* notifier, const PropertyIterator& position,
                                MetaXMLElement*, PropertySource* owner) override
    {
        Container* container = static_cast<Container*>(*object);
        if (!container)
            return PropertyIterator();
        std::size_t index = container->size();
        if (Element* after = findElement(*container, position))
            index = container->indexOf(after) + 1;
        auto element = std::make_unique<Element>();
        Element* added = element.get();
        submitContainerCommand(std::make_unique<typename W::AddElementCommand>(*container, notifier, std::move(element),
                                                                               index, ownerOf(owner)));
        return G::get(added);
    }

    // An iterator that walks no element of the list changes nothing.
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

private:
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
