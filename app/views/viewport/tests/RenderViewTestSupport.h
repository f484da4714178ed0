#pragma once

#include "app/views/tests/MainFrameStandIn.h"
#include "app/views/viewport/RenderView.h"
#include "base/math/Matrix4.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "scene/nodes/renderer/RendererStarter.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tools/Input.h"
#include "tools/Tool.h"
#include "tools/ToolClient.h"
#include "tools/ToolNumbers.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace viewporttest {

// A renderer that notes every call and answers the view's queries with
// what the test sets.
class ViewRenderer : public nodetest::RecordingRenderer {
public:
    void setBackgroundColour(const QX::Color& colour) override { note("setBackgroundColour", colour); }
    void toggleOrthoLock() override { note("toggleOrthoLock"); }
    bool isOrthoLocked() override { return orthoLocked; }
    void setInputTracking(bool tracking) override { note("setInputTracking", tracking); }
    void toggleCameraSync() override { note("toggleCameraSync"); }
    void toggleWireframe() override { note("toggleWireframe"); }
    // The queries from here on, like isOrthoLocked() above, are answered from the fields without a
    // note, so asking them does not disturb a test that compares the whole call list.
    int isFourViewLayout() override { return fourView; }
    bool isCameraSyncOn() override { return camerasLinked; }
    bool isCameraTracking() override { return tracking; }
    bool isGridOn() override { return gridOn; }
    bool isWireframe() override { return wireframe; }

    // The toggles above only leave a note and do not change these fields. A test that needs the
    // state after toggleWireframe(), for example, sets wireframe itself.
    int fourView = 0;
    bool orthoLocked = false;
    bool camerasLinked = false;
    bool tracking = false;
    bool gridOn = false;
    bool wireframe = false;
};

// Puts a starter that answers the renderer in the process-wide slot for its
// lifetime, and the one before back afterwards.
class StarterScope : public RendererStarter {
public:
    explicit StarterScope(Renderer& renderer) : m_renderer(renderer), m_previous(RendererStarter::getInstance())
    {
        // The previous starter was read in the initialiser list. Reading it after this call would
        // find this object, and the destructor could not put the old one back.
        RendererStarter::setInstance(this);
    }
    // Scopes have to end in the reverse order of their creation, or an older starter would replace
    // one still in use.
    ~StarterScope() override { RendererStarter::setInstance(m_previous); }
    // A copy's destructor would also write to the slot, putting the previous starter back while
    // the original scope is still alive.
    StarterScope(const StarterScope&) = delete;
    StarterScope& operator=(const StarterScope&) = delete;

    // The three ways to get a renderer answer with the same one; only this one leaves a trace, the
    // widget it was given.
    Renderer* attachToWindow(platform::ui::Widget* view) override
    {
        attachedTo = view;
        return &m_renderer;
    }
    Renderer* initialiseIfNeeded() override { return &m_renderer; }
    Renderer* start() override { return &m_renderer; }

    platform::ui::Widget* attachedTo = nullptr;

private:
    // Not owned: the renderer has to outlive the scope.
    Renderer& m_renderer;
    RendererStarter* m_previous;
};

// A main frame that notes what the view asks of it.
class RecordingFrame : public MainFrameStandIn {
public:
    // Keeps the pointer without owning it. The log says only whether it was null, so expected
    // lines need no address.
    void setRenderView(RenderView* view) override
    {
        renderView = view;
        log.push_back(view ? "setRenderView view" : "setRenderView null");
    }
    // The point is logged as it arrives, in screen coordinates; a test has to convert its window
    // point before comparing.
    void showViewportContextMenu(ScreenPoint point) override
    {
        log.push_back("menu " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    platform::ui::Rect getWindowRect() override { return windowRect; }

    // The flag belongs to the base class, so it is set in the body; a constructor cannot
    // initialise an inherited member in its list.
    RecordingFrame() { sceneDocument = false; }

    std::vector<std::string> log;
    RenderView* renderView = nullptr;
    platform::ui::Rect windowRect{1, 2, 801, 602};
};

// A tool that notes the mouse events that reach it and takes them all.
class NotingTool : public Tool {
public:
    // Takes the viewports and the state from the Input and keeps a reference to the log, so both
    // have to live as long as the tool is used.
    NotingTool(int type, Input& input, std::vector<std::string>& log)
        : Tool(&input.getViewports(), &input.getState()), m_type(type), m_log(log)
    {
    }

    int mouseMove(MousePoint previous, MousePoint current, int flags) override
    {
        return note("move " + at(previous) + " -> " + at(current), flags);
    }
    int leftDown(MousePoint point, int flags) override { return note("leftDown " + at(point), flags); }
    int leftUp(MousePoint point, int flags) override { return note("leftUp " + at(point), flags); }
    int doubleClick(MousePoint point, int flags) override { return note("doubleClick " + at(point), flags); }
    int middleDown(MousePoint point, int flags) override { return note("middleDown " + at(point), flags); }
    int middleUp(MousePoint point, int flags) override { return note("middleUp " + at(point), flags); }
    int rightDown(MousePoint point, int flags) override { return note("rightDown " + at(point), flags); }
    int rightUp(MousePoint point, int flags) override { return note("rightUp " + at(point), flags); }
    int getMode() override { return mode; }
    bool isHandleEngaged() override { return false; }
    int getType() override { return m_type; }
    void draw(int, ViewportRecord*) override {}

    int mode = 0;

private:
    static std::string at(MousePoint point) { return std::to_string(point.x) + "," + std::to_string(point.y); }
    // Builds lines such as "leftUp -15,90 flags 0". The result 1 is passed on by the mouse methods
    // as their own answer.
    int note(const std::string& what, int flags)
    {
        m_log.push_back(what + " flags " + std::to_string(flags));
        return 1;
    }

    int m_type;
    // Shared by the fixture's tools, which keeps events in order of arrival. The lines do not name
    // the tool that wrote them.
    std::vector<std::string>& m_log;
};

// A tool client that notes what the view commands ask of it and places the
// selection away from the origin.
class NotingClient : public ToolClient {
public:
    // The argument is ignored: the same matrix is returned for any value, and a test may replace
    // it through the public field.
    QX::Matrix4 getToolMatrix(int) override
    {
        log.push_back("getToolMatrix");
        return matrix;
    }
    bool isNothingManipulable() override { return false; }
    void toggleLocalCoordinates() override { log.push_back("toggleLocalCoordinates"); }

    std::vector<std::string> log;
    QX::Matrix4 matrix = placed(2.0f, 3.0f, 4.0f);

private:
    // Static because it runs in the initialiser of a member. It writes the position into entries
    // (3, 0) to (3, 2), here 2, 3 and 4.
    static QX::Matrix4 placed(float x, float y, float z)
    {
        QX::Matrix4 m;
        m(3, 0) = x;
        m(3, 1) = y;
        m(3, 2) = z;
        return m;
    }
};

// A view with the real viewport input over a recording renderer, in a
// shown form, with noting tools at the translate number and above; the
// translate tool is current.
class RenderViewTest : public UiTest {
protected:
    static constexpr int kViewWidth = 80;
    static constexpr int kViewHeight = 60;

    void SetUp() override
    {
        UiTest::SetUp();
        viewports.resetDefaults();
        // Input took the renderer in its constructor; this closes the circle in the other
        // direction, which is possible only once both exist.
        renderer.input = &input;
        for (int n = ToolNumbers::kTranslate; n < ToolNumbers::kCount; ++n) {
            auto tool = std::make_unique<NotingTool>(n, input, toolLog);
            // The plain pointer is taken before the move, which empties the unique_ptr. Ownership
            // goes to the Input's tools, and entries of this array below kTranslate stay null.
            tools[n] = tool.get();
            input.getTools().replaceTool(n, std::move(tool));
        }
        // Follows the replacement, so that the tool made current is the noting one.
        input.setActiveTool(ToolNumbers::kTranslate);
        form = std::make_unique<platform::ui::Form>("Viewports");
        form->setBounds(0, 0, kViewWidth + 20, kViewHeight + 20);
        view = std::make_unique<RenderView>(nullptr, &frame);
        // A fatal failure here leaves SetUp() and keeps the test body from running. It has to come
        // before window(), which dereferences the view's window.
        ASSERT_TRUE(view->Create(*form));
        window().setBounds(0, 0, kViewWidth, kViewHeight);
        form->show();
        // Handles the events caused by showing and sizing while the logs may still fill; the
        // clearing below then removes their traces.
        app().processEvents();
        renderer.calls.clear();
        toolLog.clear();
        frame.log.clear();
    }

    void TearDown() override
    {
        // The view goes before the form in which its window was created, and both go before the
        // base class ends its part.
        view.reset();
        form.reset();
        UiTest::TearDown();
    }

    // Valid only after Create() has succeeded, as the pointer is not checked.
    platform::ui::FrameView& window() { return *view->getWindow(); }

    // Compares whole lines, so "resize 30 25" does not count "resize 30 250".
    int countCalls(const std::string& call) const
    {
        int count = 0;
        for (const std::string& line : renderer.calls)
            count += line == call ? 1 : 0;
        return count;
    }

    // Members are built in this order, and it matters: the starter and the input take references
    // to the renderer, and the input also needs the viewports.
    ViewRenderer renderer;
    StarterScope starter{renderer};
    ViewportManager viewports;
    Input input{renderer, viewports};
    std::vector<std::string> toolLog;
    NotingTool* tools[ToolNumbers::kCount] = {};
    RecordingFrame frame;
    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<RenderView> view;
};

} // namespace viewporttest
