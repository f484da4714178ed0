#include "render/tests/FrameTestSupport.h"

#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsDebugLines.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Space.h"
#include "platform/physics/Backend.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "render/utility/PhysicsDebug.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/MaterialInteraction.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace pp = platform::physics;

namespace {

using rendertest::FrameTest;

// A physics world holding a box on a body at the origin, drawn through the
// renderer's physics debug graphic with the lights on (its lines are drawn
// in the unlit pass, which the lights bring).
class PhysicsDebugDrawTest : public FrameTest {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;
    static constexpr float kSide = 1.2f;

    void SetUp() override
    {
        FrameTest::SetUp();
        renderer->resize(kWidth, kHeight);
        renderer->getLights().setLightingEnabled(true);
        pp::installBackend(nullptr);
        settings.m_interactions.add(
            std::make_unique<QXData::MaterialInteraction>(QXData::MaterialInteraction::makeDefault()));
        adapter.create(settings);
        Space& space = adapter.getWorld().getSpace();
        pp::RigidBody* body = adapter.getWorld().getDynamics().getKitWorld()->createBody();
        body->setMass(1);
        pp::Collider* box = space.getKitSpace()->createCollider(pp::Shape::box(kSide, kSide, kSide));
        box->attachTo(*body, pp::Matrix4{});
        space.getKitSpace()->insert(*box, space.getPairMatrix(), 1);
        // Owned by the renderer's list once added.
        graphic = new UtilityGraphics::PhysicsDebug(&adapter);
        const RendererLock held(*renderer);
        renderer->addToOpaqueList(graphic);
    }

    int greenPixels(const platform::gl::Pixels& pixels)
    {
        const QX::Vector3& c = PhysicsDebugLines::kMovingColour;
        return countNear(pixels, ViewportRect{0, 0, kWidth, kHeight}, QX::Color(c.getX(), c.getY(), c.getZ(), 1.0f));
    }

    QXData::EngineData settings;
    MainPhysicsAdapter adapter;
    UtilityGraphics::PhysicsDebug* graphic = nullptr;
};

TEST_F(PhysicsDebugDrawTest, WithTheOptionOnTheShapesWireFrameIsDrawnAndWithItOffNothing)
{
    adapter.stepCollisionOnly();
    const int off = greenPixels(drawAndRead());

    adapter.setIsDebugDrawEnabled(true);
    adapter.stepCollisionOnly();
    const platform::gl::Pixels on = drawAndRead();
    // Drawn again, the picture is the same: every frame draws the lines of
    // the last physics pass.
    const platform::gl::Pixels again = drawAndRead();

    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    testing::internal::CaptureStdout();
    renderer->writeFrame(-1, -1, (folder / "physics-debug-lines.bmp").string());
    testing::internal::GetCapturedStdout();

    // Green beyond what the axis indicator has anyway: the box's twelve
    // edges, each some pixels long in this view.
    EXPECT_GT(greenPixels(on), off + 12 * 4) << sketch(on, QX::Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(on.bytes(), again.bytes());
    EXPECT_TRUE(std::filesystem::exists(folder / "physics-debug-lines.bmp"));

    adapter.setIsDebugDrawEnabled(false);
    adapter.stepCollisionOnly();
    EXPECT_EQ(off, greenPixels(drawAndRead()));
}

} // namespace
