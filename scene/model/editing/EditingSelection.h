#pragma once

#include "scene/nodes/tree/SelectionEventSource.h"

#include <memory>
#include <string>
#include <vector>

class BaseEventDispatcher;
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

    // The selection's own direct changes stay callable beside these.
    using SelectionEventSource::changeSelection;
    using SelectionEventSource::selectByNames;

    // Applies the change to the selection with the objects.
    virtual void changeSelection(const std::vector<ObjectNode*>& objects, Change change) = 0;

    // The same change, telling the dispatcher (null: the selection's own)
    // in place of the selection's own. A selection that cannot tell another
    // dispatcher tells its own.
    virtual void changeSelectionNotifying(const std::vector<ObjectNode*>& objects, Change change,
                                          BaseEventDispatcher* notified)
    {
        (void)notified;
        changeSelection(objects, change);
    }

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

    // The editing tools' selection, which the timeline commands change;
    // null without the tools.
    static EditingSelection* getCurrent();
    static void setCurrent(EditingSelection* selection);

    // A free-standing buffer of the tools' kind for scratch work: its
    // changes touch no other selection, submit no command and tell no one.
    // Null while the editing tools have installed no maker.
    using ScratchMaker = std::unique_ptr<EditingSelection> (*)();
    static std::unique_ptr<EditingSelection> makeScratch();
    static void setScratchMaker(ScratchMaker maker);
};
