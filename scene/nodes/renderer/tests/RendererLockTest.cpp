/*
 * Tests the scoped lock on a renderer and the hooks through which Renderer reaches an installed
 * starter or creator. The lock cases ask from a second thread whether the lock is free, and check
 * that requireHeld reports a named state when the calling thread does not hold it. The hook cases
 * expect null first, then install a local object, and put null back before that object goes out of
 * scope. The last case fixes the defaults of a renderer that nothing has configured.
 */
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RenderableCreator.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/renderer/RendererStarter.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tests/support/Patience.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

// Long enough for a blocked thread to have got the lock if it could; a
// wrong answer here can only let the test pass, never fail it spuriously.
constexpr auto kBlockedProbe = 100ms;
// The limit for a thread that is expected to finish; unlike the probe above, running out of this
// time fails the test.
constexpr auto kTimeOut = Patience::kLimit;

TEST(RendererLockTest, HoldsTheLockForItsScopeNestsAndKeepsOtherThreadsOut)
{
    nodetest::RecordingRenderer renderer;
    // Declared outside the block on purpose: the destructor of a future from std::async waits for
    // its thread. Declared after the outer lock inside the block, it would be destroyed first and,
    // if the block were left early, wait for a lock this thread still holds.
    std::future<void> other;
    {
        RendererLock outer(renderer);
        {
            RendererLock inner(renderer); // the same thread enters again
        }
        // The inner lock has already gone, so this also shows that leaving a nested scope does not
        // free the outer one. The async policy forces a real second thread; a deferred call would
        // run on this one.
        other = std::async(std::launch::async, [&] { RendererLock lock(renderer); });
        EXPECT_EQ(std::future_status::timeout, other.wait_for(kBlockedProbe)) << "the other thread got in";
    }
    ASSERT_EQ(std::future_status::ready, other.wait_for(kTimeOut));
    // Rethrows anything the other thread threw, which waiting alone would hide.
    other.get();
}

TEST(RendererLockTest, ReleasesTheLockWhenAnExceptionPasses)
{
    nodetest::RecordingRenderer renderer;
    EXPECT_THROW(
        {
            RendererLock lock(renderer);
            throw 1;
        },
        int);
    // Has to be another thread: this one could enter again even if the lock were still held.
    auto other = std::async(std::launch::async, [&] { RendererLock lock(renderer); });
    ASSERT_EQ(std::future_status::ready, other.wait_for(kTimeOut));
}

// A writer of what the renderer reads asks before it writes: without the
// lock the test case fails, naming the state; held, nothing is said. A test
// without a renderer, where the program would have one, still asks for a
// RendererLock scope around the change, on this thread.
TEST(RendererLockTest, AChangeWithoutTheLockFailsTheCaseNamingTheState)
{
    static nodetest::RecordingRenderer renderer;
    // The macro catches the failure and passes only if exactly one non-fatal failure with this
    // text was raised.
    EXPECT_NONFATAL_FAILURE(RendererLock::requireHeld(&renderer, "the planted state"),
                            "the planted state changed without the renderer lock");
    {
        const RendererLock held(renderer);
        // Stands outside the macro, so a failure raised here would count against this test.
        RendererLock::requireHeld(&renderer, "the planted state");
    }
    EXPECT_FALSE(RendererLock::isHeld(&renderer));

    EXPECT_NONFATAL_FAILURE(RendererLock::requireHeld(nullptr, "the planted state"),
                            "the planted state changed without the renderer lock");
    EXPECT_FALSE(RendererLock::isHeld(nullptr));
    {
        const RendererLock nothingDrawn(nullptr);
        RendererLock::requireHeld(nullptr, "the planted state");
        EXPECT_TRUE(RendererLock::isHeld(nullptr));
        // A lock on null belongs to the thread that took it: the answer is true here and false on
        // the other thread at the same moment.
        auto elsewhere = std::async(std::launch::async, [] { return RendererLock::isHeld(nullptr); });
        ASSERT_EQ(std::future_status::ready, elsewhere.wait_for(kTimeOut));
        EXPECT_FALSE(elsewhere.get());
    }
    EXPECT_FALSE(RendererLock::isHeld(nullptr));
}

// Answers the same recorder from its three entry points and notes the view it was given, so a test
// can tell that the call and its argument arrived.
class Starter : public RendererStarter {
public:
    Renderer* attachToWindow(platform::ui::Widget* view) override
    {
        seenView = view;
        return &renderer;
    }
    Renderer* initialiseIfNeeded() override { return &renderer; }
    Renderer* start() override { return &renderer; }
    nodetest::RecordingRenderer renderer;
    platform::ui::Widget* seenView = nullptr;
};

TEST(RendererTest, StaticEntryPointsReachTheInstalledStarterOrAnswerNull)
{
    platform::ui::Widget* const view = reinterpret_cast<platform::ui::Widget*>(0x100);
    // These null answers hold only while no starter is installed, so a test that installs one must
    // remove it again.
    EXPECT_EQ(nullptr, Renderer::attachToWindow(view));
    EXPECT_EQ(nullptr, Renderer::initialiseIfNeeded());
    EXPECT_EQ(nullptr, Renderer::start());

    Starter starter;
    RendererStarter::setInstance(&starter);
    EXPECT_EQ(&starter.renderer, Renderer::attachToWindow(view));
    EXPECT_EQ(view, starter.seenView);
    EXPECT_EQ(&starter.renderer, Renderer::initialiseIfNeeded());
    EXPECT_EQ(&starter.renderer, Renderer::start());
    // The starter is a local object; left installed, its pointer would dangle for later tests.
    RendererStarter::setInstance(nullptr);
}

class Drawn : public Renderable {
public:
    void draw(unsigned) override {}
};

// Hands out two different members, so a mix-up of the two creation calls would show, and keeps the
// arguments in order of arrival.
class Creator : public RenderableCreator {
public:
    Renderable* createCompoundRenderable(Renderable* head) override
    {
        heads.push_back(head);
        return &compound;
    }
    Renderable* createPhysicsDebug(PhysicsDebugDrawAPI* api) override
    {
        apis.push_back(api);
        return &debug;
    }
    Drawn compound;
    Drawn debug;
    std::vector<Renderable*> heads;
    std::vector<PhysicsDebugDrawAPI*> apis;
};

TEST(RendererTest, DrawablesComeFromTheInstalledCreatorOrAreNull)
{
    nodetest::RecordingRenderer renderer;
    Drawn head;
    PhysicsDebugDrawAPI* const api = reinterpret_cast<PhysicsDebugDrawAPI*>(0x200);
    EXPECT_EQ(nullptr, renderer.createCompoundRenderable(&head));
    EXPECT_EQ(nullptr, renderer.createPhysicsDebug(api));

    Creator creator;
    RenderableCreator::setInstance(&creator);
    EXPECT_EQ(&creator.compound, renderer.createCompoundRenderable(&head));
    // A null head is passed on to the creator like any other and does not suppress the call.
    EXPECT_EQ(&creator.compound, renderer.createCompoundRenderable(nullptr));
    EXPECT_EQ(&creator.debug, renderer.createPhysicsDebug(api));
    RenderableCreator::setInstance(nullptr);
    // Two entries for three calls: the one made before the creator was installed never reached it.
    EXPECT_EQ((std::vector<Renderable*>{&head, nullptr}), creator.heads);
    EXPECT_EQ(std::vector<PhysicsDebugDrawAPI*>{api}, creator.apis);
}

TEST(RendererTest, TheBaseAnswersTheDefaultsOfTheOperationsItGives)
{
    nodetest::RecordingRenderer renderer;
    EXPECT_EQ(0u, renderer.getDefaultRenderableTypes().getBits());
    // Of the defaults checked here this is the only true one; the others are zero or false.
    EXPECT_TRUE(renderer.isSingleThreaded());
    EXPECT_FALSE(renderer.isWireframe());
    EXPECT_EQ(0, renderer.getSphereSlices());
    EXPECT_EQ(0.0f, renderer.getToolScale());
    EXPECT_FALSE(renderer.getCameraShowAxes());
    EXPECT_EQ(0, renderer.getPickingSensitivity());
    EXPECT_EQ(0, renderer.getFrameCounter());
}

} // namespace
