#pragma once

#include "events/selection/SelectionVariable.h"

// A selection variable of body parts: a click on any part of a body part selects the body part.
class MetaBodySelection : public SelectionVariable {
public:
    MetaBodySelection() = default;
    MetaBodySelection(const MetaBodySelection& other) = default;
    MetaBodySelection& operator=(const MetaBodySelection& other) = default;

    int getTypeId() const override { return kObjectSelectionTypeId; }

    // HasDependentSelection
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // The names of the edited selection's body parts become the variable's value.
    void setDependentSelection(SelectionEventSource* selection) override;
};
