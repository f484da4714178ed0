#include "app/dialogs/RangeDialog.h"

#include "app/controls/ProgramIcons.h"
#include "app/controls/SpinButtonView.h"
#include "platform/ui/ChildWindow.h"

#include <algorithm>
#include <climits>
#include <memory>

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
             {DialogControlKind::Label, kDialogIdStatic, "Start:", {16, 21, 24, 8}},
             {DialogControlKind::Edit, RangeDialog::kStartEditId, "", {44, 19, 54, 12}},
             {DialogControlKind::Window, RangeDialog::kStartSpinId, "", {98, 19, 10, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "End:", {16, 37, 24, 8}},
             {DialogControlKind::Edit, RangeDialog::kEndEditId, "", {44, 35, 54, 12}},
             {DialogControlKind::Window, RangeDialog::kEndSpinId, "", {98, 35, 10, 12}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {7, 61, 50, 14}, true},
             {DialogControlKind::Button, kDialogIdCancel, "Cancel", {67, 61, 50, 14}}}};
}

// A spin button made in the dialog's window, reporting to the dialog.
class RangeSpinWindow : public platform::ui::DialogWindowControl {
public:
    RangeSpinWindow(platform::ui::Widget& parent, int controlId, SpinButtonModel& model)
        : m_view(parent, controlId, model)
    {
    }
    platform::ui::Widget& widget() override { return m_view.window(); }

private:
    SpinButtonView m_view;
};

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
    m_useLimits = useLimits;
}

int RangeDialog::DoModal()
{
    return m_dialog.run();
}

void RangeDialog::OnInitDialog()
{
    ProgramIcons().applyTo(m_dialog);
    m_dialog.setNumber(kStartEditId, m_initialStart);
    m_dialog.setNumber(kEndEditId, m_initialEnd);
}

void RangeDialog::OnOK()
{
    const int start = m_dialog.number(kStartEditId);
    const int end = m_dialog.number(kEndEditId);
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
    if (controlId == kStartSpinId) {
        long long v = start + delta;
        if (v >= end)
            v = end - 1;
        m_dialog.setNumber(kStartEditId, m_useLimits ? withinRangeLimits(v, m_startLower, m_startUpper)
                                                     : withinRangeLimits(v, INT_MIN, INT_MAX));
    } else if (controlId == kEndSpinId) {
        long long v = end + delta;
        if (v <= start)
            v = start + 1;
        m_dialog.setNumber(kEndEditId, m_useLimits ? withinRangeLimits(v, m_endLower, m_endUpper)
                                                   : withinRangeLimits(v, INT_MIN, INT_MAX));
    }
}

platform::ui::Image RangeDialog::render()
{
    OnInitDialog();
    return m_dialog.render();
}
