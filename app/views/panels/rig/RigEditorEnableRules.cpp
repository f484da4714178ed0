#include "app/views/panels/rig/RigEditorEnableRules.h"

RigEditorEnableRules::Enables RigEditorEnableRules::evaluate(const State& state)
{
    Enables on;
    const bool editable = state.hasCharacter && state.rigTypeValid;
    // The rig type list stays usable whenever there is something to pick, so
    // a character without a default rig type is never locked out.
    on.rigTypeList = state.hasCharacter && state.rigTypeCount > 0;
    on.massObjectList = editable;
    on.connectionList = editable;
    on.rigGroupList = editable;
    on.rigNodeList = editable;
    on.addGroup = editable;
    // The automatic pass owns a pair's connections while it is on.
    const bool manualConnections = !(state.pairMode && state.autoCreateConnections);
    on.connect = editable && manualConnections && state.connectionSelected && state.massObjectSelected &&
                 !state.selectedNodeDrivesSelectedBodyPart;
    on.disconnect = editable && manualConnections && state.connectionSelected && state.selectedNodeConnected;
    on.copyGroup = editable && state.selectedGroupCount == 1;
    on.deleteGroups = editable && state.selectedGroupCount > 0 && !state.defaultGroupSelected;
    on.renameGroup = on.deleteGroups && state.selectedGroupCount == 1;
    on.holdMode = on.deleteGroups;
    on.strengths = on.deleteGroups;
    on.saveGroups = on.deleteGroups && !state.characterDocument;
    return on;
}
