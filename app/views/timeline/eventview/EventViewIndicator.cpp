/*
 * Edits the view's line and channel settings in place, with no copy to apply or cancel. The
 * template names each control by id, the constructor ties those ids to handlers that write the
 * preferences, and onSetActive loads the controls from the preferences whenever the page is
 * activated. List positions are stored directly as style values, so the order of the list items is
 * part of the contract.
 */
#include "app/views/timeline/eventview/EventViewIndicator.h"

#include "app/views/timeline/eventview/EventViewPrefs.h"
#include "app/views/timeline/View.h"

#include <climits>
#include <optional>
#include <string>

namespace MultiTrackView {

namespace {

using platform::ui::DialogControlKind;
using platform::ui::kDialogIdStatic;

// Wide enough for the labels to read whole in the sheet's font; their
// controls start further right.
constexpr int kIndicatorLabelWidth = 36;

} // namespace

// Static because the constructor passes the result to the base class before the page itself
// exists.
platform::ui::DialogTemplate EventViewIndicator::makeTemplate()
{
    platform::ui::DialogTemplate result{kTemplateId, "Indicator", 185, 202, {}};
    auto& c = result.controls;
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Line", {7, 7, 171, 75}});
    c.push_back({DialogControlKind::CheckBox, kLineEnabledBoxId, "Enabled", {18, 19, 46, 10}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, std::string(kLineWidthLabel) + ":",
                 {18, 34, kIndicatorLabelWidth, 14}});
    // The label ends at 18 + 36 = 54, which leaves a gap of 5 before the edit at 59.
    c.push_back({DialogControlKind::Edit, kLineWidthEditId, "", {59, 34, 54, 14}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Style:", {18, 57, kIndicatorLabelWidth, 12}});
    c.push_back({DialogControlKind::DropDownList, kLineStyleListId, "", {59, 57, 54, 78}});
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Channel Display", {7, 92, 171, 35}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Style:", {18, 107, kIndicatorLabelWidth, 12}});
    c.push_back({DialogControlKind::DropDownList, kChannelStyleListId, "", {59, 107, 54, 65}});
    return result;
}

EventViewIndicator::EventViewIndicator(View& view) : PropertyPage(makeTemplate()), m_view(view)
{
    platform::ui::TemplateDialog& d = dialog();
    // The handlers capture this and reach the preferences through m_view, so the view must outlive
    // the page.
    d.onClick(kLineEnabledBoxId, [this] { m_view.preferences().lineEnabled = dialog().isChecked(kLineEnabledBoxId); });
    // A width of 0 or less draws the one-pixel pen; one wider than the
    // file's reader keeps is refused as it is.
    d.onEditChange(kLineWidthEditId, [this] {
        // A reference to the live setting: it is both the value typedWhole puts back after a
        // refusal and the target of an accepted number. INT_MIN leaves the lower end open, so -3
        // is stored as typed.
        int& width = m_view.preferences().lineWidth;
        if (const std::optional<int> typed = EventViewPrefs::typedWhole(
                dialog(), kLineWidthEditId, kLineWidthLabel, INT_MIN, ViewPreferences::kMostLineWidth, width))
            width = *typed;
    });
    d.onSelectionChange(kLineStyleListId,
                        [this] { m_view.preferences().lineStyle = dialog().selection(kLineStyleListId); });
    d.onSelectionChange(kChannelStyleListId, [this] {
        m_view.preferences().channelStyle = dialog().selection(kChannelStyleListId);
        m_view.invalidate();
    });
}

bool EventViewIndicator::onSetActive()
{
    PropertyPage::onSetActive();
    const ViewPreferences& prefs = m_view.preferences();
    platform::ui::TemplateDialog& d = dialog();
    // Items go in before the selection, which is a position among them. Their order must follow
    // the style constants in ViewPreferences.
    d.setItems(kLineStyleListId, {"Solid", "Dashed", "Dotted"});
    d.setSelection(kLineStyleListId, prefs.lineStyle);
    d.setItems(kChannelStyleListId, {"Block", "Single Line", "Invisible"});
    d.setSelection(kChannelStyleListId, prefs.channelStyle);
    d.setChecked(kLineEnabledBoxId, prefs.lineEnabled);
    d.setText(kLineWidthEditId, std::to_string(prefs.lineWidth));
    return true;
}

} // namespace MultiTrackView
