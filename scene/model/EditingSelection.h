#pragma once

#include "scene/nodes/SelectionEventSource.h"

#include <string>
#include <vector>

class HasDependentSelection;
class ObjectNode;
class SelectionFilter;

namespace QXData {
class CharacterData;
}

// The editing engine's selection as the data-model tools and the timeline
// events reach it: what is selected, in selection order, and the change of
// it. The editing tools implement it with their selection buffers; the
// change is undoable there.
class EditingSelection : public SelectionEventSource {
public:
    // How a change treats the objects it is given.
    enum class Change : int { Replace = 0, Toggle = 1, Add = 2, Remove = 3 };

    // Applies the change to the selection with the objects.
    virtual void changeSelection(const std::vector<ObjectNode*>& objects, Change change) = 0;

    // Starts editing the target objects of the owner in the secondary
    // selection; null ends it.
    virtual void setSecondarySelectionTarget(HasDependentSelection* owner) = 0;
    // Resolves the names with the current symbol resolver, skipping names
    // that resolve to nothing, and applies the change with the resolved
    // objects through the filter.
    virtual void selectByNames(const std::vector<std::string>& names, Change change, const SelectionFilter& filter) = 0;
    // The nodes that a selection of the one character gives (unrestricted
    // filter, at most one object), in selection order.
    virtual std::vector<ObjectNode*> getCharacterSelectedNodes(QXData::CharacterData& character) = 0;

    // The editing tools' selection, installed by the tools; null without
    // them.
    static EditingSelection* getCurrent();
    static void setCurrent(EditingSelection* selection);
};
