#include "app/shell/commands/CreateDisplayCommands.h"
#include "app/shell/commands/DocumentCreateDisplayServices.h"
#include "app/shell/frame/tests/LiveEngineFrameTestSupport.h"

#include "app/views/CommandIds.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The frame over a loaded engine whose view manager is the tests' own, its
// display commands reaching the engine through the program's services.
class CreateDisplayLiveEngineTest : public mainframetest::LiveEngineMainFrameTest {
protected:
    void SetUp() override
    {
        LiveEngineMainFrameTest::SetUp();
        makeLiveFrame();
        OrvSEngine* facade = engine.get();
        frame->commands().setCreateDisplayServices(
            std::make_unique<DocumentCreateDisplayServices>([facade] { return facade; }, [] { return nullptr; }));
    }

    bool checked(int id) { return frame->getCommandState(id).checked; }
};

// The presets and Toggle Display Mode through the engine's view manager,
// the View menu's check marks following it.
TEST_F(CreateDisplayLiveEngineTest, PresetsAndToggleDisplayModeReachTheViewManager)
{
    ASSERT_NE(engine->getViewManager(), nullptr);
    frame->getCommandRouter().execute(CommandIds::kSkeletalView);
    EXPECT_TRUE(frame->commands().createDisplay().isSkeletonOnlyDisplay());
    EXPECT_TRUE(checked(CommandIds::kShowJoints));
    EXPECT_TRUE(checked(CommandIds::kShowBones));
    EXPECT_FALSE(checked(CommandIds::kShowMassObjects));

    frame->getCommandRouter().execute(CommandIds::kToggleDisplayMode);
    EXPECT_FALSE(frame->commands().createDisplay().isSkeletonOnlyDisplay());
    EXPECT_TRUE(engine->isRenderableTypeVisible(OrvSEngine::MassObjects));
    EXPECT_FALSE(engine->isRenderableTypeVisible(OrvSEngine::Joints));

    frame->getCommandRouter().execute(CommandIds::kToggleDisplayMode);
    EXPECT_TRUE(frame->commands().createDisplay().isSkeletonOnlyDisplay());

    const bool fluidBefore = checked(CommandIds::kShowFluidObjects);
    frame->getCommandRouter().execute(CommandIds::kShowFluidObjects);
    EXPECT_NE(checked(CommandIds::kShowFluidObjects), fluidBefore);
    EXPECT_EQ(engine->isRenderableTypeVisible(OrvSEngine::FluidObjects), !fluidBefore);
}

} // namespace
