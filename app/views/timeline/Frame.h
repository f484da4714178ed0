#pragma once

#include "app/views/timeline/TimelineWindow.h"
#include "platform/ui/docking/DockPane.h"

namespace MultiTrackView {

class View;

// The "Timeline Editor" pane: a docking pane holding the view's window.
// Docked, it takes the height of the view's content; floating, it keeps
// its size and the view scrolls when the tracks are taller.
class Frame {
public:
    static constexpr const char* kCaption = "Timeline Editor";

    Frame(platform::ui::Widget& parent, View& view, int controlId);
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame();

    View& view() { return m_view; }
    TimelineWindow& window() { return m_window; }
    platform::ui::DockPane& pane() { return m_pane; }

    bool isFloating() const { return m_floating; }
    void setFloating(bool floating) { m_pane.setFloating(floating); }
    // The pane's height for content of this height, docked: the content,
    // the caption and the edges.
    void setBarHeight(int contentHeight);
    // The pane focuses its content.
    void focusContent();

private:
    View& m_view;
    platform::ui::DockPane m_pane;
    TimelineWindow m_window;
    bool m_floating = false;
};

} // namespace MultiTrackView
