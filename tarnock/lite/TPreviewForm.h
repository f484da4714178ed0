#pragma once

#include "platform/ui/Image.h"

namespace tarnocklite {

struct LiteProject;

// The preview window: plays the stored frames over and over at the speed
// bar's interval while the window is active.
class TPreviewForm {
public:
    static constexpr int kSpeedMin = 10;
    static constexpr int kSpeedMax = 300;
    static constexpr int kSpeedDefault = 100;
    static constexpr int kInitialInterval = 50;

    // Sizes the picture to the animation and draws frame 0; the window is
    // (width + 32) × (height + 27) and the speed bar as tall as the picture.
    // The project must hold at least one frame and outlive the preview.
    void Open(const LiteProject& project);

    void FormActivate();
    void FormDeactivate();
    // Draws the current frame and moves to the next, after the last to 0.
    void Timer1Timer();
    void SpeedBarChange(int position);

    const platform::ui::Image& Picture() const { return m_picture; }
    bool ImageVisible() const { return m_imageVisible; }
    bool TimerEnabled() const { return m_timerEnabled; }
    int Interval() const { return m_interval; }
    int FrameIndex() const { return m_index; }
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }
    int SpeedBarHeight() const { return m_speedBarHeight; }

    // The window within the client room its screen leaves (0: no limit):
    // the picture's box shrinks to fit and scrolls the rest, and the speed
    // bar is as tall as the box.
    struct Layout {
        int clientWidth = 0;
        int clientHeight = 0;
        int boxWidth = 0;
        int boxHeight = 0;
    };
    Layout GetLayout(int roomWidth, int roomHeight) const;
    // Space around the picture: the speed bar's column at its left and the
    // margins, as the window of (width + 32) × (height + 27) has.
    static constexpr int kPictureLeft = 28;
    static constexpr int kPictureTop = 4;

private:
    void DrawFrame(int index);

    const LiteProject* m_project = nullptr;
    platform::ui::Image m_picture;
    bool m_imageVisible = false;
    bool m_timerEnabled = false;
    int m_interval = kInitialInterval;
    int m_index = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_speedBarHeight = 0;
};

} // namespace tarnocklite
