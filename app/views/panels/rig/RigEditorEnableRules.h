#pragma once

// Which of the rig editor's controls are enabled in a given state.
class RigEditorEnableRules {
public:
    struct State {
        bool hasCharacter = false;
        int rigTypeCount = 0;
        // A rig type row is selected and it is not "n/a".
        bool rigTypeValid = false;
        bool connectionSelected = false;
        bool massObjectSelected = false;
        // The selected rig node already drives the selected body part, or
        // the body part's driver is the selected rig node.
        bool selectedNodeDrivesSelectedBodyPart = false;
        // The selected rig node drives a body part of the edited character.
        bool selectedNodeConnected = false;
        bool pairMode = false;
        bool autoCreateConnections = false;
        int selectedGroupCount = 0;
        // Row 0, "Standard Motion Transfer", is among the selected groups.
        bool defaultGroupSelected = false;
        bool characterDocument = false;
    };

    struct Enables {
        bool rigTypeList = false;
        bool massObjectList = false;
        bool connectionList = false;
        bool rigGroupList = false;
        bool rigNodeList = false;
        bool addGroup = false;
        bool connect = false;
        bool disconnect = false;
        bool copyGroup = false;
        bool deleteGroups = false;
        bool renameGroup = false;
        bool holdMode = false;
        bool strengths = false;
        bool saveGroups = false;
    };

    static Enables evaluate(const State& state);
};
