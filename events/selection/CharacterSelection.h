#pragma once

#include "events/selection/SelectionVariable.h"

// A selection variable of characters, one by default: a click inside a
// character selects the character.
class CharacterSelection : public SelectionVariable {
public:
    CharacterSelection() { setNumRequiredObjects(1); }
    CharacterSelection(const CharacterSelection& other) = default;
    CharacterSelection& operator=(const CharacterSelection& other) = default;

    int getTypeId() const override { return kCharacterSelectionTypeId; }

    // HasDependentSelection
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // The selected characters' names become the variable's value; then the
    // listener hears of it.
    void setDependentSelection(SelectionEventSource* selection) override;
};
