/*
 * Checks that the null renderer can be used wherever a renderer is expected: its queries give
 * fixed answers and its setters change none of them. Two things it does for real are making a
 * compound through the installed creator and owning the renderables it is given. The tests share
 * one instance, and the creator is global as well, so a test has to undo what it installs or hands
 * over.
 */
#include "base/core/xml/Element.h"
#include "runtime/NullRenderer.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RenderableCreator.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;
constexpr auto kTimeOut = Patience::kLimit;

// Every query of the null renderer with the answer it must give: neutral
// values, except the three that answer true.
TEST(NullRendererTest, EveryQueryAnswersItsNeutralValue)
{
    NullRenderer& r = NullRenderer::getInstance();
    struct Case {
        const char* name;
        std::function<bool()> answers;
    };
    // Each row wraps its comparison in a lambda, so answers of different types fit one table and a
    // failure carries the query's name. The create calls get null pointers and must answer null
    // while no creator is installed. grabFrame gets a real size, so its empty block is not owed to
    // a size of 0.
    const Case table[] = {
        {"getInput", [&] { return r.getInput() == nullptr; }},
        {"isFourViewLayout", [&] { return r.isFourViewLayout() == 0; }},
        {"isYUp", [&] { return r.isYUp(); }},
        {"isCameraSyncOn", [&] { return r.isCameraSyncOn(); }},
        {"isSingleThreaded", [&] { return r.isSingleThreaded(); }},
        {"isCameraTracking", [&] { return !r.isCameraTracking(); }},
        {"getGridWidth", [&] { return r.getGridWidth() == 0.0f; }},
        {"getGridLength", [&] { return r.getGridLength() == 0.0f; }},
        {"getGridNumMinor", [&] { return r.getGridNumMinor() == 0; }},
        {"getGridNumMajor", [&] { return r.getGridNumMajor() == 0; }},
        {"getFontName", [&] { return r.getFontName().empty(); }},
        {"getFontSize", [&] { return r.getFontSize() == 0; }},
        {"getSphereSlices", [&] { return r.getSphereSlices() == 0; }},
        {"getCylinderCaps", [&] { return !r.getCylinderCaps(); }},
        {"getHingeSize", [&] { return r.getHingeSize() == 0.0f; }},
        {"getToolInactiveDim", [&] { return r.getToolInactiveDim() == 0.0f; }},
        {"getCameraShowAxes", [&] { return !r.getCameraShowAxes(); }},
        {"getCameraWheelDolly", [&] { return r.getCameraWheelDolly() == 0.0f; }},
        {"getPickingSensitivity", [&] { return r.getPickingSensitivity() == 0; }},
        {"getDefaultRenderableTypes", [&] { return r.getDefaultRenderableTypes().getBits() == 0; }},
        {"isGridOn", [&] { return !r.isGridOn(); }},
        {"areLabelsVisible", [&] { return !r.areLabelsVisible(); }},
        {"isWireframe", [&] { return !r.isWireframe(); }},
        {"createRenderObjectRelativeToBuffer",
         [&] { return r.createRenderObjectRelativeToBuffer(nullptr, 0, 0, nullptr, nullptr, "") == nullptr; }},
        {"createRenderObjectBuffered", [&] { return r.createRenderObjectBuffered(nullptr, 0, 0, nullptr, "") == nullptr; }},
        {"createRenderObjectRelative",
         [&] { return r.createRenderObjectRelative(nullptr, nullptr, nullptr, nullptr, "") == nullptr; }},
        {"createRenderObjectConstant", [&] { return r.createRenderObjectConstant(nullptr, nullptr, nullptr, "") == nullptr; }},
        {"createSensorGraphic", [&] { return r.createSensorGraphic(0, 0, nullptr, "") == nullptr; }},
        {"createRenderObjectForEvent",
         [&] { return r.createRenderObjectForEvent(nullptr, nullptr, 0, nullptr, "") == nullptr; }},
        {"createRenderObjectForGeometry", [&] { return r.createRenderObjectForGeometry(nullptr, 0, nullptr, "") == nullptr; }},
        {"createRenderObjectRelativeForNode",
         [&] { return r.createRenderObjectRelativeForNode(nullptr, nullptr, nullptr, nullptr, "") == nullptr; }},
        {"createRenderObject", [&] { return r.createRenderObject(nullptr, nullptr, nullptr, "") == nullptr; }},
        {"createPhysicsDebug", [&] { return r.createPhysicsDebug(nullptr) == nullptr; }},
        {"grabFrame", [&] { return r.grabFrame(64, 48).empty(); }},
        {"getOpaqueList", [&] { return r.getOpaqueList() == nullptr; }},
        {"getLabelList", [&] { return r.getLabelList() == nullptr; }},
        {"getTransparentList", [&] { return r.getTransparentList() == nullptr; }},
        {"getSensorList", [&] { return r.getSensorList() == nullptr; }},
        {"getCachedList", [&] { return r.getCachedList() == nullptr; }},
        {"getFrameCounter", [&] { return r.getFrameCounter() == 0; }},
    };
    for (const Case& c : table)
        EXPECT_TRUE(c.answers()) << c.name;
}

TEST(NullRendererTest, SettersChangeNoAnswer)
{
    NullRenderer& r = NullRenderer::getInstance();
    // The values are chosen against the fixed answers: tracking is set to true where the answer is
    // false, single-threaded to false where it is true. Each toggle is called once, since a second
    // call would undo a flip and hide it.
    r.setFontName("DejaVu Sans");
    r.setFontSize(12);
    r.setGridWidth(3.0f);
    r.setFourViewLayout(1);
    r.setCameraTracking(true);
    r.setSingleThreaded(false);
    r.toggleGrid();
    r.toggleLabels();
    r.toggleUpAxis();
    r.setPickingSensitivity(4);
    r.setBackgroundColour(QX::Color(1.0f, 0.0f, 0.0f, 1.0f));
    r.toggleOrthoLock();
    r.setInputTracking(true);
    EXPECT_FALSE(r.isOrthoLocked());
    EXPECT_TRUE(r.getFontName().empty());
    EXPECT_EQ(0, r.getFontSize());
    EXPECT_EQ(0.0f, r.getGridWidth());
    EXPECT_EQ(0, r.isFourViewLayout());
    EXPECT_FALSE(r.isCameraTracking());
    EXPECT_TRUE(r.isSingleThreaded());
    EXPECT_FALSE(r.isGridOn());
    EXPECT_FALSE(r.areLabelsVisible());
    EXPECT_TRUE(r.isYUp());
    EXPECT_EQ(0, r.getPickingSensitivity());

    AdvXMLParser::Element materials(nullptr, "Materials");
    // The same element comes back for the caller to go on with, and no attribute is added to it.
    EXPECT_EQ(&materials, &r.saveSceneMaterials(materials));
    EXPECT_TRUE(materials.getAttributes().empty());
}

TEST(NullRendererTest, OneInstanceWithOneLock)
{
    EXPECT_EQ(&NullRenderer::getInstance(), &NullRenderer::getInstance());
    // A lock keeps out only those who take the same object, so two lookups must give one address.
    EXPECT_EQ(&NullRenderer::getInstance().getCriticalSection(), &NullRenderer::getInstance().getCriticalSection());
}

TEST(NullRendererTest, BeginGLAndAcquireContextTakeNoLock)
{
    NullRenderer& r = NullRenderer::getInstance();
    r.acquireContext();
    r.beginGL();
    // Taken from another thread, because a lock that lets its own holder in again would show
    // nothing here.
    auto other = std::async(std::launch::async, [&] { RendererLock lock(r); });
    // An EXPECT and not an ASSERT: the future's destructor waits for its thread, so returning at
    // this point, before endGL and releaseContext, could hang for good if one of those calls were
    // needed to free the lock.
    EXPECT_EQ(std::future_status::ready, other.wait_for(kTimeOut));
    r.endGL();
    r.releaseContext();
}

// A compound as the rendering layer would make it.
class Compound : public Renderable {
public:
    explicit Compound(Renderable* head) : head(head) {}
    void draw(unsigned) override {}
    // Owned, so deleting the compound deletes what it wraps.
    std::unique_ptr<Renderable> head;
};

class Drawn : public Renderable {
public:
    void draw(unsigned) override {}
};

class CompoundCreator : public RenderableCreator {
public:
    // The caller owns the new compound, which in turn takes over head.
    Renderable* createCompoundRenderable(Renderable* head) override { return new Compound(head); }
    Renderable* createPhysicsDebug(PhysicsDebugDrawAPI*) override { return new Drawn; }
};

TEST(NullRendererTest, StillMakesACompoundThroughTheInstalledCreator)
{
    NullRenderer& r = NullRenderer::getInstance();
    EXPECT_EQ(nullptr, r.createCompoundRenderable(nullptr)) << "nothing installed";

    CompoundCreator creator;
    RenderableCreator::setInstance(&creator);
    auto* head = new Drawn;
    std::unique_ptr<Renderable> made(r.createCompoundRenderable(head));
    // Taken back before the ASSERT, which can leave the test early: the creator is a local object,
    // and the global pointer to it must not outlive it.
    RenderableCreator::setInstance(nullptr);
    // The cast gives null for a missing object as well as for one of another type, so the ASSERT
    // covers both.
    auto* compound = dynamic_cast<Compound*>(made.get());
    ASSERT_NE(nullptr, compound);
    EXPECT_EQ(head, compound->head.get());
}

// Counts its own destruction.
class CountedHeldDrawable : public Renderable {
public:
    explicit CountedHeldDrawable(int& destroyed) : destroyed(destroyed) {}
    ~CountedHeldDrawable() override { ++destroyed; }
    void draw(unsigned) override {}
    // Refers to the test's own counter, which therefore has to outlive the object.
    int& destroyed;
};

// What the scene hands over (the World's top compound) is the renderer's
// from then on, as in the drawing renderer's lists: kept alive until the
// renderables are deleted, then destroyed once.
TEST(NullRendererTest, HoldsWhatItIsGivenUntilTheRenderablesAreDeleted)
{
    NullRenderer& r = NullRenderer::getInstance();
    int destroyed = 0;
    auto* first = new CountedHeldDrawable(destroyed);
    auto* second = new CountedHeldDrawable(destroyed);
    {
        // The lock is held only to the end of the block, so the checks in between run without it.
        // The null in the middle is accepted and leaves no trace: two objects are destroyed later,
        // not three.
        RendererLock lock(r);
        r.addRenderable(first);
        r.addRenderable(nullptr);
        r.addRenderable(second);
    }
    EXPECT_EQ(0, destroyed) << "given, not destroyed";
    first->setVisible(false);
    EXPECT_FALSE(first->isVisible()) << "still alive in the renderer's hands";

    {
        RendererLock lock(r);
        // The renderer outlives this test, so objects left in it could later count into a local
        // variable that is gone.
        r.deleteRenderables();
    }
    EXPECT_EQ(2, destroyed);
    {
        RendererLock lock(r);
        // Finds nothing left to delete. Had the first call kept its pointers, this one would
        // destroy both objects again.
        r.deleteRenderables();
    }
    EXPECT_EQ(2, destroyed) << "each destroyed once";
}

} // namespace
