#pragma once

#include "events/selection/SelectionVariable.h"

// A selection variable of fluid objects: a click on a fluid object selects it.
class FluidObjectSelection : public SelectionVariable {
public:
    FluidObjectSelection() = default;
    FluidObjectSelection(const FluidObjectSelection& other) = default;
    FluidObjectSelection& operator=(const FluidObjectSelection& other) = default;

    int getTypeId() const override { return kObjectSelectionTypeId; }

    // HasDependentSelection
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // The names of the edited selection's objects become the variable's value.
    void setDependentSelection(SelectionEventSource* selection) override;
};
