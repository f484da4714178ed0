/*
 * Keeps a stickman as ten jointed segments and poses, resizes, hit-tests, drags and stores it.
 * Lengths and angles decide the shape; the points follow from them outward from the hip, so a
 * changed length or angle means placing the dependent segments again. Drag acts on the handle
 * number in HoldState, in the numbering HitHandle returns, and moves a whole figure from the
 * points Anchor copied. Read throws on a record that ValueProblem rejects.
 */
#include "tarnock/lite/TStickman.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "tarnock/Geometry.h"
#include "tarnock/StoredNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

using platform::os::ByteReader;
using platform::os::ByteWriter;

namespace tarnocklite {

namespace {

constexpr double kPi = std::numbers::pi;

// Points of damaged or extreme records never overflow.
std::int32_t AddClamped(std::int64_t a, std::int64_t b)
{
    // The 64-bit sum cannot wrap before it is pinned to the 32-bit range: 2147483640 + 40 gives
    // 2147483647.
    const std::int64_t sum = a + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The point each segment starts at: -1 the hip, else the end of that segment.
constexpr std::array<int, kSegmentCount> kStartOf = {8, 0, 8, 2, -1, 4, -1, 6, -1, 8};

// Each upper limb's lower limb is the next index, which Drag relies on.
bool IsUpperLimb(int j) { return j == 0 || j == 2 || j == 4 || j == 6; }

} // namespace

const std::array<std::int32_t, kSegmentCount> kBaseLengths = {40, 40, 40, 40, 50, 50, 50, 50, 60, 36};
// A positive sine adds to y, so 3 * kPi / 2 points towards smaller y: body and head rise from the
// hip while arms and legs start out downwards.
const std::array<double, kSegmentCount> kFirstAngles = {kPi / 4,      kPi / 3,      3 * kPi / 4, 2 * kPi / 3, 3 * kPi / 8,
                                                      3 * kPi / 8, 5 * kPi / 8, 5 * kPi / 8, 3 * kPi / 2, 3 * kPi / 2};
// The body comes before the head and arms that start at its end, and each upper limb before its
// lower one.
const std::array<int, kSegmentCount> kPlacingOrder = {8, 9, 0, 1, 2, 3, 4, 5, 6, 7};

// Folds the angle into one quadrant and puts the signs back, so whole-number cutting works on
// magnitudes and mirrored limbs stay symmetrical. Length 60 at 3 * kPi / 2 ends 60 above the
// start. The last return also takes angles below 0 or past a full turn, which Drag can produce by
// adding a turn to a limb; its formula holds for them too, because sine and cosine repeat.
TPoint CalcPos(TPoint start, std::int32_t length, double a)
{
    const double d = length;
    auto term = [](double v) { return static_cast<std::int64_t>(TruncToInt(v)); };
    if (a >= 0 && a < kPi / 2)
        return {AddClamped(start.x, term(d * std::cos(a))), AddClamped(start.y, term(d * std::sin(a)))};
    if (a >= kPi / 2 && a < kPi)
        return {AddClamped(start.x, -term(d * std::cos(kPi - a))), AddClamped(start.y, term(d * std::sin(kPi - a)))};
    if (a >= kPi && a < 3 * kPi / 2)
        return {AddClamped(start.x, -term(d * std::cos(a - kPi))), AddClamped(start.y, -term(d * std::sin(a - kPi)))};
    return {AddClamped(start.x, term(d * std::cos(2 * kPi - a))), AddClamped(start.y, -term(d * std::sin(2 * kPi - a)))};
}

// Floats hold whole coordinates exactly up to 16777216; larger ones are rounded before the angle
// is measured.
double CalcAngle(TPoint from, TPoint to)
{
    return ::CalcAngle(TFloatPoint{static_cast<float>(from.x), static_cast<float>(from.y)},
                       TFloatPoint{static_cast<float>(to.x), static_cast<float>(to.y)});
}

void TStickman::Place(TPoint hip)
{
    HoldState = kHoldNothing;
    HandleHalfSize = 5;
    PenWidth = 7;
    Size = kDefaultSize;
    Lengths = kBaseLengths;
    Angles = kFirstAngles;
    // The hip must be set before recomputing, which takes every other point from it.
    Starts[kBodySegment] = hip;
    RecomputeFromHip();
}

void TStickman::RecomputeFromHip()
{
    const TPoint hip = Starts[kBodySegment];
    for (int i : kPlacingOrder) {
        // Reads an end computed earlier in this same loop, so the placing order matters.
        Starts[i] = kStartOf[i] < 0 ? hip : Ends[kStartOf[i]];
        Ends[i] = CalcPos(Starts[i], Lengths[i], Angles[i]);
    }
}

void TStickman::MoveHipTo(TPoint hip)
{
    // The offset is taken before the loop, which overwrites the hip it is measured from. Shifting
    // the points leaves lengths and angles untouched.
    const std::int64_t dx = static_cast<std::int64_t>(hip.x) - Starts[kBodySegment].x;
    const std::int64_t dy = static_cast<std::int64_t>(hip.y) - Starts[kBodySegment].y;
    for (int i = 0; i < kSegmentCount; ++i) {
        Starts[i] = {AddClamped(Starts[i].x, dx), AddClamped(Starts[i].y, dy)};
        Ends[i] = {AddClamped(Ends[i].x, dx), AddClamped(Ends[i].y, dy)};
    }
}

void TStickman::Resize(int position)
{
    position = std::clamp(position, 0, 100);
    Size = static_cast<std::uint8_t>(position);
    // The bar runs backwards: position 50 gives the base size, 0 doubles it and 100 shrinks every
    // length to 0. At 25, a is 75, so a length of 40 becomes 60, the handle half-size 7 and the
    // pen 10. Multiplying before dividing keeps the precision whole-number division would lose.
    const int a = 100 - position;
    for (int i = 0; i < kSegmentCount; ++i)
        Lengths[i] = kBaseLengths[i] * a / 50;
    RecomputeFromHip();
    // At least 1, so the handles can still be hit at the smallest size.
    HandleHalfSize = static_cast<std::uint8_t>(std::max(1, a * 5 / 50));
    PenWidth = static_cast<std::uint8_t>(a * 7 / 50);
}

TPoint TStickman::BodyMiddle() const
{
    const TPoint hip = Starts[kBodySegment];
    const TPoint neck = Ends[kBodySegment];
    return {static_cast<std::int32_t>((static_cast<std::int64_t>(hip.x) + neck.x) / 2),
            static_cast<std::int32_t>((static_cast<std::int64_t>(hip.y) + neck.y) / 2)};
}

// Returns the segment whose end is under the point, kHoldWhole for the middle of the body, or -1.
// The hit area is a square with its edges included, 11 pixels wide for a half-size of 5. Where
// handles overlap the lowest segment wins, and the middle is tried last.
int TStickman::HitHandle(TPoint p) const
{
    auto near = [&](TPoint h) {
        return std::llabs(static_cast<long long>(p.x) - h.x) <= HandleHalfSize &&
               std::llabs(static_cast<long long>(p.y) - h.y) <= HandleHalfSize;
    };
    for (int j = 0; j < kSegmentCount; ++j)
        if (near(Ends[j]))
            return j;
    return near(BodyMiddle()) ? kHoldWhole : -1;
}

DragAnchor TStickman::Anchor(TPoint press) const
{
    return DragAnchor{press, Starts, Ends};
}

void TStickman::Drag(TPoint pointer, const DragAnchor& anchor)
{
    const int j = HoldState;
    if (j == kHoldWhole) {
        // Measured from the press, not from the last move, so repeated calls add up no error and a
        // point pinned at the range limit comes back when the pointer does.
        const std::int64_t dx = static_cast<std::int64_t>(pointer.x) - anchor.Press.x;
        const std::int64_t dy = static_cast<std::int64_t>(pointer.y) - anchor.Press.y;
        for (int i = 0; i < kSegmentCount; ++i) {
            Starts[i] = {AddClamped(anchor.Starts[i].x, dx), AddClamped(anchor.Starts[i].y, dy)};
            Ends[i] = {AddClamped(anchor.Ends[i].x, dx), AddClamped(anchor.Ends[i].y, dy)};
        }
        return;
    }
    if (j >= kSegmentCount)
        return; // nothing held (or a hold state no press can set)
    // The segment only turns towards the pointer; its length stays, so the handle may end short of
    // the pointer or beyond it.
    const double angle = CalcAngle(Starts[j], pointer);
    // The turn is kept so that attached segments can make it too and the joints hold their bend:
    // an upper arm going from kPi / 4 to kPi / 2 takes its lower arm from kPi / 3 to 7 * kPi / 12.
    const double d = angle - Angles[j];
    Angles[j] = angle;
    Ends[j] = CalcPos(Starts[j], Lengths[j], Angles[j]);
    if (j == kBodySegment) {
        // The head and both arms turn with the body; the legs stay.
        for (int i : {0, 1, 2, 3, 9})
            Angles[i] += d;
        // Upper arms go before lower ones, whose starts are the ends just computed.
        for (int i : {9, 0, 1, 2, 3}) {
            Starts[i] = Ends[kStartOf[i]];
            Ends[i] = CalcPos(Starts[i], Lengths[i], Angles[i]);
        }
    } else if (IsUpperLimb(j)) {
        // The lower limb turns with the upper one.
        const int next = j + 1;
        Starts[next] = Ends[j];
        Angles[next] += d;
        Ends[next] = CalcPos(Starts[next], Lengths[next], Angles[next]);
    }
}

// A record is always 288 bytes: 80 of angles, 40 of lengths, 160 of points, four single bytes and
// four zeros. Read must take the fields in this same order.
void TStickman::Write(ByteWriter& out) const
{
    for (double a : Angles)
        out.writeF64(a);
    for (std::int32_t l : Lengths)
        out.writeI32(l);
    for (TPoint p : Starts) {
        out.writeI32(p.x);
        out.writeI32(p.y);
    }
    for (TPoint p : Ends) {
        out.writeI32(p.x);
        out.writeI32(p.y);
    }
    out.writeU8(HoldState);
    out.writeU8(Size);
    out.writeU8(HandleHalfSize);
    out.writeU8(PenWidth);
    out.writeZeros(4);
}

TStickman TStickman::Read(ByteReader& in)
{
    TStickman s;
    for (double& a : s.Angles)
        a = in.readF64();
    for (std::int32_t& l : s.Lengths)
        l = in.readI32();
    for (TPoint& p : s.Starts)
        p = {in.readI32(), in.readI32()};
    for (TPoint& p : s.Ends)
        p = {in.readI32(), in.readI32()};
    s.HoldState = in.readU8();
    s.Size = in.readU8();
    s.HandleHalfSize = in.readU8();
    s.PenWidth = in.readU8();
    // The padding is consumed so that whatever follows starts at the right place.
    in.readBytes(4);
    if (auto problem = s.ValueProblem())
        throw std::runtime_error(*problem);
    return s;
}

// Returns the first problem found, segment by segment, or nothing when all angles, lengths and
// points pass.
std::optional<std::string> TStickman::ValueProblem() const
{
    for (int i = 0; i < kSegmentCount; ++i) {
        const std::string of = " of segment " + std::to_string(i);
        if (auto problem = StoredNumberProblem("the angle" + of, Angles[i]))
            return problem;
        if (auto problem = StoredNumberProblem("the length" + of, Lengths[i], 0, kLargestSizeFactor * kBaseLengths[i]))
            return problem;
        for (const auto& [point, which] : {std::pair{Starts[i], "the start"}, std::pair{Ends[i], "the end"}}) {
            if (auto problem = StoredNumberProblem(which + of + "'s x", point.x, -kMaxStoredPixels, kMaxStoredPixels))
                return problem;
            if (auto problem = StoredNumberProblem(which + of + "'s y", point.y, -kMaxStoredPixels, kMaxStoredPixels))
                return problem;
        }
    }
    return std::nullopt;
}

bool TStickmanFrame::operator==(const TStickmanFrame& other) const
{
    if (Count != other.Count)
        return false;
    // Only slots in use count; leftovers beyond Count do not make frames differ. The kSlots bound
    // keeps an oversized Count inside the array.
    for (int i = 0; i < Count && i < kSlots; ++i)
        if (!(Stickmen[i] == other.Stickmen[i]))
            return false;
    return true;
}

// The lowest slot wins where stickmen overlap; slot and handle are written only on a hit.
bool TStickmanFrame::HitTest(TPoint p, int& slot, int& handle) const
{
    for (int i = 0; i < Count && i < kSlots; ++i) {
        const int h = Stickmen[i].HitHandle(p);
        if (h >= 0) {
            slot = i;
            handle = h;
            return true;
        }
    }
    return false;
}

} // namespace tarnocklite
