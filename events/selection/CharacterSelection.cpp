/*
 * Restricts picking to characters and turns the resulting selection into the variable's value,
 * going through the list of names from which the values are then set.
 */
#include "events/selection/CharacterSelection.h"

#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <cstdint>

namespace {

// Both filters: characters, a click on any of their parts climbing to them.
constexpr std::uint32_t kCharacterKindMask = SelectionFilter::kEditedCharacterCategory | SelectionFilter::kClimbToOwner;

} // namespace

void CharacterSelection::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                                              int& secondaryDrawMode)
{
    fillSelectionSettings(kCharacterKindMask, kCharacterKindMask, inFilter, outFilter, drawMode, secondaryDrawMode);
}

void CharacterSelection::setDependentSelection(SelectionEventSource* selection)
{
    // Emptied before the null check, so a null selection clears the variable instead of keeping
    // old names.
    names().clear();
    if (selection)
        selection->getSelectedCharacterNames(names());
    setValuesFromNames();
    // Comes last so that the listener, which may be null, finds the new values.
    if (Listener* listener = getListener())
        listener->onSelectionVariableChanged();
}
