#pragma once

#include "app/views/timeline/ViewWindow.h"
#include "platform/ui/ChildWindow.h"

namespace platform::ui {
class Widget;
}

namespace MultiTrackView {

class Frame;
class View;

// The window that shows a timeline view: it hands the view's controller
// every mouse, key, focus, mouse-leave and timer event, has the view paint
// its back buffer and shows it, and does what the view asks of a window.
class TimelineWindow : public ViewWindow {
public:
    TimelineWindow(platform::ui::Widget& parent, View& view);
    ~TimelineWindow() override;
    TimelineWindow(const TimelineWindow&) = delete;
    TimelineWindow& operator=(const TimelineWindow&) = delete;

    platform::ui::ChildWindow& window() { return m_window; }
    // The pane around the window (not owned), or null.
    void setFrame(Frame* frame) { m_frame = frame; }

    void invalidate() override;
    void updateNow() override;
    void setCursorShape(int index) override;
    void captureMouse() override;
    void releaseMouse() override;
    void startTimer(unsigned id, int intervalMs) override;
    void stopTimer(unsigned id) override;
    void requestMouseLeave() override;
    void takeFocus() override;
    bool isAltKeyDown() const override;
    ClientPoint pointerClientPosition() const override;
    ScreenPoint pointerScreenPosition() const override;
    bool placePointer(const ScreenPoint& point) override;
    bool isWindowAt(const ScreenPoint& point) const override;
    void setScrollBarShown(bool shown) override;
    void setScrollRange(int maximum) override;
    void setScrollPosition(int position) override;
    void fitPaneToContent(int contentHeight) override;
    bool isFloating() const override;

private:
    void connect();

    View& m_view;
    platform::ui::ChildWindow m_window;
    Frame* m_frame = nullptr;
};

} // namespace MultiTrackView
