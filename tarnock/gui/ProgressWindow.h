#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/ProgressBar.h"

// The progress form the exports show while they write files.
class ProgressWindow {
public:
    ProgressWindow();
    platform::ui::Form& form() { return m_form; }
    platform::ui::ProgressBar& bar() { return m_bar; }
    void show();
    // Hides the form and sets the bar back to 0.
    void hide();

private:
    platform::ui::Form m_form;
    platform::ui::ProgressBar m_bar;
};
