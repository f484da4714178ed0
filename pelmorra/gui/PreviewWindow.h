#pragma once

#include "pelmorra/CPreviewDialog.h"

#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/timers/FormTimer.h"
#include "platform/ui/views/ImageView.h"

// The Preview dialog: the picture and a Close button, played by a 1 ms timer.
// A picture larger than the screen's work area scrolls, so the window and
// its Close button stay on the screen. Escape closes it as Close does.
class PreviewWindow {
public:
    explicit PreviewWindow(CPreviewDialog& preview);

    // Starts the playback and runs the dialog until Close.
    void showModal();
    // What the timer does on each tick.
    void tick();

    platform::ui::Form& form() { return m_form; }
    platform::ui::ScrollBox& pictureBox() { return m_box; }
    platform::ui::ImageView& picture() { return m_picture; }
    platform::ui::Button& closeButton() { return m_close; }
    platform::ui::FormTimer& timer() { return m_timer; }

private:
    CPreviewDialog& m_preview;
    platform::ui::Form m_form;
    platform::ui::ScrollBox m_box;
    platform::ui::ImageView m_picture;
    platform::ui::Button m_close;
    platform::ui::FormTimer m_timer;
};
