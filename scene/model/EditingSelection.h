#pragma once

#include "scene/nodes/SelectionEventSource.h"

#include <vector>

class ObjectNode;

// The editing engine's selection as the data-model tools reach it: what is
// selected, in selection order, and the change of it. The editing tools
// implement it with their selection buffer; the change is undoable there.
class EditingSelection : public SelectionEventSource {
public:
    // How a change treats the objects it is given.
    enum class Change : int { Remove = 3 };

    // Applies the change to the selection with the objects.
    virtual void changeSelection(const std::vector<ObjectNode*>& objects, Change change) = 0;
};
