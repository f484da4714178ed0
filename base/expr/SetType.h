#pragma once

#include "base/core/BaseEventDispatcher.h"
#include "base/core/MetaXMLElement.h"
#include "base/core/PointainerWithUndo.h"
#include "base/core/TypeName.h"
#include "base/core/UniqueName.h"
#include "base/expr/PointainerVectorType.h"
#include "base/expr/PropertyIterator.h"
#include "base/expr/PropertySource.h"

#include <memory>
#include <string>

namespace Properties {

// An undoable owning set W (a PointainerWithUndo over a PointainerSet)
// walked by the property machinery, in name order. The handle's object is
// the plain set; G turns an element into its iterator. Adding, removing and
// renaming go through the set's undoable commands.
template <typename W, typename G>
class SetType : public PropertyIteratorType {
public:
    using Container = typename W::Container;
    using Element = typename W::Element;

    static SetType* instance()
    {
        static SetType* const type = new SetType;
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
    bool isSet(void* const*) override { return true; }

    // A default-constructed element named after the definition (the
    // element class's bare name without one), numbered to a free name; its
    // place follows from the name, so the position does not matter.
    PropertyIterator addElement(void* const* object, BaseEventDispatcher* notifier, const PropertyIterator&,
                                MetaXMLElement* definition, PropertySource* owner) override
    {
        Container* container = static_cast<Container*>(*object);
        if (!container)
            return PropertyIterator();
        std::string name =
            definition && !definition->getName().empty() ? definition->getName() : getStaticTypeName<Element>();
        makeUniqueName(name, [container](const std::string& candidate) { return container->find(candidate); });
        auto element = std::make_unique<Element>();
        element->setName(name);
        Element* added = element.get();
        submitContainerCommand(std::make_unique<typename W::AddElementCommand>(*container, notifier, std::move(element),
                                                                               0, ownerOf(owner)));
        return G::get(added);
    }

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

    // A name that another element has, or the element's own, changes
    // nothing: the property grid shows such a name as not taken.
    void renameElement(void* const* object, BaseEventDispatcher* notifier, const PropertyIterator& element,
                       const std::string& newName) override
    {
        Container* container = static_cast<Container*>(*object);
        if (!container)
            return;
        Element* found = findElement(*container, element);
        if (!found || container->find(newName))
            return;
        submitContainerCommand(std::make_unique<typename W::RenameElementCommand>(*container, notifier, found, newName));
    }

    bool isNameFree(void* const* object, const std::string& name) override
    {
        Container* container = static_cast<Container*>(*object);
        return !container || !container->find(name);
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
