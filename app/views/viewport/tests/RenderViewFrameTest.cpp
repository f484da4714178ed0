/*
 * Runs a RenderView with a real OpenGL renderer that draws on its own thread, and inspects the
 * pixels that arrive in the frame view. The fixture installs the renderer through the
 * RendererStarter singleton, which is where the view gets it on Create. Because drawing happens on
 * another thread, the tests read the count of shown frames, cause a frame and wait for the count
 * to rise. One test follows background, mouse routing and overlay text; the other checks that
 * resizing alone brings a new frame.
 */
#include "app/views/viewport/RenderView.h"
#include "app/views/viewport/tests/RenderViewTestSupport.h"

#include "base/core/persist/FileProject.h"
#include "base/core/util/Log.h"
#include "platform/os/MessageHook.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "render/renderer/OglRenderer.h"
#include "scene/nodes/renderer/RendererStarter.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"
#include "tools/Input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The renderer of the test, drawing into the view it is given.
class OglStarterScope : public RendererStarter {
public:
    // The previous starter is saved before the body installs this one, so the destructor can put
    // it back. Scopes must therefore end in the reverse order of their making.
    explicit OglStarterScope(OglRenderer& renderer) : m_renderer(renderer), m_previous(RendererStarter::getInstance())
    {
        RendererStarter::setInstance(this);
    }
    ~OglStarterScope() override { RendererStarter::setInstance(m_previous); }
    OglStarterScope(const OglStarterScope&) = delete;
    OglStarterScope& operator=(const OglStarterScope&) = delete;

    // The singleton's three calls go straight to the test's renderer, so the view binds to that
    // one without knowing about the test.
    Renderer* attachToWindow(platform::ui::Widget* view) override { return m_renderer.attachToWindow(view); }
    Renderer* initialiseIfNeeded() override { return m_renderer.initialiseIfNeeded(); }
    Renderer* start() override { return m_renderer.startRenderer(); }

private:
    // Not owned; the renderer must outlive this scope.
    OglRenderer& m_renderer;
    RendererStarter* m_previous;
};

// An OpenGL renderer of the test's own (settings fixed here, no user file,
// frames drawn on its thread only when asked for), the run log and the
// light file in a temporary folder and message boxes recorded.
class RenderViewFrameTest : public UiTest {
protected:
    // Long enough that no periodic refresh falls within a test, so a new frame has to come from a
    // request or a resize.
    static constexpr int kLongRefreshPeriod = 1000000;
    static constexpr int kViewWidth = 160;
    static constexpr int kViewHeight = 100;

    void SetUp() override
    {
        UiTest::SetUp();
        // Installed before the project and the renderer are made, so message boxes raised while
        // they start are recorded and do not block the run. The hook captures the fixture and must
        // be taken out before the fixture goes.
        m_previousHook = platform::os::setMessageHook(
            [this](const std::string& caption, const std::string& text, platform::os::MessageIcon) {
                messages.push_back(caption + ": " + text);
            });
        m_previousLog = Log::getInstance().getFileName();
        Log::getInstance().setFileName(dir / "run.log");
        TempDir::writeFile(dir / "lights.xml",
                           "<Lights enabled=\"true\"><DirectionalLight enabled=\"true\"/></Lights>");
        // The project comes before the renderer, with its light import pointing at the file just
        // written to the temporary folder.
        project = std::make_unique<FileProject>();
        project->loadFromString("<P><Imports><File type=\"Lights\" name=\"defaultLights\" path=\"" +
                                (dir / "lights.xml").string() + "\"/></Imports></P>");
        renderer = std::make_unique<OglRenderer>();
        // The defaults are applied first, since the lines below override some of them.
        RenderProperties& properties = renderer->getRenderProperties();
        properties.setDefaults();
        properties.loaded = true;
        properties.isSingleThreaded = false;
        properties.refreshPeriod = kLongRefreshPeriod;
        properties.hRes = kViewWidth;
        properties.vRes = kViewHeight;
        // Nothing but the background and the overlay.
        properties.gridOn = false;
        starter = std::make_unique<OglStarterScope>(*renderer);
    }

    void TearDown() override
    {
        // The order matters. The view goes while its parent form and its renderer still exist, and
        // the starter goes before the renderer it refers to. The log name and the message hook are
        // restored last, so that anything reported during destruction still lands in the test's
        // own places.
        view.reset();
        form.reset();
        starter.reset();
        renderer.reset();
        project.reset();
        Log::getInstance().setFileName(m_previousLog);
        platform::os::setMessageHook(m_previousHook);
        UiTest::TearDown();
    }

    // Draws a frame on the renderer thread and waits until the view shows it.
    const platform::ui::Image& drawnFrame()
    {
        // The count is read before the redraw is asked for, otherwise a quickly drawn frame could
        // be missed and the wait would run out. EXPECT is used because ASSERT cannot leave a
        // function that returns a value. The result refers to the window's frame, so a caller that
        // compares two frames must copy the first.
        const int shown = view->getWindow()->framesShown();
        renderer->redraw(true);
        EXPECT_TRUE(waitFor([&] { return view->getWindow()->framesShown() > shown; }));
        return view->getWindow()->frame();
    }

    TempDir dir;
    std::unique_ptr<FileProject> project;
    std::vector<std::string> messages;
    std::unique_ptr<OglRenderer> renderer;
    std::unique_ptr<OglStarterScope> starter;
    viewporttest::RecordingFrame frame;
    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<RenderView> view;

private:
    platform::os::MessageHook m_previousHook;
    std::filesystem::path m_previousLog;
};

TEST_F(RenderViewFrameTest, FramesDrawnOnTheRendererThreadReachTheViewWithTheOverlayText)
{
    form = std::make_unique<platform::ui::Form>("Viewports");
    form->setBounds(0, 0, kViewWidth + 20, kViewHeight + 20);
    // Without an engine no selection events arrive by themselves, so the test calls the status
    // handler directly.
    view = std::make_unique<RenderView>(nullptr, &frame);
    ASSERT_TRUE(view->Create(*form));
    ASSERT_EQ(renderer.get(), view->getRenderer());
    platform::ui::FrameView& window = *view->getWindow();
    window.setBounds(0, 0, kViewWidth, kViewHeight);
    form->show();
    // The new size reaches the renderer with a delay. Drawing before it has arrived could give a
    // frame of another size.
    ASSERT_TRUE(waitFor([&] { return renderer->getFrameWidth() == kViewWidth; }));

    // The background is the window's button face.
    const platform::ui::Image plain = drawnFrame();
    // The sizes are asserted before pixels are read, so that the centre, 80,50, is known to lie
    // inside the image.
    ASSERT_EQ(kViewWidth, plain.width());
    ASSERT_EQ(kViewHeight, plain.height());
    const platform::ui::Color face = platform::ui::SystemColors::get(platform::ui::SystemColors::kButtonFace);
    const platform::ui::Color centre = plain.pixel(kViewWidth / 2, kViewHeight / 2);
    // One step of 255 is allowed in each component for rounding as the colour is turned into
    // floating point and back.
    EXPECT_NEAR(face.red, centre.red, 1);
    EXPECT_NEAR(face.green, centre.green, 1);
    EXPECT_NEAR(face.blue, centre.blue, 1);

    // Moves without a button go nowhere now that the view routes the mouse;
    // a press reaches the input.
    platform::ui::hoverMouse(window, 40, 30);
    // A default point means the input has not seen the hover. The press below uses 41,31 and not
    // 40,30, so the two events cannot be mistaken for each other.
    EXPECT_EQ(MousePoint{}, renderer->getViewportInput().getLastMouse());
    platform::ui::pressMouse(window, 41, 31);
    platform::ui::releaseMouse(window, 41, 31);
    EXPECT_EQ((MousePoint{41, 31}), renderer->getViewportInput().getLastMouse());

    view->secondarySelectionStatusChanged(true);
    EXPECT_EQ(RenderView::kSelectingText, renderer->getStatusMessage());
    const platform::ui::Image selecting = drawnFrame();
    // Counts the pixels that differ from the plain frame. Any difference will do, which keeps the
    // check free of the font and the text's position.
    int changed = 0;
    for (int y = 0; y < kViewHeight; ++y)
        for (int x = 0; x < kViewWidth; ++x)
            changed += selecting.pixel(x, y) == plain.pixel(x, y) ? 0 : 1;
    EXPECT_GT(changed, 0) << "the overlay shows the status text";

    // The picture is kept for viewing by eye; create_directories accepts a folder that already
    // exists.
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(selecting, folder / "render-view-selecting.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "render-view-selecting.png"));

    // Called directly to show that the view's own teardown shuts the renderer down, before the
    // fixture destroys either of them.
    view->OnDestroy();
    EXPECT_FALSE(renderer->isInitialised());
}

// Panes docked, shown or hidden around the view and splitters dragged give
// it new sizes; each is drawn at once, though the refresh period is far too
// long to draw it and nothing else asks.
TEST_F(RenderViewFrameTest, EveryNewSizeOfTheWindowIsDrawnWithoutBeingAsked)
{
    struct Resize {
        const char* name;
        int width;
        int height;
    };
    // The sizes are 130x115, 200x115, 200x75 and 160x100. Each differs from the one before; the
    // second changes only the width and the third only the height, so both directions are tried
    // alone.
    const std::vector<Resize> resizes = {
        {"a toolbar docked at the left: narrower and taller", kViewWidth - 30, kViewHeight + 15},
        {"a pane hidden: wider", kViewWidth + 40, kViewHeight + 15},
        {"a splitter dragged: shorter", kViewWidth + 40, kViewHeight - 25},
        {"back as it was", kViewWidth, kViewHeight},
    };
    form = std::make_unique<platform::ui::Form>("Viewports");
    // At 220x140 the form has room for the largest view, 200x115, so no size is cut off by the
    // parent.
    form->setBounds(0, 0, kViewWidth + 60, kViewHeight + 40);
    view = std::make_unique<RenderView>(nullptr, &frame);
    ASSERT_TRUE(view->Create(*form));
    platform::ui::FrameView& window = *view->getWindow();
    window.setBounds(0, 0, kViewWidth, kViewHeight);
    form->show();
    ASSERT_TRUE(waitFor([&] { return renderer->getFrameWidth() == kViewWidth; }));
    // A frame at the starting size is shown first, so the resizes begin from a view that already
    // holds a picture.
    ASSERT_EQ(kViewWidth, drawnFrame().width());
    const platform::ui::Color face = platform::ui::SystemColors::get(platform::ui::SystemColors::kButtonFace);

    for (const Resize& r : resizes) {
        SCOPED_TRACE(r.name);
        // Read before the bounds change, so a frame that follows at once is still counted. No
        // redraw is requested in this loop: setBounds alone must bring the frame.
        const int shown = window.framesShown();
        window.setBounds(0, 0, r.width, r.height);
        ASSERT_TRUE(waitFor([&] { return window.framesShown() > shown; })) << "no frame followed the new size";
        const platform::ui::Image& next = window.frame();
        EXPECT_EQ(r.width, next.width());
        EXPECT_EQ(r.height, next.height());
        // The far corner is drawn, not left from an older frame.
        const platform::ui::Color corner = next.pixel(next.width() - 1, next.height() - 1);
        // For the first size the corner is pixel 129,114, which lies below the old height of 100.
        // A picture that kept the old extent would not have the background there.
        EXPECT_NEAR(face.red, corner.red, 1);
        EXPECT_NEAR(face.green, corner.green, 1);
        EXPECT_NEAR(face.blue, corner.blue, 1);
    }
}

} // namespace
