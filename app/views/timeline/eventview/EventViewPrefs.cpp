/*
 * Lets the person edit the tool tip and hold-delay settings, storing each accepted number straight
 * into the view's preferences. Every edit handler goes through onEditChanged to typedWhole, which
 * either returns a number in range or restores the box. refresh copies the tool-tip settings the
 * other way and enables or disables their edits, both on activation and after the switch is
 * clicked. typedWhole is static and takes the dialog as an argument, so the Indicator page uses it
 * for its width box too.
 */
#include "app/views/timeline/eventview/EventViewPrefs.h"

#include "app/views/timeline/View.h"
#include "base/expr/properties/TypedNumber.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <string>

namespace MultiTrackView {

namespace {

using platform::ui::DialogControlKind;
using platform::ui::kDialogIdStatic;

// Delays must be positive; the padding may be 0.
constexpr int kMinimumDelayMs = 1;
// Both minimums are at most 1, which lets numbers be typed digit by digit: 750 passes through 7
// and 75, and each is accepted. A higher minimum, such as 10, would refuse the first digit.
constexpr int kMinimumPadding = 0;
// The labels are wide enough to read whole in the sheet's font; their
// edits stand right of them and end where the template has them end.
constexpr int kToolTipLabelWidth = 70;
// Labels start at 17 and end at 17 + 70 = 87, two units short of the edits. The edits end at 89 +
// 71 = 160, inside the group box, which ends at 178.
constexpr int kToolTipEditLeft = 89;
constexpr int kToolTipEditWidth = 71;

} // namespace

platform::ui::DialogTemplate EventViewPrefs::makeTemplate()
{
    platform::ui::DialogTemplate result{kTemplateId, "Event View", 185, 146, {}};
    auto& c = result.controls;
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Tool Tips", {7, 7, 171, 89}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, std::string(kTooltipDelayLabel) + ":", {17, 23, kToolTipLabelWidth, 12}});
    c.push_back({DialogControlKind::Edit, kTooltipDelayEditId, "", {kToolTipEditLeft, 23, kToolTipEditWidth, 12}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, std::string(kTooltipDurationLabel) + ":", {17, 39, kToolTipLabelWidth, 12}});
    c.push_back({DialogControlKind::Edit, kTooltipDurationEditId, "", {kToolTipEditLeft, 39, kToolTipEditWidth, 12}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, std::string(kTooltipPaddingLabel) + ":", {17, 55, kToolTipLabelWidth, 12}});
    c.push_back({DialogControlKind::Edit, kTooltipPaddingEditId, "", {kToolTipEditLeft, 55, kToolTipEditWidth, 12}});
    c.push_back({DialogControlKind::CheckBox, kTooltipsEnabledBoxId, "Enabled", {17, 71, 61, 10}});
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Selection", {7, 103, 171, 36}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, std::string(kHoldDelayLabel) + ":", {17, 116, kToolTipLabelWidth, 12}});
    c.push_back({DialogControlKind::Edit, kHoldDelayEditId, "", {kToolTipEditLeft, 116, kToolTipEditWidth, 12}});
    return result;
}

// With 500 in use and a lowest of 1, typing 0 puts 500 back, shows a warning and returns nothing.
// An emptied box also gets 500 back, but without the message.
std::optional<int> EventViewPrefs::typedWhole(platform::ui::TemplateDialog& dialog, int editId, const char* label,
                                              int lowest, int highest, int kept)
{
    // Kept from before the box is rewritten, because the test for an emptied box below needs what
    // the person typed.
    const std::string text = dialog.text(editId);
    const Properties::TypedNumber::Reading typed = Properties::TypedNumber::read(
        Properties::TypedNumber::Type::Whole, {static_cast<double>(lowest), static_cast<double>(highest)}, label, text);
    // The bounds came from ints and a double holds every 32-bit int exactly, so the cast back
    // loses nothing.
    if (typed.value)
        return static_cast<int>(*typed.value);
    // "750ms" once gave 750 and "abc" a padding of 0. The box shows the
    // value in use again; the program's text raises no change.
    dialog.setText(editId, std::to_string(kept));
    // An emptied box is one being typed afresh: nothing to tell.
    if (!text.empty())
        platform::ui::messageBox(
            platform::ui::MessageRequest(label, typed.refusal + ".", platform::ui::MessageIcon::Warning));
    return std::nullopt;
}

EventViewPrefs::EventViewPrefs(View& view) : PropertyPage(makeTemplate()), m_view(view)
{
    dialog().onClick(kTooltipsEnabledBoxId, [this] { onTooltipsEnabledClicked(); });
    // The handlers run long after this constructor returns. Capturing this reference by reference
    // reaches the view's own preferences, not a local copy, so that object must stay in place
    // while the page lives.
    ViewPreferences& prefs = m_view.preferences();
    dialog().onEditChange(kTooltipDelayEditId, [this, &prefs] {
        onEditChanged(kTooltipDelayEditId, kTooltipDelayLabel, prefs.tooltipDelay, kMinimumDelayMs,
                      ViewPreferences::kMostDelayMs);
    });
    dialog().onEditChange(kTooltipDurationEditId, [this, &prefs] {
        onEditChanged(kTooltipDurationEditId, kTooltipDurationLabel, prefs.tooltipDuration, kMinimumDelayMs,
                      ViewPreferences::kMostDelayMs);
    });
    dialog().onEditChange(kHoldDelayEditId, [this, &prefs] {
        onEditChanged(kHoldDelayEditId, kHoldDelayLabel, prefs.holdDelay, kMinimumDelayMs,
                      ViewPreferences::kMostDelayMs);
    });
    dialog().onEditChange(kTooltipPaddingEditId, [this, &prefs] {
        onEditChanged(kTooltipPaddingEditId, kTooltipPaddingLabel, prefs.tooltipPadding, kMinimumPadding,
                      ViewPreferences::kMostTooltipPadding);
    });
}

// Leaves the hold delay alone, since the tool-tip switch does not govern it; onSetActive fills
// that box.
void EventViewPrefs::refresh()
{
    const ViewPreferences& prefs = m_view.preferences();
    platform::ui::TemplateDialog& d = dialog();
    d.setChecked(kTooltipsEnabledBoxId, prefs.tooltipsEnabled);
    d.setText(kTooltipDelayEditId, std::to_string(prefs.tooltipDelay));
    d.setText(kTooltipDurationEditId, std::to_string(prefs.tooltipDuration));
    d.setText(kTooltipPaddingEditId, std::to_string(prefs.tooltipPadding));
    // With tool tips off, their three edits still show the stored values but cannot be changed.
    for (const int id : {kTooltipDelayEditId, kTooltipDurationEditId, kTooltipPaddingEditId})
        d.setEnabled(id, prefs.tooltipsEnabled);
}

bool EventViewPrefs::onSetActive()
{
    PropertyPage::onSetActive();
    refresh();
    dialog().setText(kHoldDelayEditId, std::to_string(m_view.preferences().holdDelay));
    dialog().setText(kTooltipPaddingEditId, std::to_string(m_view.preferences().tooltipPadding));
    return true;
}

void EventViewPrefs::onTooltipsEnabledClicked()
{
    // Stored before refresh, which reads the switch back from the preferences to decide whether
    // the edits are enabled.
    m_view.preferences().tooltipsEnabled = dialog().isChecked(kTooltipsEnabledBoxId);
    refresh();
}

// The field is passed by value as the number to restore and is assigned only on success, so a
// refusal leaves it unchanged.
void EventViewPrefs::onEditChanged(int editId, const char* label, int& field, int minimum, int most)
{
    // Within the bounds the file's reader keeps too.
    if (const std::optional<int> value = typedWhole(dialog(), editId, label, minimum, most, field))
        field = *value;
}

} // namespace MultiTrackView
