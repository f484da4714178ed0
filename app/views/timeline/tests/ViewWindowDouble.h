#pragma once

#include "app/views/timeline/View.h"
#include "app/views/timeline/ViewWindow.h"
#include "platform/ui/Application.h"

#include <memory>

#include <map>
#include <string>
#include <vector>

namespace timelinetest {

// The GUI application, for fixtures that paint (fonts measure through it)
// while they are made; a member made before the view.
class GuiApplicationForTest {
public:
    GuiApplicationForTest() : m_app(platform::ui::Application::start(m_argc, m_argv, "timeline-test")) {}
    ~GuiApplicationForTest()
    {
        if (m_app)
            m_app->processEvents();
    }
    bool started() const { return m_app != nullptr; }

private:
    int m_argc = 1;
    char m_name[14] = "timeline-test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<platform::ui::Application> m_app;
};

// A window for a view without a screen: it keeps what the view asks of it
// (cursor, capture, scroll bar, pane height), keeps the pointer where the
// last synthetic event put it, and runs the view's timers on a clock the
// test advances. Paints happen when the test asks for them.
class ViewWindowDouble : public MultiTrackView::ViewWindow {
public:
    // Where the window's client area sits on the screen.
    static constexpr int kScreenLeft = 300;
    static constexpr int kScreenTop = 200;

    explicit ViewWindowDouble(MultiTrackView::View& view) : m_view(view) { view.setWindow(this); }
    ~ViewWindowDouble() override { m_view.setWindow(nullptr); }

    void invalidate() override { ++invalidations; }
    // Paints at once, as the window system does for an update.
    void updateNow() override
    {
        ++immediateUpdates;
        m_view.onPaint();
    }
    void setCursorShape(int index) override { cursor = index; }
    void captureMouse() override { captured = true; }
    void releaseMouse() override { captured = false; }
    void startTimer(unsigned id, int intervalMs) override { m_timers[id] = Timer{intervalMs, m_now + intervalMs}; }
    void stopTimer(unsigned id) override { m_timers.erase(id); }
    void requestMouseLeave() override { leaveRequested = true; }
    void takeFocus() override { focused = true; }
    bool isAltKeyDown() const override { return altDown; }
    ClientPoint pointerClientPosition() const override { return pointer; }
    MultiTrackView::ScreenPoint pointerScreenPosition() const override
    {
        return {pointer.x + kScreenLeft, pointer.y + kScreenTop};
    }
    bool placePointer(const MultiTrackView::ScreenPoint& point) override
    {
        pointer = {point.x - kScreenLeft, point.y - kScreenTop};
        ++placements;
        return true;
    }
    bool isWindowAt(const MultiTrackView::ScreenPoint& point) const override
    {
        const int x = point.x - kScreenLeft;
        const int y = point.y - kScreenTop;
        return x >= 0 && y >= 0 && x < m_view.getClientWidth() && y < m_view.getClientHeight();
    }
    void setScrollBarShown(bool shown) override { scrollBarShown = shown; }
    void setScrollRange(int maximum) override { scrollMaximum = maximum; }
    void setScrollPosition(int position) override { scrollPosition = position; }
    void fitPaneToContent(int contentHeight) override { paneContentHeight = contentHeight; }
    bool isFloating() const override { return floating; }

    // Whether the view's timer runs, and with which interval.
    bool timerRunning() const { return m_timers.count(MultiTrackView::View::kTimerId) != 0; }
    int timerInterval() const
    {
        const auto found = m_timers.find(MultiTrackView::View::kTimerId);
        return found != m_timers.end() ? found->second.interval : 0;
    }
    // Moves the clock on, handing the view every tick that falls due on the
    // way, in time order.
    void advance(int milliseconds)
    {
        const long long until = m_now + milliseconds;
        for (;;) {
            auto due = m_timers.end();
            for (auto timer = m_timers.begin(); timer != m_timers.end(); ++timer) {
                if (timer->second.due <= until && (due == m_timers.end() || timer->second.due < due->second.due))
                    due = timer;
            }
            if (due == m_timers.end())
                break;
            m_now = due->second.due;
            due->second.due += due->second.interval;
            m_view.controller().onTimer(TimerMessage{due->first});
        }
        m_now = until;
    }

    // Synthetic input: the pointer goes where the event is.
    void press(int x, int y, unsigned flags = 0)
    {
        pointer = {x, y};
        m_view.controller().onLButtonDown(MouseMessage{flags | platform::ui::MouseKeyFlags::kLeft, x, y});
    }
    void release(int x, int y, unsigned flags = 0)
    {
        pointer = {x, y};
        m_view.controller().onLButtonUp(MouseMessage{flags, x, y});
    }
    void rightPress(int x, int y, unsigned flags = 0)
    {
        pointer = {x, y};
        m_view.controller().onRButtonDown(MouseMessage{flags | platform::ui::MouseKeyFlags::kRight, x, y});
    }
    void rightRelease(int x, int y, unsigned flags = 0)
    {
        pointer = {x, y};
        m_view.controller().onRButtonUp(MouseMessage{flags, x, y});
    }
    void move(int x, int y, unsigned flags = 0)
    {
        pointer = {x, y};
        m_view.controller().onMouseMove(MouseMessage{flags, x, y});
    }
    // The move the window system sends after the pointer was placed.
    void moveToPointer(unsigned flags = 0) { move(pointer.x, pointer.y, flags); }

    int invalidations = 0;
    int immediateUpdates = 0;
    int cursor = MultiTrackView::View::kArrowCursor;
    bool captured = false;
    bool leaveRequested = false;
    bool focused = false;
    bool altDown = false;
    ClientPoint pointer;
    int placements = 0;
    bool scrollBarShown = false;
    int scrollMaximum = 0;
    int scrollPosition = 0;
    int paneContentHeight = -1;
    bool floating = false;

private:
    struct Timer {
        int interval = 0;
        long long due = 0;
    };
    MultiTrackView::View& m_view;
    std::map<unsigned, Timer> m_timers;
    long long m_now = 0;
};

} // namespace timelinetest
