/*
 * Answers the timeline's range question with a fresh modal dialog for each call, keeping both
 * frames between 0 and the given upper frame.
 */
#include "app/dialogs/RangeDialogKeyRangeQuestion.h"

#include "app/dialogs/RangeDialog.h"
#include "platform/ui/dialogs/DialogTemplate.h"

std::optional<MultiTrackView::KeyRangeQuestion::Range> RangeDialogKeyRangeQuestion::askRange(const Range& initial,
                                                                                             int upper)
{
    RangeDialog dialog(initial.start, initial.end);
    dialog.setStartLimits(0, upper);
    dialog.setEndLimits(0, upper);
    dialog.setUseLimits(true);
    // Anything but OK gives no range, so the dialog's default results of 0 are not mistaken for an
    // answer.
    if (dialog.DoModal() != platform::ui::kDialogIdOk)
        return std::nullopt;
    return Range{dialog.getResultStart(), dialog.getResultEnd()};
}
