/*
 * Makes the given owner the engine's secondary selection target, then starts the current mode's
 * selection tool or clears the selection.
 */
#include "app/views/panels/properties/EngineTargetSelection.h"

#include "runtime/OrvSEngine.h"
#include "runtime/modes/OrvSMode.h"

namespace Properties {

void EngineTargetSelection::editTargets(HasDependentSelection& owner)
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    if (!engine)
        return;
    engine->setSecondarySelectionTarget(&owner);
    if (OrvSMode* mode = engine->getCurrentMode())
        mode->selectSelectionTool();
}

void EngineTargetSelection::clearTargets(HasDependentSelection& owner)
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    if (!engine)
        return;
    // The target is set first because clearSecondarySelection takes no owner.
    engine->setSecondarySelectionTarget(&owner);
    engine->clearSecondarySelection();
}

} // namespace Properties
