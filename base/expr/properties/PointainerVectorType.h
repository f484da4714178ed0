#pragma once

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/expr/properties/UndoableContainerType.h"

#include <cstddef>
#include <memory>

namespace Properties {

// An undoable owning list W (a PointainerWithUndo over an
// UndoablePointainerVector) walked by the property machinery. The handle's
// object is the plain list; G turns an element into its iterator. New
// elements are default-constructed; adding and removing go through the
// list's undoable commands, whose owner is the property source that holds
// the list when it takes W's Owner part.
template <typename W, typename G>
class PointainerVectorType : public UndoableContainerType<PointainerVectorType<W, G>, W, G> {
    using Base = UndoableContainerType<PointainerVectorType<W, G>, W, G>;

public:
    using typename Base::Container;
    using typename Base::Element;

    // After the element that position walks; at the end when position is
    // the null iterator or walks no element of the list. Answers the new
    // element, or the null iterator when it is not in the list afterwards
    // (an owner that drops duplicates may have deleted it).
    PropertyIterator addElement(void* const* object, BaseEventDispatcher* notifier, const PropertyIterator& position,
                                MetaXMLElement*, PropertySource* owner) override
    {
        Container* container = static_cast<Container*>(*object);
        if (!container)
            return PropertyIterator();
        std::size_t index = container->size();
        if (Element* after = Base::findElement(*container, position))
            index = container->indexOf(after) + 1;
        auto element = std::make_unique<Element>();
        Element* added = element.get();
        submitContainerCommand(std::make_unique<typename W::AddElementCommand>(*container, notifier, std::move(element),
                                                                               index, Base::ownerOf(owner)));
        if (container->indexOf(added) == Container::npos)
            return PropertyIterator();
        return G::get(added);
    }
};

} // namespace Properties
