#pragma once

#include "events/selection/SelectionVariable.h"

// A selection variable of collision surfaces: a click on a surface selects it.
class CollisionSelection : public SelectionVariable {
public:
    CollisionSelection() = default;
    CollisionSelection(const CollisionSelection& other) = default;
    CollisionSelection& operator=(const CollisionSelection& other) = default;

    int getTypeId() const override { return kObjectSelectionTypeId; }

    // HasDependentSelection
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // The names of the edited selection's objects become the variable's value.
    void setDependentSelection(SelectionEventSource* selection) override;
};
