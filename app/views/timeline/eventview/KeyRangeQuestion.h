#pragma once

#include <optional>

namespace MultiTrackView {

// Asks the person for a range of frames, both ends limited to 0..upper. The
// timeline sits below the dialogs, so the program installs the dialog that
// answers; with none installed nothing is asked and nothing is answered.
class KeyRangeQuestion {
public:
    struct Range {
        int start = 0;
        int end = 0;
        constexpr bool operator==(const Range&) const = default;
    };

    virtual ~KeyRangeQuestion() = default;
    // The range chosen, its start never after its end, or nothing when the
    // person cancels.
    virtual std::optional<Range> askRange(const Range& initial, int upper) = 0;

    // The question the event tracks use; null for none. Not owned.
    static KeyRangeQuestion* installed();
    // Returns the question installed before.
    static KeyRangeQuestion* install(KeyRangeQuestion* question);
};

} // namespace MultiTrackView
