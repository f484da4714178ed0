#include "tarnock/lite/gui/PreviewWindow.h"

#include "tarnock/lite/TMainForm.h"

using namespace platform::ui;

namespace tarnocklite {

PreviewWindow::PreviewWindow()
    : m_form("Preview", Form::Border::Dialog),
      m_image(m_form),
      m_speed(m_form, true, TPreviewForm::kSpeedMin, TPreviewForm::kSpeedMax, TPreviewForm::kSpeedDefault),
      m_timer(TPreviewForm::kInitialInterval)
{
    m_timer.setEnabled(false);
    m_image.setVisible(false);
    m_speed.onChange([this](int position) {
        m_controller.SpeedBarChange(position);
        refresh();
    });
    m_timer.onTick([this] {
        m_controller.Timer1Timer();
        refresh();
    });
    m_form.onActivate([this] {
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
    if (!main.PreviewButtonClick(m_controller))
        return;
    const int height = m_controller.SpeedBarHeight();
    m_form.setClientSize(m_controller.ClientWidth(), m_controller.ClientHeight());
    m_speed.setBounds(4, 4, 20, height);
    m_image.setBounds(28, 4, m_controller.Picture().width(), m_controller.Picture().height());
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
