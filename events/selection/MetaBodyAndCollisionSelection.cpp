#include "events/selection/MetaBodyAndCollisionSelection.h"

#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <cstdint>

namespace {

// The objects the tools may put in this kind of variable.
constexpr std::uint32_t kBodyAndSurfaceKindMask =
    SelectionFilter::kBodyPartCategory | QXData::CollisionModelData::kSelectionCategory | SelectionFilter::kKeepParts;
// The tools' in-filter climbs from a clicked part to an owner the mask takes.
constexpr std::uint32_t kBodyAndSurfaceInMask = kBodyAndSurfaceKindMask | SelectionFilter::kClimbToOwner;

} // namespace

void MetaBodyAndCollisionSelection::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter,
                                                        int& drawMode, int& secondaryDrawMode)
{
    fillSelectionSettings(kBodyAndSurfaceInMask, kBodyAndSurfaceKindMask, inFilter, outFilter, drawMode,
                          secondaryDrawMode);
}

void MetaBodyAndCollisionSelection::setDependentSelection(SelectionEventSource* selection)
{
    names().clear();
    if (selection)
        selection->getSelectedObjectNodeNames(names());
    setValuesFromNames();
}
