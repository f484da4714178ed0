/*
 * Shows how far a long operation has come, with a bar, a message line and an optional Cancel
 * button. The operation drives it through the ProgressClient methods, which pass on to the
 * template dialog. Cancelling interrupts nothing by itself: it sets a flag that the operation has
 * to ask for through cancelRequested().
 */
#include "app/dialogs/ProgressDialog.h"

#include "app/controls/ProgramIcons.h"

#include <climits>
#include <cstdint>

namespace {

// The cancellable window is taller by a row holding the button.
constexpr int kCancelRowHeight = 20;
// The button starts at 36, the height of the window without it, and ends at 50 of the enlarged 56.
// Its right edge, 213 + 50 = 263, lines up with the bar's, 11 + 252.
constexpr platform::ui::DialogUnits kCancelBounds{213, 36, 50, 14};

platform::ui::DialogTemplate progressDialogTemplate(ProgressDialog::CancelButton cancel)
{
    using platform::ui::DialogControlKind;
    platform::ui::DialogTemplate made{
        ProgressDialog::kTemplateId,
        "",
        273,
        36,
        {{DialogControlKind::ProgressBar, ProgressDialog::kProgressBarId, "", {11, 7, 252, 14}},
         {DialogControlKind::Label, ProgressDialog::kMessageId, "Static", {11, 24, 237, 9}}}};
    if (cancel == ProgressDialog::CancelButton::Shown) {
        made.height += kCancelRowHeight;
        made.controls.push_back({DialogControlKind::Button, platform::ui::kDialogIdCancel,
                                 ProgressDialog::kCancelText, kCancelBounds});
    }
    return made;
}

// What the classic bar keeps of a range end: its low 16 bits, unsigned.
int progressRangeWord(int value)
{
    // Higher bits are dropped, not clamped: 65535 stays as it is, 65536 becomes 0, 70000 becomes
    // 4464 and -1 becomes 65535.
    return static_cast<std::uint16_t>(static_cast<unsigned>(value));
}

} // namespace

ProgressDialog::ProgressDialog(CancelButton cancel) : m_dialog(progressDialogTemplate(cancel))
{
    m_dialog.onInit([this] { OnInitDialog(); });
    if (cancel == CancelButton::Shown)
        m_dialog.onClick(platform::ui::kDialogIdCancel, [this] {
            // The window stays open and the button goes grey, which shows that the request was
            // taken while the operation runs on to its next check.
            m_cancelRequested = true;
            m_dialog.setEnabled(platform::ui::kDialogIdCancel, false);
        });
}

void ProgressDialog::OnInitDialog()
{
    ProgramIcons().applyTo(m_dialog);
    m_dialog.setPosition(kProgressBarId, 0);
    // Clears the template's placeholder text, so a caller's first message must be set after this
    // has run.
    m_dialog.setText(kMessageId, "");
}

bool ProgressDialog::create()
{
    return m_dialog.createModeless();
}

void ProgressDialog::setCaption(const std::string& caption)
{
    m_dialog.setTitle(caption);
}

void ProgressDialog::show()
{
    m_dialog.show();
}

void ProgressDialog::hide()
{
    m_dialog.hide();
}

void ProgressDialog::step()
{
    offsetPosition(1);
}

void ProgressDialog::setPosition(int position)
{
    m_dialog.setPosition(kProgressBarId, position);
    m_dialog.repaintNow();
}

void ProgressDialog::setRange(int minimum, int maximum)
{
    m_dialog.setRange(kProgressBarId, progressRangeWord(minimum), progressRangeWord(maximum));
}

void ProgressDialog::setText(const std::string& text)
{
    m_dialog.setText(kMessageId, text);
}

void ProgressDialog::advance(int amount, const std::string& text)
{
    setText(text);
    offsetPosition(amount);
}

void ProgressDialog::offsetPosition(int amount)
{
    // Added in a wider type and then clamped, so a step of 1 from INT_MAX stays at INT_MAX instead
    // of overflowing.
    const long long next = static_cast<long long>(m_dialog.position(kProgressBarId)) + amount;
    m_dialog.setPosition(kProgressBarId, static_cast<int>(next < INT_MIN ? INT_MIN : next > INT_MAX ? INT_MAX : next));
}

platform::ui::Image ProgressDialog::render()
{
    // OnInitDialog() is not called here, since it would set the bar to 0 and clear the message.
    return m_dialog.render();
}
