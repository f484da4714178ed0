#pragma once

#include <string_view>

namespace QXData {

// One row of the table of timeline event kinds: how an event of a kind code
// is saved, created and shown in the property grid. The display name and
// kind key are the entries of the shared event name tables.
struct EventKind {
    // An event over one frame keeps end = start + 1.
    enum class Frames { One, Range };
    // Animation events keep their current priority.
    static constexpr int kKeepsPriority = -1;

    int code = 0;
    std::string_view className;
    std::string_view xmlElement;
    Frames frames = Frames::One;
    int defaultPriority = 0;
    std::string_view schemaSymbol;

    // The row of a kind code; null for codes without a class (1, 10 and
    // codes outside the table).
    static const EventKind* find(int code);
    // "frameNumber" for one-frame kinds, "startFrameNumber" for range kinds.
    std::string_view startFrameSymbol() const;
    // "endFrameNumber" for range kinds; one-frame kinds answer
    // "frameNumber" here too.
    std::string_view endFrameSymbol() const;
    // The entries of the shared name tables; empty outside them.
    static std::string_view displayName(int code);
    static std::string_view kindKey(int code);
};

} // namespace QXData
