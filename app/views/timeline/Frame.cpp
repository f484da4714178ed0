/*
 * Joins the timeline's view to a docking pane. The constructor puts the window into the pane and
 * listens for floating changes, each of which makes the view update its scroll bar and lay itself
 * out again.
 */
#include "app/views/timeline/Frame.h"

#include "app/controls/DarkScheme.h"
#include "app/views/timeline/View.h"
#include "platform/ui/Color.h"
#include "platform/ui/SystemMetrics.h"

namespace MultiTrackView {

Frame::Frame(platform::ui::Widget& parent, View& view, int controlId)
    : m_view(view), m_pane(parent, kCaption, controlId), m_window(m_pane, view)
{
    // The look every pane of the program shares.
    m_pane.setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
    m_pane.setCaptionColors(DarkScheme::paneCaptionColours());
    m_pane.setChild(m_window.window());
    m_window.setFrame(this);
    // The flag changes before the view is called, so that setBarHeight goes by the new state.
    m_pane.onFloatingChange([this](bool floating) {
        m_floating = floating;
        m_view.updateScrollBar();
        m_view.relayout(View::kComputeHeight);
    });
    const View::Size preferred = m_view.getPreferredSize();
    m_pane.setPaneHeight(preferred.height);
}

Frame::~Frame()
{
    // The callback holds this frame's address, so it is removed before the members go.
    m_pane.onFloatingChange(nullptr);
    m_window.setFrame(nullptr);
}

void Frame::setBarHeight(int contentHeight)
{
    using platform::ui::SystemMetrics;
    // A floating pane keeps the size its user gave it.
    if (m_floating)
        return;
    // Top and bottom each take two edges and one border: edges of 2 and a border of 1 would make
    // 10.
    const int edges = 2 * (2 * SystemMetrics::kEdgeHeight + SystemMetrics::kBorderHeight);
    m_pane.setPaneHeight(contentHeight + m_pane.captionHeight() + edges);
}

void Frame::focusContent()
{
    m_window.window().takeFocus();
}

} // namespace MultiTrackView
