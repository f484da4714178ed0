#pragma once

#include "events/selection/SelectionVariable.h"

// A selection variable of body parts and collision surfaces: each is taken
// as clicked; other parts of a body part climb to it.
class MetaBodyAndCollisionSelection : public SelectionVariable {
public:
    MetaBodyAndCollisionSelection() = default;
    MetaBodyAndCollisionSelection(const MetaBodyAndCollisionSelection& other) = default;
    MetaBodyAndCollisionSelection& operator=(const MetaBodyAndCollisionSelection& other) = default;

    int getTypeId() const override { return kObjectSelectionTypeId; }

    // HasDependentSelection
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // The names of the edited selection's objects become the variable's value.
    void setDependentSelection(SelectionEventSource* selection) override;
};
