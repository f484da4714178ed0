#pragma once

#include "app/views/panels/UpdateTimerEventListener.h"
#include "app/views/timeline/FrameStatusListener.h"

#include <memory>

namespace platform::ui {
class Panel;
class Widget;
} // namespace platform::ui

// The fixed bar along the bottom of the main window, as far as the frame
// needs it: its window, the frame under the pointer over the timeline, and
// the update timer's ticks.
class BottomPanel : public UpdateTimerEventListener, public MultiTrackView::FrameStatusListener {
public:
    static constexpr int kTemplateId = 219;
    static constexpr int kBarHeight = 32;

    BottomPanel();
    ~BottomPanel() override;
    BottomPanel(const BottomPanel&) = delete;
    BottomPanel& operator=(const BottomPanel&) = delete;

    // Makes the bar inside `parent`; false when it exists already.
    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::Panel* window() const { return m_window.get(); }

    void updateTimerEvent() override;
    void onFrameStatus(int frame) override;
    int getTickCount() const { return m_ticks; }
    int getStatusFrame() const { return m_statusFrame; }

private:
    std::unique_ptr<platform::ui::Panel> m_window;
    int m_ticks = 0;
    int m_statusFrame = -1;
};
