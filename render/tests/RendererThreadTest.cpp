/*
 * Drives a real renderer from the test's thread and checks what happens on the renderer's own
 * thread: starting and stopping, drawing on request or by the refresh timer, running context work,
 * and loading fonts, lights and materials. The tests set the render properties and import paths
 * first, then call startRenderer, since the start reads them. After that, changes are mostly made
 * under a RendererLock, and OpenGL state is looked at through withContext, which returns once its
 * job is done. Frames reach an attached view later than they are drawn, so tests wait for them
 * there, while the frame counter can be compared directly after a forced redraw.
 */
#include "render/tests/RendererFixture.h"

#include "platform/ui/Form.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tools/cameras/Camera.h"
#include "tools/MousePoint.h"
#include "base/core/xml/Document.h"
#include "render/gl/DisplayListRelease.h"
#include "render/renderer/RenderGlobals.h"
#include "render/renderer/RenderObject.h"
#include "render/tests/RenderTestSupport.h"
#include "runtime/PreferencesLocation.h"
#include "scene/model/document/ViewportLayout.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tests/support/EndChildProcess.h"
#include "tools/viewports/ViewportManager.h"
#include "tests/support/ReadOnlyInstall.h"
#include "tests/support/TestDataDir.h"
#include "tools/Input.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using rendertest::RendererTest;
using OglRendererThreadTest = RendererTest;

// Puts each message on a line of its own, so that a failed check on the message list shows what
// was said.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

TEST_F(OglRendererThreadTest, AStartWithoutAViewDrawsOffScreenAtTheSettingsSize)
{
    EXPECT_FALSE(renderer->isInitialised());
    // A start that succeeds returns the renderer itself; one that fails returns null.
    EXPECT_EQ(renderer.get(), renderer->startRenderer());
    EXPECT_TRUE(renderer->isInitialised());
    EXPECT_EQ(kFrameWidth, renderer->getFrameWidth());
    EXPECT_EQ(kFrameHeight, renderer->getFrameHeight());
    // The viewport manager keeps its own copy of the size, which has to follow the frame's.
    EXPECT_EQ(kFrameWidth, renderer->getViewportManager().getWidth());
    // The first frame is drawn during the start; a forced one follows.
    const int first = renderer->getFrameCounter();
    EXPECT_GE(first, 1);
    renderer->redraw(true);
    // Exactly one more: a forced redraw draws before it returns, and no timer frame may slip in
    // between.
    EXPECT_EQ(first + 1, renderer->getFrameCounter());
    // A start of a started renderer sets nothing up again.
    EXPECT_EQ(renderer.get(), renderer->startRenderer());
    EXPECT_EQ(first + 1, renderer->getFrameCounter());
}

TEST_F(OglRendererThreadTest, AnAttachedFrameViewReceivesTheLatestFrames)
{
    platform::ui::Form form("Render");
    platform::ui::FrameView view(form);
    view.setBounds(0, 0, 40, 30);
    form.show();
    // The grid would cross the middle of the picture.
    renderer->getRenderProperties().gridOn = false;
    renderer->attachToWindow(&view);
    // The view's size replaces the size from the settings as part of attaching, so no wait is
    // needed for it, unlike the frame below.
    EXPECT_EQ(40, renderer->getFrameWidth());
    ASSERT_TRUE(waitFor([&] { return view.framesShown() > 0; }));
    EXPECT_EQ(40, view.frame().width());
    EXPECT_EQ(30, view.frame().height());
    const QX::Color background = renderer->getMaterials().getColour("background");
    // The middle of the 40 by 30 picture.
    const platform::ui::Color shown = view.frame().pixel(20, 15);
    // The colour goes from floats to bytes on its way to the view, so one step of rounding is
    // allowed.
    EXPECT_NEAR(background.red * 255, shown.red, 1);
    EXPECT_NEAR(background.green * 255, shown.green, 1);
    EXPECT_NEAR(background.blue * 255, shown.blue, 1);

    {
        const RendererLock held(*renderer);
        renderer->setMaterialColour("background", QX::Color(1.0f, 0.0f, 0.0f, 1.0f));
    }
    renderer->redraw(true);
    // Waits for the colour and not for a frame count, because a frame drawn before the change may
    // still be on its way to the view.
    ASSERT_TRUE(waitFor([&] { return view.frame().pixel(0, 0) == platform::ui::Color{255, 0, 0}; }));

    // A new size of the view reaches the renderer, which draws a frame of
    // that size without being asked: the refresh period is too long to.
    const int framesBefore = view.framesShown();
    view.setBounds(0, 0, 50, 20);
    ASSERT_TRUE(waitFor([&] { return view.framesShown() > framesBefore; }));
    EXPECT_EQ(50, view.frame().width());
    EXPECT_EQ(20, view.frame().height());
    EXPECT_EQ(50, renderer->getFrameWidth());
    EXPECT_EQ(50, renderer->getViewportManager().getWidth());
    renderer.reset(); // the renderer may go first: the view then gets no frames
}

TEST_F(OglRendererThreadTest, TheBackgroundColourClearsTheViewportsAndTheViewFlagsAreKept)
{
    platform::ui::Form form("Render");
    platform::ui::FrameView view(form);
    view.setBounds(0, 0, 40, 30);
    form.show();
    renderer->getRenderProperties().gridOn = false;
    renderer->attachToWindow(&view);
    ASSERT_TRUE(waitFor([&] { return view.framesShown() > 0; }));

    // Held to the end of the test, across the forced redraw as well: the renderer thread can draw
    // while the waiting caller holds the lock.
    const RendererLock held(*renderer);
    renderer->setBackgroundColour(QX::Color(0.0f, 0.6f, 1.0f, 1.0f));
    // Changing the colour asks for a frame but does not draw one.
    EXPECT_TRUE(renderer->isRedrawRequested());
    renderer->setFourViewLayout(ViewportManager::kFourViews);
    renderer->redraw(true);
    // The background in bytes: 0.6 * 255 is 153.
    const platform::ui::Color colour{0, 153, 255};
    // Four views split 40 by 30 into quarters of 20 by 15. The view counts rows from the top, so
    // (10, 22) lies in the middle of the lower left quarter and (30, 22) in that of the lower
    // right.
    ASSERT_TRUE(waitFor([&] { return view.frame().pixel(10, 22) == colour; })) << "bottom left";
    // Needs no wait of its own: both quarters belong to the same frame.
    EXPECT_EQ(colour, view.frame().pixel(30, 22)) << "bottom right";
    // The selection rectangle contrasts with the new background.
    const QX::Color rectangle = renderer->getViewportInput().getSelectRectColor();
    // Components below 0.5 turn into 1 and the others into 0, so (0, 0.6, 1) gives (1, 0, 0).
    EXPECT_EQ((std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}),
              (std::vector<float>{rectangle.red, rectangle.green, rectangle.blue, rectangle.alpha}));

    // The ortho lock is the viewport manager's orthogonal rotation lock.
    const bool locked = renderer->isOrthoLocked();
    EXPECT_EQ(locked, renderer->getViewportManager().isOrthoRotationLocked());
    renderer->toggleOrthoLock();
    EXPECT_NE(locked, renderer->isOrthoLocked());
    EXPECT_NE(locked, renderer->getViewportManager().isOrthoRotationLocked());

    EXPECT_FALSE(renderer->getViewportInput().isTracking());
    renderer->setInputTracking(true);
    EXPECT_TRUE(renderer->getViewportInput().isTracking());
    renderer->setInputTracking(false);
    EXPECT_FALSE(renderer->getViewportInput().isTracking());
}

// Each case acts on a started renderer and checks what it sees.
struct RefreshCase {
    // Shown in the trace when a check of the case fails.
    const char* name;
    // Gets a freshly started renderer, so a case may leave it paused, stopped or in another
    // threading mode.
    std::function<void(OglRenderer&)> check;
};

TEST_F(OglRendererThreadTest, RefreshCases)
{
    const RefreshCase cases[] = {
        {"a period of 0 refreshes every 33 ms",
         [](OglRenderer& r) {
             r.startRefreshTimer(0);
             EXPECT_TRUE(r.isRefreshRunning());
             EXPECT_EQ(OglRenderer::kDefaultRefreshPeriodMs, r.getRefreshInterval());
             // Starting a timer that already runs replaces its period.
             r.startRefreshTimer(20);
             EXPECT_EQ(20u, r.getRefreshInterval());
         }},
        {"a redraw within the period only marks",
         [](OglRenderer& r) {
             // The start has just drawn a frame, so this request falls within the refresh period:
             // it is remembered and the counter stays.
             const int before = r.getFrameCounter();
             r.redraw(false);
             EXPECT_EQ(before, r.getFrameCounter());
             EXPECT_TRUE(r.isRedrawRequested());
         }},
        {"a forced redraw draws before it returns",
         [](OglRenderer& r) {
             const int before = r.getFrameCounter();
             r.redraw(true);
             EXPECT_EQ(before + 1, r.getFrameCounter());
             // Drawing the frame uses up the request, which is why the drawFrame after it has
             // nothing to do.
             EXPECT_FALSE(r.isRedrawRequested());
             // Nothing wanted, nothing drawn.
             r.drawFrame();
             EXPECT_EQ(before + 1, r.getFrameCounter());
         }},
        {"switching to the threading mode already set does nothing",
         [](OglRenderer& r) {
             // Stopped first, so that a mode change that restarts the refresh can be told from one
             // that does nothing.
             r.stopRefresh();
             r.setSingleThreaded(false);
             EXPECT_FALSE(r.isRefreshRunning());
             // A real change of mode starts the refresh again by itself, now with the window
             // timer's period.
             r.setSingleThreaded(true);
             EXPECT_TRUE(r.isSingleThreaded());
             EXPECT_TRUE(r.isRefreshRunning());
             EXPECT_EQ(OglRenderer::kWindowTimerPeriodMs, r.getRefreshInterval());
         }},
        {"a paused renderer keeps the request until it resumes",
         [](OglRenderer& r) {
             const int before = r.getFrameCounter();
             r.pause();
             // Even a forced redraw is held back while paused; the request stays marked.
             r.redraw(true);
             EXPECT_EQ(before, r.getFrameCounter());
             EXPECT_TRUE(r.isRedrawRequested());
             r.resume();
             // Resuming draws the kept request before it returns.
             EXPECT_EQ(before + 1, r.getFrameCounter());
             EXPECT_FALSE(r.isPaused());
         }},
        {"single-threaded, a redraw only asks and the refresh tick draws",
         [this](OglRenderer& r) {
             r.setSingleThreaded(true);
             // Changing the mode has started the refresh. It is stopped again, or a tick could
             // draw between the redraw and the check that nothing was drawn.
             r.stopRefresh();
             // The test settings use a long period, within which a request is only marked; with 0
             // the next tick may draw.
             r.getRenderProperties().refreshPeriod = 0;
             const int before = r.getFrameCounter();
             r.redraw(true);
             EXPECT_EQ(before, r.getFrameCounter());
             r.startRefreshTimer(0);
             // Frames are counted on the renderer thread, under the lock.
             EXPECT_TRUE(waitFor([&] {
                 RendererLock lock(r);
                 return r.getFrameCounter() > before;
             }));
         }},
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the old renderer before the new one is built. Assigning alone would construct
        // the new one while the old still ran.
        renderer.reset();
        renderer = std::make_unique<OglRenderer>();
        // A new renderer does not have the fixture's settings, and the start reads them, so they
        // are set in between.
        useTestSettings(renderer->getRenderProperties());
        ASSERT_NE(nullptr, renderer->startRenderer());
        c.check(*renderer);
    }
}

TEST_F(OglRendererThreadTest, AResizeBeforeInitialisationIsSwallowed)
{
    renderer->onSize(100, 80);
    // Before the start there is nothing to resize, and the size is not taken over: both widths
    // stay 0.
    EXPECT_EQ(0, renderer->getFrameWidth());
    EXPECT_EQ(0, renderer->getViewportManager().getWidth());
    ASSERT_NE(nullptr, renderer->startRenderer());
    // Read after the start, which draws frames of its own.
    const int frames = renderer->getFrameCounter();
    renderer->onSize(100, 80);
    EXPECT_EQ(100, renderer->getFrameWidth());
    EXPECT_EQ(80, renderer->getViewportManager().getHeight());
    // Once started, a new size is drawn at once.
    EXPECT_EQ(frames + 1, renderer->getFrameCounter());
    // The resize drew its frame itself and leaves no request behind.
    EXPECT_FALSE(renderer->isRedrawRequested());
}

TEST_F(OglRendererThreadTest, ContextWorkAskedFromAnotherThreadRunsOnTheRendererThread)
{
    ASSERT_NE(nullptr, renderer->startRenderer());
    std::thread::id ranOn;
    std::string version;
    GLint viewport[4] = {0, 0, 0, 0};
    // A third thread, neither the test's nor the renderer's, so that the ids compared below can
    // tell where the job ran.
    std::thread caller([&] {
        renderer->withContext([&] {
            ranOn = std::this_thread::get_id();
            // Copied into a string within the job, where the context is current and the pointer is
            // valid.
            version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            glGetIntegerv(GL_VIEWPORT, viewport);
        });
        // A multi-threaded redraw from here returns once its frame is drawn.
        const int before = renderer->getFrameCounter();
        renderer->redraw(true);
        EXPECT_EQ(before + 1, renderer->getFrameCounter());
        // beginGL takes only the lock here: the context stays where it is.
        renderer->beginGL();
        // OpenGL answers null on a thread without a current context, which shows that the context
        // has not moved here.
        EXPECT_EQ(nullptr, glGetString(GL_VERSION));
        renderer->endGL();
    });
    // Read before the join: a joined thread no longer has an id to compare.
    const std::thread::id callerId = caller.get_id();
    caller.join();
    EXPECT_NE(callerId, ranOn);
    EXPECT_NE(std::this_thread::get_id(), ranOn);
    EXPECT_FALSE(version.empty());
    EXPECT_TRUE(renderer->hasBlendColour()); // Debian's OSMesa offers OpenGL 1.4 and later
    // The viewport is x, y, width, height, so entries 2 and 3 hold the size of the frame.
    EXPECT_EQ(kFrameWidth, viewport[2]);
    EXPECT_EQ(kFrameHeight, viewport[3]);
}

TEST_F(OglRendererThreadTest, SettingsChangedWhileFramesAreDrawnAreChangedUnderTheRendererLock)
{
    ASSERT_NE(nullptr, renderer->startRenderer());
    // Frames asked for by another thread, as the refresh timer does, and
    // drawn on the renderer thread, which reads these settings in each;
    // meanwhile the window's thread changes them, as its commands and the
    // scene's layout do. Unordered, the thread sanitizer reports the two.
    std::atomic<bool> stop{false};
    // Counted by the asking thread after each forced redraw has returned; the test waits on it to
    // know that frames are being drawn between changes.
    std::atomic<int> framesAsked{0};
    std::thread asking([&] {
        while (!stop) {
            renderer->redraw(true);
            ++framesAsked;
        }
    });
    // Filled from the renderer, so that the first change below differs from the current state in
    // the camera tracking alone.
    ViewportLayout layout;
    renderer->getViewportSettings(layout);
    // A change and the check that it took effect. Rows whose check just returns true are there for
    // the two threads meeting, not for the value.
    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<bool()> took;
    };
    const Change changes[] = {
        {"a scene's layout",
         [&] {
             layout.cameraTracking = !layout.cameraTracking;
             renderer->setViewportSettings(layout);
         },
         [&] { return renderer->isCameraTracking() == layout.cameraTracking; }},
        {"wireframe", [&] { renderer->toggleWireframe(); }, [&] { return renderer->isWireframe(); }},
        {"the four views", [&] { renderer->setFourViewLayout(ViewportManager::kFourViews); }, [] { return true; }},
        {"the up axis", [&] { renderer->toggleUpAxis(); }, [] { return true; }},
        {"the grid's width", [&] { renderer->setGridWidth(7.0f); }, [&] { return renderer->getGridWidth() == 7.0f; }},
        {"the character editing view", [&] { renderer->setCharacterEditView(true); }, [] { return true; }},
        {"the shown kinds", [&] { renderer->setVisibleRenderableTypes(Renderer::RenderableTypes(0)); },
         [] { return true; }},
        {"the single view", [&] { renderer->setFourViewLayout(ViewportManager::kSingleView); }, [] { return true; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Waits until at least one more frame has been drawn since this point, so each change
        // happens with the other thread already at work.
        const int asked = framesAsked;
        EXPECT_TRUE(waitFor([&] { return framesAsked > asked; }));
        {
            // Covers the change and nothing else, so the drawing goes on between rows.
            const RendererLock held(*renderer);
            change.make();
        }
        EXPECT_TRUE(change.took());
    }
    const int asked = framesAsked;
    EXPECT_TRUE(waitFor([&] { return framesAsked > asked; })) << "frames go on after the last change";
    // Set before the join, as the loop ends on this flag alone and the join would otherwise wait
    // forever.
    stop = true;
    asking.join();
}

TEST_F(OglRendererThreadTest, WorkOnTheRenderersOwnThreadChangesWhatItReadsWithoutWaitingForTheLock)
{
    ASSERT_NE(nullptr, renderer->startRenderer());
    // A tool's click runs on the renderer thread while the window's thread
    // holds the lock and waits for it; the selection it changes takes the
    // renderer lock, which must not wait for the waiting thread.
    EXPECT_FALSE(renderer->isOwnThread());
    bool ownThread = false;
    bool changed = false;
    renderer->withContext([&] {
        ownThread = renderer->isOwnThread();
        // Taken by reference here and by pointer on the next line, so both ways of making the lock
        // are tried on the renderer's thread. If either waited for a thread that is itself waiting
        // for this job, the test would hang.
        const RendererLock change(*renderer);
        const RendererLock optional(renderer.get());
        changed = true;
    });
    // The flags are set inside the job and read after withContext has returned, so a job that was
    // never run shows up as false.
    EXPECT_TRUE(ownThread);
    EXPECT_TRUE(changed);
    // Elsewhere the lock is still taken.
    const RendererLock held(*renderer);
    // On any thread but the renderer's own, the lock object really enters the critical section.
    EXPECT_TRUE(renderer->getCriticalSection().isHeldByCurrentThread());
}

TEST_F(OglRendererThreadTest, TheSelectionRectangleContrastsWithTheBackground)
{
    struct Case {
        QX::Color background;
        QX::Color expected;
    };
    // Each component is judged alone: below 0.5 gives 1, from 0.5 up gives 0. So (0.49, 0.5, 0.51)
    // becomes (1, 0, 0), and 0.5 itself counts as bright. The result is opaque whatever the
    // background's alpha, as the second row with 0.3 shows.
    const Case cases[] = {
        {{0.6f, 0.2f, 0.5f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}},
        {{0.0f, 0.0f, 0.0f, 0.3f}, {1.0f, 1.0f, 1.0f, 1.0f}},
        {{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {{0.49f, 0.5f, 0.51f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}},
    };
    ASSERT_NE(nullptr, renderer->startRenderer());
    const QX::Color defaultBackground = renderer->getMaterials().getColour("background");
    // The start has already set the rectangle from the default background, before any colour is
    // changed.
    EXPECT_EQ(OglRenderer::contrastingColour(defaultBackground), renderer->getViewportInput().getSelectRectColor());
    const RendererLock held(*renderer);
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, OglRenderer::contrastingColour(c.background));
        // Setting the material named "background" is enough to bring the selection rectangle
        // along; no second call is needed.
        renderer->setMaterialColour("background", c.background);
        EXPECT_EQ(c.expected, renderer->getViewportInput().getSelectRectColor());
    }
}

TEST_F(OglRendererThreadTest, AMaterialFileThatFailsIsLoggedAndReplacedByTheDefaults)
{
    const auto file = dir / "materials.xml";
    // Ends in the middle of a tag, so the file exists but cannot be parsed.
    TempDir::writeFile(file, "<Materials name=\"Tavolant\"><Material name=\"background\"");
    useImports({{"Material", "userMaterial", file.string()}});
    ASSERT_NE(nullptr, renderer->startRenderer());
    EXPECT_NE(std::string::npos, TempDir::readFile(dir / "run.log").find("Could not load RendererMaterials: "));
    // A list filled with the defaults alone, to compare the renderer's with in size and in one
    // colour.
    MaterialList defaults;
    defaults.setDefaults();
    EXPECT_EQ(defaults.getMaterials().size(), renderer->getMaterials().getMaterials().size());
    EXPECT_EQ(defaults.getColour("background"), renderer->getMaterials().getColour("background"));
    // Drawing code finds materials through this global table of pointers. They have to point into
    // the renderer's present list, also after the failed load was replaced by the defaults.
    EXPECT_EQ(&renderer->getMaterials().getMaterial("selection"),
              RenderGlobals::renderMaterials[RenderGlobals::SelectionMaterial]);
}

TEST_F(OglRendererThreadTest, TheGridIsRecompiledOnlyWhenMarked)
{
    ASSERT_NE(nullptr, renderer->startRenderer());
    auto& grid = renderer->getGrid();
    // The start makes the grid's display list; its name is nonzero from then on.
    EXPECT_NE(0u, grid.getDisplayListName());
    const RendererLock held(*renderer);
    // Draws the grid alone, on the renderer's thread. A marked grid compiles its list during this
    // draw, which clears the mark.
    auto drawGrid = [&] { renderer->withContext([&] { grid.draw(RenderGlobals::Opaque); }); };
    drawGrid();
    EXPECT_FALSE(grid.isDirty());

    struct Case {
        const char* name;
        std::function<void()> change;
        bool marks;
    };
    // The last column says whether the change has to mark the grid. The rows follow one another on
    // one renderer, and what the earlier ones set is read again after the loop.
    const Case cases[] = {
        {"grid width", [&] { renderer->setGridWidth(7.0f); }, true},
        {"grid major lines", [&] { renderer->setGridNumMajor(4); }, true},
        {"major colour", [&] { renderer->setMaterialColour("gridMajor", QX::Color(0, 1, 0, 1)); }, true},
        {"minor colour", [&] { renderer->setMaterialColour("gridMinor", QX::Color(0, 1, 0, 1)); }, true},
        {"character editing", [&] { renderer->setCharacterEditView(true); }, true},
        {"materials applied", [&] { renderer->applyMaterials(); }, true},
        {"labels colour", [&] { renderer->setMaterialColour("labels", QX::Color(0, 1, 0, 1)); }, false},
        {"font size", [&] { renderer->setFontSize(12); }, false},
        {"grid switched off", [&] { renderer->toggleGrid(); }, false},
        {"a frame", [&] { renderer->redraw(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(c.marks, grid.isDirty());
        // Clears the mark, so that the next row starts with a clean grid and sees just its own
        // effect.
        drawGrid();
        EXPECT_FALSE(grid.isDirty());
    }
    // The character editing view is still on here and has a grid width of its own. The 7 set
    // before it was switched on is kept aside and comes back when the view is left.
    EXPECT_FLOAT_EQ(RenderProperties::kDefaultAltWidth, renderer->getGridWidth());
    renderer->setCharacterEditView(false);
    EXPECT_FLOAT_EQ(7.0f, renderer->getGridWidth());
    EXPECT_EQ(4, renderer->getGridNumMajor());
}

TEST_F(OglRendererThreadTest, AContextThatCannotBeMadeStopsTheSetUp)
{
    // A frame of width 0 makes the context fail, which is the one thing that stops a start here.
    renderer->getRenderProperties().hRes = 0;
    EXPECT_EQ(nullptr, renderer->startRenderer());
    EXPECT_FALSE(renderer->isInitialised());
    EXPECT_FALSE(renderer->isRefreshRunning());
    EXPECT_EQ(0, renderer->getFrameCounter());
    // The whole list is compared, so a second message about the same failure would be noticed too.
    EXPECT_EQ(std::vector<std::string>{"ERROR: Can't Create A GL Rendering Context."}, messages);
    messages.clear();
    // A forced redraw on a renderer that is not set up is ignored; it neither draws nor counts.
    renderer->redraw(true);
    EXPECT_EQ(0, renderer->getFrameCounter());

    // Once a context can be made, a later start sets up.
    renderer->getRenderProperties().hRes = kFrameWidth;
    EXPECT_EQ(renderer.get(), renderer->startRenderer());
    EXPECT_TRUE(renderer->isInitialised());
    // Cleared above, so this covers the second start alone.
    EXPECT_TRUE(messages.empty()) << joined(messages);
}

TEST_F(OglRendererThreadTest, ALightFileThatCannotBeLoadedLeavesLightingOff)
{
    useImports({{"Lights", "defaultLights", (dir / "missing.xml").string()}});
    ASSERT_NE(nullptr, renderer->startRenderer());
    // Unlike a context that cannot be made, missing lights do not stop the start: the renderer
    // runs and refreshes.
    EXPECT_TRUE(renderer->isInitialised());
    EXPECT_TRUE(renderer->isRefreshRunning());
    EXPECT_FALSE(renderer->getLights().isLightingEnabled());
    ASSERT_EQ(1u, messages.size());
    // Found at position 0, so the message has to begin with this line; the reason may follow
    // anywhere after it.
    EXPECT_EQ(0u, messages[0].find("ERROR: Renderer Lights file failed to load!\r\n")) << messages[0];
    EXPECT_NE(std::string::npos, messages[0].find("lighting off"));
}

TEST_F(OglRendererThreadTest, ALightFileThatLoadsLightsTheScene)
{
    ASSERT_NE(nullptr, renderer->startRenderer());
    EXPECT_TRUE(renderer->getLights().isLightingEnabled());
    EXPECT_EQ(1u, renderer->getLights().getNumLights());
    // Starts as false, so the check below holds only if the job ran and found the light on.
    GLboolean light0 = GL_FALSE;
    renderer->withContext([&] { light0 = glIsEnabled(GL_LIGHT0); });
    EXPECT_EQ(GL_TRUE, light0);
    EXPECT_TRUE(messages.empty()) << joined(messages);
}

TEST_F(OglRendererThreadTest, StartShutdownAndDestructionPrintTheirLines)
{
    // The fixture's renderer goes before the capture begins, or its own "Destroy Renderer" line
    // would land in the output and come first.
    renderer.reset();
    testing::internal::CaptureStdout();
    renderer = std::make_unique<OglRenderer>();
    renderer->getRenderProperties().setDefaults();
    renderer->getRenderProperties().loaded = true;
    renderer->getRenderProperties().isSingleThreaded = false;
    ASSERT_NE(nullptr, renderer->startRenderer());
    EXPECT_TRUE(renderer->isRunning());
    renderer->shutdown();
    EXPECT_FALSE(renderer->isInitialised());
    EXPECT_FALSE(renderer->isRunning());
    EXPECT_FALSE(renderer->isRefreshRunning());
    // Shutting down gives up the grid's display list, as its name means nothing once the context
    // is gone. The start after it makes a new one.
    EXPECT_EQ(0u, renderer->getGrid().getDisplayListName());
    // A shut-down renderer starts again.
    ASSERT_NE(nullptr, renderer->startRenderer());
    EXPECT_NE(0u, renderer->getGrid().getDisplayListName());
    // Destroyed before the captured text is fetched, so that the last line is in it.
    renderer.reset();
    const std::string out = testing::internal::GetCapturedStdout();
    const auto created = out.find("Created Renderer\n");
    const auto shutdown = out.find("OglRenderer::shutdown\n");
    const auto destroyed = out.find("Destroy Renderer\n");
    ASSERT_NE(std::string::npos, created) << out;
    ASSERT_NE(std::string::npos, shutdown) << out;
    ASSERT_NE(std::string::npos, destroyed) << out;
    // The positions are those of the first occurrences, so the lines are compared in the order in
    // which they were first printed.
    EXPECT_LT(created, shutdown);
    EXPECT_LT(shutdown, destroyed);
}

} // namespace

namespace {

// Installed where the data folder cannot be written: saving the user's
// materials keeps them in the state folder, the shipped file stays as it
// was, and the next renderer reads what was saved.
class OglRendererReadOnlyInstallTest : public RendererTest {
protected:
    static constexpr const char* kShippedName = "userMaterial.xml";
    static constexpr const char* kLightsName = "lights.xml";

    // In the death test's child; ends it.
    [[noreturn]] void saveAndReadBack(const std::string& shipped, const std::string& lights)
    {
        // From here on the data folder holds the two given files and cannot be written.
        const auto install = testsupport::enterReadOnlyInstall({{kShippedName, shipped}, {kLightsName, lights}});
        useImports({{"Material", "userMaterial", (install.data / kShippedName).string()},
                    {"Lights", "defaultLights", (install.data / kLightsName).string()}});
        // Results are gathered in variables and checked at the end, after the install has been
        // removed, so the clean-up happens whatever they are.
        const bool started = renderer->startRenderer() != nullptr;
        const bool shippedRead = renderer->getMaterials().getColour("scenery") == kShippedColour;
        renderer->setMaterialColour("background", kSavedColour);
        std::string failure;
        try {
            renderer->saveUserMaterials();
        } catch (const std::exception& error) {
            // Kept as text, so an exception counts as a failed check and does not cut the rest
            // short.
            failure = error.what();
        }

        const std::filesystem::path kept = install.state / PreferencesLocation::kProgramName / kShippedName;
        const bool keptWritten = std::filesystem::exists(kept);
        // The shipped file is compared as a whole, so any write to it would show.
        const bool shippedKept = TempDir::readFile(install.data / kShippedName) == shipped;
        renderer = std::make_unique<OglRenderer>();
        useTestSettings(renderer->getRenderProperties());
        const bool restarted = renderer->startRenderer() != nullptr;
        // Both colours are needed: the background shows that the saved change was read, the
        // scenery that the shipped values were carried over into the saved file.
        const bool readBack = renderer->getMaterials().getColour("background") == kSavedColour
                              && renderer->getMaterials().getColour("scenery") == kShippedColour;
        renderer.reset();
        install.remove();
        CHILD_CHECK(started && restarted);
        CHILD_CHECK(shippedRead);
        CHILD_CHECK(failure.empty());
        CHILD_CHECK(keptWritten);
        CHILD_CHECK(shippedKept);
        CHILD_CHECK(readBack);
        ::testsupport::endChildProcess(0);
    }

    inline static const QX::Color kShippedColour{0.1f, 0.8f, 0.2f, 1.0f};
    inline static const QX::Color kSavedColour{1.0f, 0.0f, 0.0f, 1.0f};
};

TEST_F(OglRendererReadOnlyInstallTest, SavedMaterialsGoToTheStateFolderAndAreReadBack)
{
    // Runs the child by starting the test program anew. A plain fork would copy the calling thread
    // alone, while the renderer works with several.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MaterialList shippedList;
    shippedList.setDefaults();
    Material scenery(kShippedColour.red, kShippedColour.green, kShippedColour.blue, kShippedColour.alpha, false, "");
    shippedList.addMaterial("scenery", scenery);
    std::string shipped;
    // The shipped file's text is the default list plus the scenery colour, which the child looks
    // for to see that the shipped file was read.
    shippedList.saveToString(shipped, true);
    // Read here, because the child puts the text into the install it builds and points the import
    // there.
    const std::string lights = TempDir::readFile(dir / "lights.xml");
    EXPECT_EXIT(saveAndReadBack(shipped, lights), ::testing::ExitedWithCode(0), "");
}

// A damaged material file was only written to the run log and stayed
// damaged: the person is told once, naming it, and the defaults replace it.
TEST_F(OglRendererThreadTest, ADamagedUserMaterialFileIsToldOfOnceAndReplacedByTheDefaults)
{
    const auto file = dir / "userMaterial.xml";
    // A copy, since the renderer writes the defaults over the damaged file and the test data must
    // stay damaged.
    std::filesystem::copy_file(std::string(KESTROVA_TEST_DATA_DIR) + "/materials/broken.xml", file);
    useImports({{"Material", "userMaterial", file.string()}});
    ASSERT_NE(nullptr, renderer->startRenderer());
    ASSERT_EQ(1u, messages.size()) << joined(messages);
    EXPECT_EQ(0u, messages[0].find(std::string("ERROR: ") + OglRenderer::kMaterialsFailedMessage)) << messages[0];
    EXPECT_NE(std::string::npos, messages[0].find(file.string())) << messages[0];
    // The message starts with the failure, names the file somewhere in the middle and ends with
    // what was done about it.
    EXPECT_TRUE(messages[0].ends_with(OglRenderer::kMaterialsRevertText)) << messages[0];
    MaterialList defaults;
    defaults.setDefaults();
    EXPECT_EQ(defaults.getMaterials().size(), renderer->getMaterials().getMaterials().size());
    MaterialList rewritten;
    // Loading throws on a damaged file, so this shows that the one on disk has been replaced.
    EXPECT_NO_THROW(rewritten.load(file.string())) << TempDir::readFile(file);

    // A second renderer reads the same path: the rewritten file has to load without a message,
    // which makes it "once".
    renderer.reset();
    messages.clear();
    renderer = std::make_unique<OglRenderer>();
    useTestSettings(renderer->getRenderProperties());
    ASSERT_NE(nullptr, renderer->startRenderer());
    EXPECT_TRUE(messages.empty()) << joined(messages);
}

// A colour component no edit makes (not a number, not finite, outside 0 to
// 1) costs that component alone: it takes the default, the person's other
// colours are kept, the one box names the file and the value, and the file
// is written again so the next start is quiet.
TEST_F(OglRendererThreadTest, AMaterialColourNoEditMakesIsRefusedAloneAndNamed)
{
    const auto file = dir / "userMaterial.xml";
    useImports({{"Material", "userMaterial", file.string()}});
    MaterialList defaults;
    defaults.setDefaults();
    // What a refused component of the background falls back to; the rows below take single
    // components from it.
    const QX::Color fallback = defaults.getColour("background");
    const QX::Color scenery(0.1f, 0.8f, 0.2f, 1.0f);
    // Each row spoils one component of the background and expects the default in that place and
    // the file's values in the others. For instance r="nan" gives (default red, 0.25, 0.5, 1). The
    // value 1e39 is a valid number but too large for a float, so it counts as not finite.
    const struct {
        const char* colour; // the background's Color attributes
        std::string refusal;
        QX::Color read;
    } cases[] = {
        {"r=\"nan\" g=\"0.25\" b=\"0.5\" opacity=\"1.0\"", "The attribute r of <Color> is nan, not a finite number",
         {fallback.red, 0.25f, 0.5f, 1.0f}},
        {"r=\"0.75\" g=\"1e39\" b=\"0.5\" opacity=\"1.0\"", "The attribute g of <Color> is 1e39, not a finite number",
         {0.75f, fallback.green, 0.5f, 1.0f}},
        {"r=\"0.75\" g=\"0.25\" b=\"2\" opacity=\"1.0\"",
         "The attribute b of <Color> is 2, above 1: a colour's component lies between 0 and 1",
         {0.75f, 0.25f, fallback.blue, 1.0f}},
        {"r=\"0.75\" g=\"0.25\" b=\"0.5\" opacity=\"-1\"",
         "The attribute opacity of <Color> is -1, below 0: a colour's component lies between 0 and 1",
         {0.75f, 0.25f, 0.5f, fallback.alpha}},
        {"r=\"0.75\" g=\"0.25x\" b=\"0.5\" opacity=\"1.0\"", "The attribute g of <Color> is 0.25x, not a number",
         {0.75f, fallback.green, 0.5f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        // Written once per row, before both starts. The scenery comes ahead of the spoilt
        // background and has valid values, so it shows whether the rest of the file is kept.
        TempDir::writeFile(file, std::string("<Materials name=\"Tavolant\"><Material name=\"scenery\" "
                                             "editable=\"true\"><Color r=\"0.1\" g=\"0.8\" b=\"0.2\" "
                                             "opacity=\"1.0\"/></Material><Material name=\"background\" "
                                             "editable=\"true\"><Color ") +
                                     c.colour + "/></Material></Materials>");
        // The second start reads the file as the first one left it. It has to find the same
        // colours and say nothing, which it can do only if the refused value has been replaced on
        // disk.
        for (const bool nextStart : {false, true}) {
            SCOPED_TRACE(nextStart ? "the next start" : "the first start");
            renderer.reset();
            messages.clear();
            renderer = std::make_unique<OglRenderer>();
            useTestSettings(renderer->getRenderProperties());
            ASSERT_NE(nullptr, renderer->startRenderer());
            if (nextStart) {
                EXPECT_TRUE(messages.empty()) << joined(messages);
            } else {
                // Fatal, as the lines after it read the first message.
                ASSERT_EQ(1u, messages.size()) << joined(messages);
                EXPECT_EQ(0u, messages[0].find(std::string("ERROR: ") + OglRenderer::kMaterialValuesRefusedText))
                    << messages[0];
                EXPECT_NE(std::string::npos, messages[0].find("Error in file '" + file.string() + "'")) << messages[0];
                EXPECT_NE(std::string::npos, messages[0].find(c.refusal)) << messages[0];
                EXPECT_TRUE(messages[0].ends_with(OglRenderer::kMaterialValuesRefusedEnd)) << messages[0];
            }
            EXPECT_EQ(c.read, renderer->getMaterials().getColour("background"));
            EXPECT_EQ(scenery, renderer->getMaterials().getColour("scenery"));
        }
    }
}

TEST_F(OglRendererThreadTest, WithoutAUserMaterialFileTheDefaultsComeWithoutAWord)
{
    useImports({{"Material", "userMaterial", (dir / "absent" / "userMaterial.xml").string()}});
    ASSERT_NE(nullptr, renderer->startRenderer());
    EXPECT_TRUE(messages.empty()) << joined(messages);
    // An absent file is an ordinary first start and not a fault: it is neither reported nor
    // created, and nor is its folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "absent" / "userMaterial.xml"));
}

TEST_F(OglRendererThreadTest, UserAndSceneMaterialsLoadAndTheScenesOwnAreSavedWithIt)
{
    const auto file = dir / "userMaterial.xml";
    MaterialList user;
    user.setDefaults();
    // The user's file holds the plain defaults, so a scenery colour that differs can come from the
    // scene alone.
    user.save(file.string());
    useImports({{"Material", "userMaterial", file.string()}});
    ASSERT_NE(nullptr, renderer->startRenderer());
    const RendererLock held(*renderer);

    AdvXMLParser::Document scene("Materials");
    AdvXMLParser::Element& own = scene.getRootElement().addElement("Material");
    Material(0.9f, 0.1f, 0.1f, 1.0f, true, "").saveToXML(own);
    // The material writes its values but not its name; the name is added to the element here, so
    // that the list can file it under "scenery".
    own.addAttribute("name").setValue("scenery");
    renderer->loadUserMaterials(scene.getRootElement());
    EXPECT_EQ(QX::Color(0.9f, 0.1f, 0.1f, 1.0f), renderer->getMaterials().getColour("scenery"));

    AdvXMLParser::Document saved("Materials");
    AdvXMLParser::Element& written = renderer->saveSceneMaterials(saved.getRootElement());
    // Saving fills the element it was given and returns that same element, not a new one.
    EXPECT_EQ(&saved.getRootElement(), &written);
    EXPECT_EQ("Local", written.getAttribute("name").getValue());
    EXPECT_EQ("scenery", written.getElement("Material", 0).getAttribute("name").getValue());
    // There is no second material: those that came from the user's file are left out of the scene.
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(written.getElement("Material", 1)));

    // A scene without materials: only the user's file is read.
    renderer->loadUserMaterials(scene.getRootElement().getElement("NoMaterials"));
    EXPECT_EQ(user.getMaterials().size() + 1, renderer->getMaterials().getMaterials().size());
}

TEST_F(OglRendererThreadTest, AppliedMaterialsAndRestoredSettingsGoBackToTheDefaults)
{
    ASSERT_NE(nullptr, renderer->startRenderer());
    const RendererLock held(*renderer);
    MaterialList defaults;
    defaults.setDefaults();
    renderer->setMaterialColour("background", QX::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(QX::Color(1.0f, 0.0f, 0.0f, 1.0f), renderer->getMaterials().getColour("background"));
    // Applying reads the materials again, so a colour that was set but not saved is lost and the
    // default returns.
    renderer->applyMaterials();
    EXPECT_EQ(defaults.getColour("background"), renderer->getMaterials().getColour("background"));
    // The global table has to follow the list that was just loaded again, or it would keep
    // pointing at the old materials.
    EXPECT_EQ(&renderer->getMaterials().getMaterial("strobe"),
              RenderGlobals::renderMaterials[RenderGlobals::StrobeMaterial]);
    EXPECT_TRUE(renderer->isRedrawRequested());

    renderer->setFourViewLayout(ViewportManager::kFourViews);
    renderer->setGridWidth(3.0f);
    // Draws the grid to clear the mark left by the new width; the mark found at the end then comes
    // from restoring the settings.
    renderer->withContext([&] { renderer->getGrid().draw(RenderGlobals::Opaque); });
    std::string error;
    renderer->restoreDefaultSettings(error);
    // Compares the layout's value, though the getter reads like a yes or no question.
    EXPECT_EQ(ViewportManager::kSingleView, renderer->isFourViewLayout());
    EXPECT_FLOAT_EQ(RenderProperties::kDefaultGridWidth, renderer->getGridWidth());
    EXPECT_TRUE(renderer->getGrid().isDirty());
}

TEST_F(OglRendererThreadTest, TheRuntimesStartReachesTheProgramsRendererThroughTheStarter)
{
    // The program's one shared renderer, not the fixture's. It outlives the test, so the test has
    // to shut it down and put its settings back.
    OglRenderer& program = OglRenderer::getInstance();
    RenderProperties& properties = program.getRenderProperties();
    useTestSettings(properties);
    {
        const RendererLock held(program);
        // Something for the start to remove: the list is found empty afterwards.
        program.addRenderable(new rendertest::SquareObject());
    }
    EXPECT_EQ(&program, Renderer::start());
    EXPECT_TRUE(program.isInitialised());
    EXPECT_TRUE(program.getOpaqueList()->getChildren().empty()); // a start deletes the renderables
    // Already running, so the same renderer comes back.
    EXPECT_EQ(&program, Renderer::initialiseIfNeeded());
    program.shutdown();

    // A renderer that cannot make its context is not handed out: the runtime
    // then takes the null renderer.
    properties.hRes = 0;
    EXPECT_EQ(nullptr, Renderer::start());
    EXPECT_FALSE(program.isInitialised());
    EXPECT_EQ(std::vector<std::string>{"ERROR: Can't Create A GL Rendering Context."}, messages);
    // Put back for whoever uses the shared renderer next; with 0 their start would fail as well.
    properties.hRes = kFrameWidth;
}

TEST_F(OglRendererThreadTest, TheViewsMouseAndWheelReachTheViewportInput)
{
    platform::ui::Form form("Render");
    platform::ui::FrameView view(form);
    view.setBounds(0, 0, 40, 30);
    form.show();
    renderer->attachToWindow(&view);
    platform::ui::hoverMouse(view, 5, 6);
    // The position arrives in the view's own coordinates, unchanged.
    EXPECT_EQ((MousePoint{5, 6}), renderer->getViewportInput().getLastMouse());
    const Camera* camera = renderer->getViewportManager().getActiveViewport().getCamera();
    ASSERT_NE(nullptr, camera);
    // Kept to compare with after the wheel; the check asks that the zoom changed, not in which
    // direction.
    const float zoom = camera->getZoomValue();
    platform::ui::turnWheel(view, 120);
    EXPECT_NE(zoom, camera->getZoomValue());
    EXPECT_TRUE(renderer->isRedrawRequested());
    // The view and the form are locals and would go before the fixture's renderer, which is
    // attached to the view; so the renderer is let go first.
    renderer.reset();
}

} // namespace

namespace {

TEST_F(OglRendererThreadTest, FontsTakeTheSettingsAndAChangeGivesBothFontsTheSameHeight)
{
    // Set before the start, because the fonts are built from the settings during it.
    renderer->getRenderProperties().fontSize = 11;
    renderer->getRenderProperties().fontTypeFace = "DejaVu Sans";
    ASSERT_NE(nullptr, renderer->startRenderer());
    EXPECT_EQ(11, renderer->getTextFont().getHeight());
    // At the start the message font is larger by a fixed factor, while a later change of size
    // gives both fonts the same height: 16 below, without the factor.
    EXPECT_EQ(11 * OglRenderer::kMessageFontScale, renderer->getMessageFont().getHeight());
    EXPECT_EQ("DejaVu Sans", renderer->getFontName());
    unsigned lists = 0;
    // The font's lists belong to the renderer's context, so they are asked for on its thread.
    renderer->withContext([&] { lists = Font::getFirstList(); });
    EXPECT_NE(0u, lists);

    const RendererLock held(*renderer);
    renderer->setFontSize(16);
    EXPECT_EQ(16, renderer->getFontSize());
    EXPECT_EQ(16, renderer->getMessageFont().getHeight());
    // The change is also written to the properties, which are what gets saved.
    EXPECT_EQ(16, renderer->getRenderProperties().fontSize);
    renderer->setFontName("DejaVu Serif");
    EXPECT_EQ("DejaVu Serif", renderer->getMessageFont().getTypeface());
    EXPECT_EQ("DejaVu Serif", renderer->getRenderProperties().fontTypeFace);
    renderer->withContext([&] { lists = Font::getFirstList(); });
    EXPECT_NE(0u, lists); // built again for the text font
}

// The World's objects are destroyed on whatever thread tears the scene
// down; their display lists live in the renderer's context, on its thread.
TEST_F(OglRendererThreadTest, ARenderObjectDestroyedOffTheRendererThreadHasItsListDeletedInTheRenderersContext)
{
    ASSERT_EQ(renderer.get(), renderer->startRenderer());
    std::unique_ptr<RenderObject> object;
    GLuint name = 0;
    // The list has to be made where the context is current; the name is kept, as the object will
    // be gone when it is looked up again.
    renderer->withContext([&] {
        object = std::make_unique<RenderObject>();
        object->createDisplayList();
        name = object->getDisplayList();
    });
    ASSERT_NE(0u, name);
    GLboolean listBefore = GL_FALSE;
    renderer->withContext([&] { listBefore = glIsList(name); });
    // Shows that the name stands for a real list before the object goes; otherwise its absence
    // afterwards would prove nothing.
    ASSERT_TRUE(listBefore);

    object.reset(); // on this thread, which has no context
    // Starts as true, so a job that did not run would fail the check.
    GLboolean listAfter = GL_TRUE;
    renderer->withContext([&] { listAfter = glIsList(name); });
    EXPECT_FALSE(listAfter) << "the list's name leaked in the renderer's context";
    // Nothing is left waiting under this thread's id, where no context would ever come to delete
    // it.
    EXPECT_EQ(0u, DisplayListRelease::pendingCount(std::this_thread::get_id()));
}

} // namespace
