#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::os {
class ByteReader;
class ByteWriter;
} // namespace platform::os

namespace tarnocklite {

struct TPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const TPoint&) const = default;
};

// The end of a segment of `length` pixels from `start` in the direction
// `angle`, each term truncated toward zero; evaluated by quadrant.
TPoint CalcPos(TPoint start, std::int32_t length, double angle);
// The direction from `from` to `to`, in [0, 2π); identical points give π.
double CalcAngle(TPoint from, TPoint to);

inline constexpr int kSegmentCount = 10;
inline constexpr int kBodySegment = 8; // from the hip (the root) to the neck
inline constexpr int kHeadSegment = 9;
inline constexpr std::uint8_t kHoldNothing = 255;
inline constexpr std::uint8_t kHoldWhole = 10;
inline constexpr std::uint8_t kDefaultSize = 50;

// Base lengths and first angles of the segments, and the order in which the
// points are computed from the hip.
extern const std::array<std::int32_t, kSegmentCount> kBaseLengths;
extern const std::array<double, kSegmentCount> kFirstAngles;
extern const std::array<int, kSegmentCount> kPlacingOrder;
// The size bar at its top doubles every base length; no edit makes a
// segment longer.
inline constexpr int kLargestSizeFactor = 2;

// Where a press started a whole-stickman drag: the press point and every
// point of the stickman at that moment.
struct DragAnchor {
    TPoint Press;
    std::array<TPoint, kSegmentCount> Starts;
    std::array<TPoint, kSegmentCount> Ends;
};

// One stickman: a fixed record of 288 bytes, stored byte for byte.
struct TStickman {
    static constexpr std::size_t kRecordSize = 288;

    std::array<double, kSegmentCount> Angles{};
    std::array<std::int32_t, kSegmentCount> Lengths{};
    std::array<TPoint, kSegmentCount> Starts{};
    std::array<TPoint, kSegmentCount> Ends{};
    std::uint8_t HoldState = kHoldNothing;
    std::uint8_t Size = kDefaultSize;
    std::uint8_t HandleHalfSize = 5;
    std::uint8_t PenWidth = 7;

    bool operator==(const TStickman&) const = default;

    // A new stickman of base size with its hip at `hip`.
    void Place(TPoint hip);
    // Every start and end from the hip in the placing order, from the
    // lengths and angles.
    void RecomputeFromHip();
    // Moves every point so that the hip lies at `hip`.
    void MoveHipTo(TPoint hip);
    // The size bar at `position` (0 twice the base size, 50 the base size,
    // 100 collapsed): lengths, points, handle half-size and pen width.
    void Resize(int position);

    TPoint BodyMiddle() const;
    // The handle under `p`: 0 to 9 an end handle, 10 the body middle, -1
    // none. End handles are tried first; borders count as hits.
    int HitHandle(TPoint p) const;
    DragAnchor Anchor(TPoint press) const;
    // Moves what the hold state holds toward `pointer`.
    void Drag(TPoint pointer, const DragAnchor& anchor);

    void Write(platform::os::ByteWriter& out) const;
    // Throws platform::os::EndOfBytes when the bytes end early and
    // std::runtime_error for a record whose numbers no edit can make.
    static TStickman Read(platform::os::ByteReader& in);
    // Why the record cannot be drawn or posed (an angle that is not finite,
    // a length beyond the size bar's range, a point far off any picture), or
    // nothing when it can.
    std::optional<std::string> ValueProblem() const;
};

// One frame: ten stickman slots and the number in use.
struct TStickmanFrame {
    static constexpr int kSlots = 10;
    std::array<TStickman, kSlots> Stickmen{};
    std::uint8_t Count = 0;

    bool operator==(const TStickmanFrame& other) const;

    // The first stickman in slot order with a handle under `p`, and that
    // handle; false when none is hit.
    bool HitTest(TPoint p, int& slot, int& handle) const;
};

} // namespace tarnocklite
