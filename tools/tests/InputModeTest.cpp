/*
 * Checks how a viewport input reacts when it is told of a mode. The fixture builds a facade with
 * graphics switched off, and takes real mode objects from its mode manager. The test hands these
 * straight to the input, then reads the result from the viewports the input was built on and from
 * the tool it requests.
 */
#include "tools/tests/PoseToolTestSupport.h"

#include "base/core/persist/FileProject.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tools/Input.h"
#include "tools/ToolEngine.h"
#include "tools/ToolNumbers.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The four modes of a facade over the installed project, told to a viewport
// input as the mode manager tells its clients.
class InputModeTest : public ::testing::Test {
protected:
    InputModeTest()
    {
        posetest::registerPoseLibrariesOnce();
        RuntimeEngine::setRegistrationRoutine([] {});
        // The switch is global to the process, so its earlier state is kept for the destructor to
        // put back.
        m_graphicsWereDisabled = GraphicsSwitch::isGraphicsDisabled();
        GraphicsSwitch::setGraphicsDisabled(true);
        RuntimeCreators::setToolEngineCreator(
            [](RuntimeEngine& runtime) { return std::make_unique<ToolEngine>(&runtime); });
        facade = std::make_unique<OrvSEngine>();
        viewports.resetDefaults();
    }
    ~InputModeTest() override
    {
        // Members die after this body has run, so the facade is released by hand while the creator
        // and the graphics setting it was built under still hold.
        facade.reset();
        RuntimeCreators::setToolEngineCreator({});
        GraphicsSwitch::setGraphicsDisabled(m_graphicsWereDisabled);
    }

    OrvSMode* mode(int index) { return facade->getModeManager()->getMode(index); }

    bool m_graphicsWereDisabled = false;
    FileProject project;
    std::unique_ptr<OrvSEngine> facade;
    nodetest::RecordingRenderer renderer;
    ViewportManager viewports;
    Input input{renderer, viewports};
};

TEST_F(InputModeTest, TheViewportsFollowWhetherTheNewModeIsTheSimulationMode)
{
    struct Case {
        int mode;
        bool simulation;
    };
    // Simulation mode comes before each other mode, so every expected false is a real change from
    // true and not a leftover.
    const Case cases[] = {
        {OrvSModeManager::SIMULATION_MODE, true},   {OrvSModeManager::EDIT_MODE, false},
        {OrvSModeManager::SIMULATION_MODE, true},   {OrvSModeManager::NOT_LOADED_MODE, false},
        {OrvSModeManager::SIMULATION_MODE, true},   {OrvSModeManager::RUN_EVOLUTION_MODE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        input.modeChanged(mode(c.mode));
        EXPECT_EQ(c.simulation, viewports.isSimulationMode());
        EXPECT_EQ(ToolNumbers::kSelection, input.getRequestedTool());
    }
}

} // namespace
