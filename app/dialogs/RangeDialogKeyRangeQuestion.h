#pragma once

#include "app/views/timeline/eventview/KeyRangeQuestion.h"

// The timeline's range question answered by the "Range" dialog, with both
// fields limited to 0..upper.
class RangeDialogKeyRangeQuestion : public MultiTrackView::KeyRangeQuestion {
public:
    std::optional<Range> askRange(const Range& initial, int upper) override;
};
