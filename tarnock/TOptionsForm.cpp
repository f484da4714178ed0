#include "tarnock/TOptionsForm.h"

#include "tarnock/TMainForm.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <algorithm>

void TOptionsForm::FormActivate()
{
    m_width = m_main.AnimationWidth();
    m_height = m_main.AnimationHeight();
}

void TOptionsForm::OKButtonClick()
{
    // Boxes that cannot be changed change nothing.
    if (!m_main.SizeBoxesEnabled()) {
        m_visible = false;
        return;
    }
    const int width = std::clamp(m_width, kMinSide, kMaxSide);
    const int height = std::clamp(m_height, kMinSide, kMaxSide);
    if (width == m_main.AnimationWidth() && height == m_main.AnimationHeight()) {
        m_visible = false;
        return;
    }
    // A size whose project could not be opened again is refused at once; the
    // form stays open for another.
    if (const auto why = m_main.SizeRefusal(width, height)) {
        platform::ui::messageBox(
            {TMainForm::kAppTitle, *why, platform::ui::MessageIcon::Warning, platform::ui::MessageButtons::Ok});
        return;
    }
    m_visible = false;
    if (m_main.FrameCount() > 0 &&
        platform::ui::messageBox({TMainForm::kAppTitle, TMainForm::kAskChangeAll, platform::ui::MessageIcon::Warning,
                                  platform::ui::MessageButtons::YesNo}) != platform::ui::MessageAnswer::Yes)
        return;
    m_main.ResizeAnimation(width, height);
}
