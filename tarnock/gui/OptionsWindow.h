/*
 * Pairs the size controller with the controls that show it, and gives access to both so that
 * callers can press the buttons and compare boxes with controller.
 */
#pragma once

#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/SpinEdit.h"
#include "platform/ui/Widget.h"
#include "tarnock/TOptionsForm.h"

#include <functional>

// The Options form's window over TOptionsForm.
class OptionsWindow {
public:
    OptionsWindow(AnimationSizeHost& main, std::function<void()> changed);

    platform::ui::Form& form() { return m_form; }
    TOptionsForm& controller() { return m_controller; }
    platform::ui::SpinEdit& widthEdit() { return m_width; }
    platform::ui::SpinEdit& heightEdit() { return m_height; }
    platform::ui::Button& okButton() { return m_ok; }
    platform::ui::Button& cancelButton() { return m_cancel; }

    void show();
    // The size boxes follow whether the main window lets them change.
    void refreshEnabled();

private:
    // Hides the form once the controller is no longer visible; it does not show it.
    void sync();

    // Declared before the controls, so it is destroyed after them and outlives the handlers that
    // call it.
    TOptionsForm m_controller;
    std::function<void()> m_changed;
    platform::ui::Form m_form;
    platform::ui::GroupBox m_group;
    platform::ui::Label m_widthLabel;
    platform::ui::SpinEdit m_width;
    platform::ui::Label m_heightLabel;
    platform::ui::SpinEdit m_height;
    platform::ui::Button m_ok;
    platform::ui::Button m_cancel;
};
