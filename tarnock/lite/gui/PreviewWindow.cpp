/*
 * Puts a form, a scrolling picture, a speed bar and a timer around a TPreviewForm. Each handler
 * calls the controller and then refresh(), which copies picture, visibility, interval and timer
 * state back to the controls. Playback is tied to activation: open() prepares and shows the
 * window, activation starts it, and deactivation or closing stops it.
 */
#include "tarnock/lite/gui/PreviewWindow.h"

#include "tarnock/lite/TMainForm.h"

#include "platform/ui/editing/EditorControls.h"
#include "platform/ui/screens/Screens.h"

using namespace platform::ui;

namespace tarnocklite {

PreviewWindow::PreviewWindow()
    : m_form("Preview", Form::Border::Dialog),
      m_box(m_form),
      m_image(m_box),
      m_speed(m_form, true, TPreviewForm::kSpeedMin, TPreviewForm::kSpeedMax, TPreviewForm::kSpeedDefault),
      m_timer(TPreviewForm::kInitialInterval)
{
    // No tick may come before the controller has an animation; refresh() switches the timer on
    // when the controller says so.
    m_timer.setEnabled(false);
    m_image.setVisible(false);
    // A box the picture fills shows no frame of its own.
    EditorControls::setFrameShown(m_box, false);
    // Goes through close(), so the close handler below stops playback for Escape too.
    m_form.addShortcut("Escape", [this] { m_form.close(); });
    m_speed.onChange([this](int position) {
        m_controller.SpeedBarChange(position);
        refresh();
    });
    m_timer.onTick([this] {
        m_controller.Timer1Timer();
        refresh();
    });
    m_form.onActivate([this] {
        // An activation the window system reports after the window closed
        // starts no playback.
        if (!m_form.visible())
            return;
        m_controller.FormActivate();
        refresh();
    });
    m_form.onDeactivate([this] {
        m_controller.FormDeactivate();
        refresh();
    });
    // A closed window plays no more.
    m_form.onClose([this] {
        m_controller.FormDeactivate();
        refresh();
        return true;
    });
}

void PreviewWindow::open(TMainForm& main)
{
    // On false nothing below runs, so the window is neither resized nor shown.
    if (!main.PreviewButtonClick(m_controller))
        return;
    const Screens::Room room = Screens::clientRoom(Screens::list(), m_form.frameRect());
    const TPreviewForm::Layout layout = m_controller.GetLayout(room.width, room.height);
    m_form.setClientSize(layout.clientWidth, layout.clientHeight);
    m_speed.setBounds(4, 4, 20, layout.boxHeight);
    m_box.setBounds(TPreviewForm::kPictureLeft, TPreviewForm::kPictureTop, layout.boxWidth, layout.boxHeight);
    // The box may be cut down to the screen's room while its content keeps the full picture size;
    // that difference is what makes it scroll.
    m_box.setContentSize(m_controller.Picture().width(), m_controller.Picture().height());
    m_image.setBounds(0, 0, m_controller.Picture().width(), m_controller.Picture().height());
    // Done before show(), so the window appears with the new picture in it.
    refresh();
    m_form.centre();
    m_form.show();
    m_form.activate();
}

void PreviewWindow::refresh()
{
    m_image.setImage(m_controller.Picture());
    m_image.setVisible(m_controller.ImageVisible());
    m_timer.setInterval(m_controller.Interval());
    m_timer.setEnabled(m_controller.TimerEnabled());
}

} // namespace tarnocklite
