#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/containers/PointainerWithUndo.h"
#include "base/core/containers/TypeName.h"
#include "base/core/containers/UniqueName.h"
#include "base/expr/properties/UndoableContainerType.h"

#include <memory>
#include <string>

namespace Properties {

// An undoable owning set W (a PointainerWithUndo over a PointainerSet)
// walked by the property machinery, in name order. The handle's object is
// the plain set; G turns an element into its iterator. Adding, removing and
// renaming go through the set's undoable commands.
template <typename W, typename G>
class SetType : public UndoableContainerType<SetType<W, G>, W, G> {
    using Base = UndoableContainerType<SetType<W, G>, W, G>;

public:
    using typename Base::Container;
    using typename Base::Element;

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
                                                                               0, Base::ownerOf(owner)));
        return G::get(added);
    }

    // A name that another element has, or the element's own, changes
    // nothing: the property grid shows such a name as not taken.
    void renameElement(void* const* object, BaseEventDispatcher* notifier, const PropertyIterator& element,
                       const std::string& newName) override
    {
        Container* container = static_cast<Container*>(*object);
        if (!container)
            return;
        Element* found = Base::findElement(*container, element);
        if (!found || container->find(newName))
            return;
        submitContainerCommand(std::make_unique<typename W::RenameElementCommand>(*container, notifier, found, newName));
    }

    bool isNameFree(void* const* object, const std::string& name) override
    {
        Container* container = static_cast<Container*>(*object);
        return !container || !container->find(name);
    }
};

} // namespace Properties
