#include "runtime/modes/tests/ModeTestSupport.h"

#include "runtime/RuntimeEngine.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <gtest/gtest.h>

namespace {

using M = OrvSModeManager;

class JointKindCreationTest : public modetest::RecordingToolEngineScope, public modetest::LoadedEngineTest {};

// The numbered joint kinds reach the edit mode from any loaded mode, and the
// edit mode makes nothing of them: no tool-engine call, the scene unchanged
// and, in the edit mode, the history kept.
TEST_F(JointKindCreationTest, EveryKindSwitchesToEditingAndChangesNothing)
{
    for (int kind = OrvSMode::kFirstJointKind; kind <= OrvSMode::kLastJointKind; ++kind) {
        for (int start : {M::EDIT_MODE, M::SIMULATION_MODE}) {
            manager().setMode(start);
            markHistory();
            runtime().getWorld()->getScene().markClean();
            toolJournal.clear();
            current().createJoint(kind);
            EXPECT_TRUE(current().isEditMode()) << kind;
            EXPECT_TRUE(toolJournal.entries().empty()) << kind;
            // Leaving the simulation mode empties the history itself.
            if (start == M::EDIT_MODE) {
                EXPECT_TRUE(engine->getCommandHistory().canUndo()) << kind;
            }
            EXPECT_FALSE(runtime().getWorld()->getScene().isDirty()) << kind;
        }
    }
}

} // namespace
