#include "events/selection/MetaBodySelection.h"

#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <cstdint>

namespace {

// The objects the tools may put in this kind of variable.
constexpr std::uint32_t kMetaBodyKindMask = SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts;
// The tools' in-filter climbs from a clicked part to an owner the mask takes.
constexpr std::uint32_t kMetaBodyInMask = kMetaBodyKindMask | SelectionFilter::kClimbToOwner;

} // namespace

void MetaBodySelection::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter,
                                            int& drawMode, int& secondaryDrawMode)
{
    fillSelectionSettings(kMetaBodyInMask, kMetaBodyKindMask, inFilter, outFilter, drawMode, secondaryDrawMode);
}

void MetaBodySelection::setDependentSelection(SelectionEventSource* selection)
{
    names().clear();
    if (selection)
        selection->getSelectedMetaBodyNames(names());
    setValuesFromNames();
}
