/*
 * Builds the sheet's window once, sets its two buttons in the bottom right corner, and shows it on
 * request. create() has to run first, since showAndActivate() does nothing without a window. The
 * Close button only hides the window, so the same one can be shown again.
 */
#include "app/dialogs/AdvRenderOptions.h"

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

namespace {

constexpr int kOptionsWidth = 420;
constexpr int kOptionsHeight = 360;
constexpr int kOptionsButtonWidth = 75;
constexpr int kOptionsButtonHeight = 23;
constexpr int kOptionsMargin = 8;

} // namespace

// Defined here because the header only forward-declares Form and Button, and destroying the
// unique_ptr members needs the full types.
AdvRenderOptions::AdvRenderOptions() = default;
AdvRenderOptions::~AdvRenderOptions() = default;

bool AdvRenderOptions::create()
{
    if (m_window)
        return false;
    m_window = std::make_unique<platform::ui::Form>(kCaption, platform::ui::Form::Border::ToolWindow);
    m_window->setClientSize(kOptionsWidth, kOptionsHeight);
    m_close = std::make_unique<platform::ui::Button>(*m_window, "Close");
    m_reset = std::make_unique<platform::ui::Button>(*m_window, "Reset");
    m_close->setTag(kCloseButtonId);
    m_reset->setTag(kResetButtonId);
    const int top = kOptionsHeight - kOptionsMargin - kOptionsButtonHeight;
    m_close->setBounds(kOptionsWidth - kOptionsMargin - kOptionsButtonWidth, top, kOptionsButtonWidth,
                       kOptionsButtonHeight);
    // Close starts at 420 - 8 - 75 = 337 and Reset at 420 - 2 * 83 = 254, ending at 329, one
    // margin before Close.
    m_reset->setBounds(kOptionsWidth - 2 * (kOptionsMargin + kOptionsButtonWidth), top, kOptionsButtonWidth,
                       kOptionsButtonHeight);
    m_close->onClick([this] { m_window->hide(); });
    return true;
}

void AdvRenderOptions::showAndActivate()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->activate();
}
