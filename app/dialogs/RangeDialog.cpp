/*
 * Asks for two frames, typed or stepped with spin buttons, and returns them in ascending order.
 * The spin buttons are child windows made on the dialog's request; they call back into spinUp()
 * and spinDown(), which both end in stepBy(). Typed text is checked only on OK, one box after the
 * other, and the results are written once both pass. The limits act on both paths, but only while
 * they are switched on, so they should be set before the dialog runs.
 */
#include "app/dialogs/RangeDialog.h"

#include "app/controls/ProgramIcons.h"
#include "app/controls/SpinButtonView.h"
#include "base/expr/properties/TypedNumber.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/ChildWindow.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace {

platform::ui::DialogTemplate rangeDialogTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::kDialogIdCancel;
    using platform::ui::kDialogIdOk;
    using platform::ui::kDialogIdStatic;
    // Each spin button directly after its edit: the order of the Tab key.
    return {RangeDialog::kTemplateId,
            "Range",
            124,
            82,
            {{DialogControlKind::GroupBox, kDialogIdStatic, "Choose Range:", {7, 7, 110, 48}},
             {DialogControlKind::Label, kDialogIdStatic, std::string(RangeDialog::kStartLabel) + ":", {16, 21, 24, 8}},
             {DialogControlKind::Edit, RangeDialog::kStartEditId, "", {44, 19, 54, 12}},
             {DialogControlKind::Window, RangeDialog::kStartSpinId, "", {98, 19, 10, 12}},
             {DialogControlKind::Label, kDialogIdStatic, std::string(RangeDialog::kEndLabel) + ":", {16, 37, 24, 8}},
             {DialogControlKind::Edit, RangeDialog::kEndEditId, "", {44, 35, 54, 12}},
             {DialogControlKind::Window, RangeDialog::kEndSpinId, "", {98, 35, 10, 12}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {7, 61, 50, 14}, true},
             {DialogControlKind::Button, kDialogIdCancel, "Cancel", {67, 61, 50, 14}}}};
}

// A spin button made in the dialog's window, reporting to the dialog.
class RangeSpinWindow : public platform::ui::DialogWindowControl {
public:
    // The view gets the dialog as its model and the control id, by which stepBy() tells the two
    // buttons apart.
    RangeSpinWindow(platform::ui::Widget& parent, int controlId, SpinButtonModel& model)
        : m_view(parent, controlId, model)
    {
    }
    platform::ui::Widget& widget() override { return m_view.window(); }

private:
    SpinButtonView m_view;
};

// Clamps to the lower limit first and the upper one second, so the upper limit wins should the two
// be reversed. With limits 0 and 100, -1 gives 0 and 101 gives 100.
int withinRangeLimits(long long value, int lower, int upper)
{
    if (value < lower)
        value = lower;
    if (value > upper)
        value = upper;
    return static_cast<int>(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

} // namespace

RangeDialog::RangeDialog(int start, int end)
    : m_dialog(rangeDialogTemplate()), m_initialStart(start), m_initialEnd(end)
{
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
    // The id is captured by value because the callback runs after the loop variable is gone. Both
    // windows report to this object, which must therefore outlive them and stay at its address.
    for (const int spin : {kStartSpinId, kEndSpinId})
        m_dialog.onCreateWindow(spin, [this, spin](platform::ui::Widget& parent) {
            return std::make_unique<RangeSpinWindow>(parent, spin, *this);
        });
}

void RangeDialog::setStartLimits(int lower, int upper)
{
    m_startLower = lower;
    m_startUpper = upper;
}

void RangeDialog::setEndLimits(int lower, int upper)
{
    m_endLower = lower;
    m_endUpper = upper;
}

void RangeDialog::setUseLimits(bool useLimits)
{
    // Affects both the check on OK and the spin steps. While it is off, the stored limits are
    // ignored and the range of int applies.
    m_useLimits = useLimits;
}

int RangeDialog::DoModal()
{
    return m_dialog.run();
}

void RangeDialog::OnInitDialog()
{
    ProgramIcons().applyTo(m_dialog);
    // The edits start from the constructor's frames as given; limits are not applied at this
    // point.
    m_dialog.setNumber(kStartEditId, m_initialStart);
    m_dialog.setNumber(kEndEditId, m_initialEnd);
}

std::optional<int> RangeDialog::typedFrame(int editId, const char* label, int lower, int upper, int kept)
{
    // The bounds never exceed those of int, so an accepted value fits the cast below.
    const Properties::TypedNumber::Range range =
        m_useLimits ? Properties::TypedNumber::Range{static_cast<double>(lower), static_cast<double>(upper)}
                    : Properties::TypedNumber::Range{static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)};
    const Properties::TypedNumber::Reading typed =
        Properties::TypedNumber::read(Properties::TypedNumber::Type::Whole, range, label, m_dialog.text(editId));
    if (typed.value)
        return static_cast<int>(*typed.value);
    // The box shows the frame it was opened with again before the person
    // reads why.
    m_dialog.setNumber(editId, kept);
    platform::ui::messageBox({m_dialog.title(), typed.refusal + ".", platform::ui::MessageIcon::Warning});
    return std::nullopt;
}

void RangeDialog::OnOK()
{
    // A box that holds no frame of its range is refused and the dialog
    // stays open: "frame" once came back as frame 0.
    const std::optional<int> typedStart = typedFrame(kStartEditId, kStartLabel, m_startLower, m_startUpper, m_initialStart);
    // The end box is not read after a refused start, so the person gets one message at a time, and
    // the results keep their former values.
    if (!typedStart)
        return;
    const std::optional<int> typedEnd = typedFrame(kEndEditId, kEndLabel, m_endLower, m_endUpper, m_initialEnd);
    if (!typedEnd)
        return;
    const int start = *typedStart;
    const int end = *typedEnd;
    // Typed boxes may be in either order: 90 and 10 come back as start 10 and end 90. Equal frames
    // are accepted and give a range of one frame.
    m_resultStart = std::min(start, end);
    m_resultEnd = std::max(start, end);
    m_dialog.end(platform::ui::kDialogIdOk);
}

void RangeDialog::spinUp(int controlId)
{
    stepBy(controlId, 1);
}

void RangeDialog::spinDown(int controlId)
{
    stepBy(controlId, -1);
}

void RangeDialog::stepBy(int controlId, int delta)
{
    // Wide arithmetic: a step from the ends of int must not overflow.
    const long long start = m_dialog.number(kStartEditId);
    const long long end = m_dialog.number(kEndEditId);
    // Only the edit beside the pressed button changes; the other one is the fixed neighbour it
    // must not reach.
    if (controlId == kStartSpinId) {
        long long v = start + delta;
        // With start 10 and end 11, a step up reaches 11 and is put back to 10. If 50 was typed as
        // start with end 20, one step in either direction brings it to 19.
        if (v >= end)
            v = end - 1;
        // The limits are applied last and so take precedence over the distance to the end: with
        // both frames at 0 and a lower limit of 0, the wanted -1 is shown as 0.
        m_dialog.setNumber(kStartEditId, m_useLimits ? withinRangeLimits(v, m_startLower, m_startUpper)
                                                     : withinRangeLimits(v, INT_MIN, INT_MAX));
    } else if (controlId == kEndSpinId) {
        long long v = end + delta;
        // The mirror case: with start 10 and end 11, a step down reaches 10 and is put back to 11.
        if (v <= start)
            v = start + 1;
        m_dialog.setNumber(kEndEditId, m_useLimits ? withinRangeLimits(v, m_endLower, m_endUpper)
                                                   : withinRangeLimits(v, INT_MIN, INT_MAX));
    }
}

platform::ui::Image RangeDialog::render()
{
    // Fills the edits with the opening frames again, replacing anything typed or stepped since.
    OnInitDialog();
    return m_dialog.render();
}
