#pragma once

#include "tarnock/lite/TPreviewForm.h"

#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/timers/FormTimer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/ScrollBar.h"

namespace tarnocklite {

class TMainForm;

// The preview window over TPreviewForm: the picture with the speed bar at
// its left, playing while the window is active. A picture larger than the
// screen's work area scrolls, so the window and its title bar's close
// button stay on the screen; Escape closes it.
class PreviewWindow {
public:
    PreviewWindow();

    platform::ui::Form& form() { return m_form; }
    TPreviewForm& controller() { return m_controller; }
    platform::ui::ImageView& image() { return m_image; }
    platform::ui::ScrollBox& pictureBox() { return m_box; }
    platform::ui::ScrollBar& speedBar() { return m_speed; }
    platform::ui::FormTimer& timer() { return m_timer; }

    // "Preview" of the main window: with stored frames the window sizes
    // itself to the animation and shows modeless; otherwise the main window
    // has said why not.
    void open(TMainForm& main);
    void refresh();

private:
    TPreviewForm m_controller;
    platform::ui::Form m_form;
    platform::ui::ScrollBox m_box;
    platform::ui::ImageView m_image;
    platform::ui::ScrollBar m_speed;
    platform::ui::FormTimer m_timer;
};

} // namespace tarnocklite
