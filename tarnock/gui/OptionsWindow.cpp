/*
 * Connects the size boxes and buttons to the options controller. Typed sizes go to the controller
 * as they change, and each activation copies the controller's values back into the boxes. The
 * button handlers do not hide the form themselves: they call the controller, then sync() hides the
 * form if the controller is no longer visible.
 */
#include "tarnock/gui/OptionsWindow.h"

using namespace platform::ui;

OptionsWindow::OptionsWindow(AnimationSizeHost& main, std::function<void()> changed)
    : m_controller(main),
      m_changed(std::move(changed)),
      m_form(TOptionsForm::kCaption, Form::Border::Dialog),
      m_group(m_form, TOptionsForm::kGroupCaption),
      m_widthLabel(m_group, "Width"),
      m_width(m_group, TOptionsForm::kMinSide, TOptionsForm::kMaxSide, 506),
      m_heightLabel(m_group, "Height"),
      m_height(m_group, TOptionsForm::kMinSide, TOptionsForm::kMaxSide, 362),
      m_ok(m_form, "OK"),
      m_cancel(m_form, "Cancel")
{
    m_form.setClientSize(240, 140);
    m_group.setBounds(8, 8, 224, 90);
    m_widthLabel.setBounds(12, 24, 60, 22);
    m_width.setBounds(80, 22, 120, 26);
    m_heightLabel.setBounds(12, 56, 60, 22);
    m_height.setBounds(80, 54, 120, 26);
    m_ok.setBounds(40, 106, 75, 26);
    m_cancel.setBounds(125, 106, 75, 26);
    m_ok.setDefault(true);

    // A change without a value is not passed on, so the controller keeps its last number.
    m_width.onChange([this](std::optional<int> v) {
        if (v)
            m_controller.WidthEditChange(*v);
    });
    m_height.onChange([this](std::optional<int> v) {
        if (v)
            m_controller.HeightEditChange(*v);
    });
    m_ok.onClick([this] {
        m_controller.OKButtonClick();
        sync();
        // Runs after each OK click, also when the controller refused the size and the form stays
        // open.
        if (m_changed)
            m_changed();
    });
    m_cancel.onClick([this] {
        m_controller.CancelButtonClick();
        sync();
    });
    m_form.onActivate([this] {
        m_controller.FormActivate();
        m_width.setValue(m_controller.WidthValue());
        m_height.setValue(m_controller.HeightValue());
        refreshEnabled();
    });
    m_form.onClose([this] {
        m_controller.CancelButtonClick();
        return true;
    });
}

void OptionsWindow::show()
{
    // The controller is made visible first, because sync() goes by its state and not by the
    // form's.
    m_controller.Show();
    m_form.centre();
    m_form.show();
    m_form.activate();
}

void OptionsWindow::refreshEnabled()
{
    m_width.setEnabled(m_controller.BoxesEnabled());
    m_height.setEnabled(m_controller.BoxesEnabled());
}

void OptionsWindow::sync()
{
    if (!m_controller.Visible())
        m_form.hide();
}
