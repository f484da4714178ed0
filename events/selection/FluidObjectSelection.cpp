/*
 * Limits picking to the fluid category and stores what was picked as names first, then as values
 * set from those names.
 */
#include "events/selection/FluidObjectSelection.h"

#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <cstdint>

namespace {

// The objects the tools may put in this kind of variable.
constexpr std::uint32_t kFluidKindMask = QXData::FluidObjectData::kSelectionCategory | SelectionFilter::kKeepParts;

} // namespace

void FluidObjectSelection::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter,
                                               int& drawMode, int& secondaryDrawMode)
{
    // The same mask goes in for both filters, so they accept the same kinds.
    fillSelectionSettings(kFluidKindMask, kFluidKindMask, inFilter, outFilter, drawMode, secondaryDrawMode);
}

void FluidObjectSelection::setDependentSelection(SelectionEventSource* selection)
{
    names().clear();
    if (selection)
        selection->getSelectedObjectNodeNames(names());
    // Runs even when the selection is null, so the values follow the emptied list.
    setValuesFromNames();
}
