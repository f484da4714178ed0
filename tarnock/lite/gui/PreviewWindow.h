#pragma once

#include "tarnock/lite/TPreviewForm.h"

#include "platform/ui/Form.h"
#include "platform/ui/timers/FormTimer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/ScrollBar.h"

namespace tarnocklite {

class TMainForm;

// The preview window over TPreviewForm: the picture with the speed bar at
// its left, playing while the window is active.
class PreviewWindow {
public:
    PreviewWindow();

    platform::ui::Form& form() { return m_form; }
    TPreviewForm& controller() { return m_controller; }
    platform::ui::ImageView& image() { return m_image; }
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
    platform::ui::ImageView m_image;
    platform::ui::ScrollBar m_speed;
    platform::ui::FormTimer m_timer;
};

} // namespace tarnocklite
