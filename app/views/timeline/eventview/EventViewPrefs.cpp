#include "app/views/timeline/eventview/EventViewPrefs.h"

#include "app/views/timeline/View.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <string>

namespace MultiTrackView {

namespace {

using platform::ui::DialogControlKind;
using platform::ui::kDialogIdStatic;

// Delays must be positive; the padding may be 0.
constexpr int kMinimumDelayMs = 1;
constexpr int kMinimumPadding = 0;
// The labels are wide enough to read whole in the sheet's font; their
// edits stand right of them and end where the template has them end.
constexpr int kToolTipLabelWidth = 70;
constexpr int kToolTipEditLeft = 89;
constexpr int kToolTipEditWidth = 71;

} // namespace

platform::ui::DialogTemplate EventViewPrefs::makeTemplate()
{
    platform::ui::DialogTemplate result{kTemplateId, "Event View", 185, 146, {}};
    auto& c = result.controls;
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Tool Tips", {7, 7, 171, 89}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Delay(ms):", {17, 23, kToolTipLabelWidth, 12}});
    c.push_back({DialogControlKind::Edit, kTooltipDelayEditId, "", {kToolTipEditLeft, 23, kToolTipEditWidth, 12}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Show(ms):", {17, 39, kToolTipLabelWidth, 12}});
    c.push_back({DialogControlKind::Edit, kTooltipDurationEditId, "", {kToolTipEditLeft, 39, kToolTipEditWidth, 12}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Padding:", {17, 55, kToolTipLabelWidth, 12}});
    c.push_back({DialogControlKind::Edit, kTooltipPaddingEditId, "", {kToolTipEditLeft, 55, kToolTipEditWidth, 12}});
    c.push_back({DialogControlKind::CheckBox, kTooltipsEnabledBoxId, "Enabled", {17, 71, 61, 10}});
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Selection", {7, 103, 171, 36}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Select/Move(ms):", {17, 116, kToolTipLabelWidth, 12}});
    c.push_back({DialogControlKind::Edit, kHoldDelayEditId, "", {kToolTipEditLeft, 116, kToolTipEditWidth, 12}});
    return result;
}

int EventViewPrefs::leadingInteger(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

EventViewPrefs::EventViewPrefs(View& view) : PropertyPage(makeTemplate()), m_view(view)
{
    dialog().onClick(kTooltipsEnabledBoxId, [this] { onTooltipsEnabledClicked(); });
    ViewPreferences& prefs = m_view.preferences();
    dialog().onEditChange(kTooltipDelayEditId,
                          [this, &prefs] { onEditChanged(kTooltipDelayEditId, prefs.tooltipDelay, kMinimumDelayMs, ViewPreferences::kMostDelayMs); });
    dialog().onEditChange(kTooltipDurationEditId, [this, &prefs] {
        onEditChanged(kTooltipDurationEditId, prefs.tooltipDuration, kMinimumDelayMs,
                      ViewPreferences::kMostDelayMs);
    });
    dialog().onEditChange(kHoldDelayEditId,
                          [this, &prefs] { onEditChanged(kHoldDelayEditId, prefs.holdDelay, kMinimumDelayMs, ViewPreferences::kMostDelayMs); });
    dialog().onEditChange(kTooltipPaddingEditId, [this, &prefs] {
        onEditChanged(kTooltipPaddingEditId, prefs.tooltipPadding, kMinimumPadding,
                      ViewPreferences::kMostTooltipPadding);
    });
}

void EventViewPrefs::refresh()
{
    const ViewPreferences& prefs = m_view.preferences();
    platform::ui::TemplateDialog& d = dialog();
    d.setChecked(kTooltipsEnabledBoxId, prefs.tooltipsEnabled);
    d.setText(kTooltipDelayEditId, std::to_string(prefs.tooltipDelay));
    d.setText(kTooltipDurationEditId, std::to_string(prefs.tooltipDuration));
    d.setText(kTooltipPaddingEditId, std::to_string(prefs.tooltipPadding));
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
    m_view.preferences().tooltipsEnabled = dialog().isChecked(kTooltipsEnabledBoxId);
    refresh();
}

void EventViewPrefs::onEditChanged(int editId, int& field, int minimum, int most)
{
    // Outside the bounds the file's reader keeps too, the field shows the
    // value kept.
    const int value = leadingInteger(dialog().text(editId));
    if (value < minimum || value > most)
        dialog().setText(editId, std::to_string(field));
    else
        field = value;
}

} // namespace MultiTrackView
