#pragma once

#include <string>
#include <vector>

class SelectionEventSource;
class SelectionFilter;

// An object whose target objects, a list of scene object names, can be
// edited as a selection: the selection tools ask it how to filter and mark
// the selection, hand it the edited selection and show its current targets.
class HasDependentSelection {
public:
    virtual ~HasDependentSelection() = default;

    // The caller fills in its default filters and draw modes first; an
    // implementation changes only what it wants different.
    virtual void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                                      int& secondaryDrawMode) = 0;
    // Receives the edited selection.
    virtual void setDependentSelection(SelectionEventSource* selection) = 0;
    // The names of the current target objects.
    virtual std::vector<std::string> getDependentNames() = 0;
};
