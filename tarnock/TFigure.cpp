/*
 * Poses, stores, draws and hit-tests a figure whose segments are defined by a type in a
 * FigureTypeTable. Its pose is the root, kept in Handles[0], with the scale and one angle per
 * segment; the other handles are derived from these by stepping from parent to child.
 * SetFigureType and LoadFromStream size the arrays to fit the type, and the other methods that
 * take the table check that fit through Type before they index anything.
 */
#include "tarnock/TFigure.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/EndOfBytes.h"
#include "platform/ui/Canvas.h"
#include "tarnock/FigureTypeTable.h"
#include "tarnock/StoredNumbers.h"

#include <algorithm>
#include <numbers>
#include <stdexcept>
#include <string>

using platform::os::ByteReader;
using platform::os::ByteWriter;
using platform::ui::Canvas;
using platform::ui::Color;

const TFigureType& TFigure::Type(const FigureTypeTable& types) const
{
    if (FigureType >= types.Count())
        throw std::logic_error("figure refers to figure type " + std::to_string(FigureType) + ", which the table does not hold");
    const TFigureType& type = types[FigureType];
    const std::size_t n = type.SegmentCount();
    // There is one handle more than segments because the root belongs to none: 10 segments need 10
    // angles and 11 handles.
    if (Handles.size() != n + 1 || Angles.size() != n)
        throw std::logic_error("figure does not match the segments of figure type " + std::to_string(FigureType));
    return type;
}

void TFigure::SetFigureType(const FigureTypeTable& types, int index)
{
    if (index < 0 || index >= types.Count())
        throw std::out_of_range("no figure type " + std::to_string(index));
    const TFigureType& type = types[index];
    FigureType = static_cast<std::uint8_t>(index);
    Handles.assign(static_cast<std::size_t>(type.SegmentCount()) + 1, TFloatPoint{});
    Angles.resize(type.SegmentCount());
    for (std::size_t i = 0; i < Angles.size(); ++i)
        Angles[i] = type.Segments()[i].DefaultAngle;
    // Must come after both arrays are resized, since PlaceHandles checks them against the type.
    // The root goes to the origin, while scale and colour stay as they were.
    PlaceHandles(types, TFloatPoint{0.0f, 0.0f});
}

void TFigure::PlaceHandles(const FigureTypeTable& types, TFloatPoint root)
{
    const TFigureType& type = Type(types);
    Handles[0] = root;
    for (std::size_t i = 0; i < Angles.size(); ++i) {
        const TSegment& segment = type.Segments()[i];
        // Reads the parent's handle after it has been moved, so one pass is enough only while the
        // type lists parents before children.
        Handles[segment.Child] = CalcPos(Handles[segment.Parent], segment.Length * Scale, Angles[i]);
    }
}

void TFigure::SetScale(const FigureTypeTable& types, float scale)
{
    // Checked before the scale is stored, so a mismatch throws with the figure unchanged.
    Type(types);
    Scale = scale;
    PlaceHandles(types, Handles[0]);
}

void TFigure::RotateSegment(const FigureTypeTable& types, int s, double delta)
{
    const TFigureType& type = Type(types);
    if (s < 0 || s >= type.SegmentCount())
        throw std::out_of_range("no segment " + std::to_string(s));
    // Parents come before children, so one depth-first walk in children
    // order turns the whole subtree rigidly.
    std::vector<int> pending{s};
    while (!pending.empty()) {
        int current = pending.back();
        pending.pop_back();
        const TSegment& segment = type.Segments()[static_cast<std::size_t>(current)];
        // Angles are absolute, not relative to the parent, so each descendant needs the same
        // delta: with 0.2 added, a parent at 1.0 and a child at 1.5 become 1.2 and 1.7 and still
        // differ by 0.5.
        Angles[static_cast<std::size_t>(current)] += delta;
        Handles[segment.Child] = CalcPos(Handles[segment.Parent], segment.Length * Scale, Angles[static_cast<std::size_t>(current)]);
        const auto& children = type.Vertex(segment.Child).Children;
        // Pushed in reverse so that the first child is popped first.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}

// Moving all handles by the same amount leaves the angles valid, so no type table is needed.
void TFigure::Offset(float dx, float dy)
{
    for (TFloatPoint& handle : Handles) {
        handle.x += dx;
        handle.y += dy;
    }
}

void TFigure::Flip(const FigureTypeTable& types)
{
    constexpr double kPi = std::numbers::pi;
    Type(types);
    // The two branches differ by a full turn and so give the same direction; the choice keeps
    // angles from 0 up to 2π within 0 to 2π. For example π/4 becomes 3π/4, and 3π/2 stays 3π/2.
    for (double& a : Angles)
        a = a < kPi ? kPi - a : 3 * kPi - a;
    PlaceHandles(types, Handles[0]);
}

void TFigure::SaveToStream(ByteWriter& out) const
{
    out.writeU8(FigureType);
    out.writeF32(Scale);
    out.writeI32(Colour);
    for (double angle : Angles)
        out.writeF64(angle);
    // Only the root is stored, because loading recomputes the other handles from the angles.
    const TFloatPoint root = Handles.empty() ? TFloatPoint{} : Handles[0];
    out.writeF32(root.x);
    out.writeF32(root.y);
}

void TFigure::LoadFromStream(const FigureTypeTable& types, ByteReader& in)
{
    // Everything is read into a separate figure and moved over at the end, so an exception leaves
    // this one as it was.
    TFigure loaded;
    int index = in.readU8();
    if (index < 1 || index >= types.Count())
        throw std::runtime_error("a figure refers to figure type " + std::to_string(index) + ", which the file does not hold");
    loaded.Scale = in.readF32();
    loaded.Colour = in.readI32();
    const std::size_t n = types[index].SegmentCount();
    // Checks that the angles and the 8 bytes of the root are there before memory is set aside; 12
    // segments need 104 bytes.
    if (n * 8 + 8 > in.remaining())
        throw platform::os::EndOfBytes();
    loaded.FigureType = static_cast<std::uint8_t>(index);
    loaded.Angles.resize(n);
    for (double& angle : loaded.Angles)
        angle = in.readF64();
    TFloatPoint root;
    root.x = in.readF32();
    root.y = in.readF32();
    loaded.Handles.assign(n + 1, TFloatPoint{});
    loaded.Handles[0] = root;
    // Runs before PlaceHandles so that no handle is computed from a refused number.
    if (auto problem = loaded.ValueProblem())
        throw std::runtime_error(*problem);
    loaded.PlaceHandles(types, root);
    *this = std::move(loaded);
}

// BuildProjectContent applies the same test before saving, so the limits for writing and reading
// cannot drift apart. Angles need only be finite, while a scale of exactly 0 passes.
std::optional<std::string> TFigure::ValueProblem() const
{
    if (auto problem = StoredNumberProblem("the scale", Scale, 0.0, kMaxScale))
        return problem;
    for (std::size_t i = 0; i < Angles.size(); ++i)
        if (auto problem = StoredNumberProblem("the angle of segment " + std::to_string(i), Angles[i]))
            return problem;
    // Without handles SaveToStream writes a root of 0, 0, so there is nothing more to test.
    if (Handles.empty())
        return std::nullopt;
    if (auto problem = StoredNumberProblem("the root's x", Handles[0].x, -kMaxStoredPixels, kMaxStoredPixels))
        return problem;
    return StoredNumberProblem("the root's y", Handles[0].y, -kMaxStoredPixels, kMaxStoredPixels);
}

// Drawing and hit-testing.

namespace {

// The line has no length, so the size of the dot comes from the pen width, which the caller sets
// first.
void Dot(Canvas& canvas, TFloatPoint p)
{
    const int x = RoundToInt(p.x);
    const int y = RoundToInt(p.y);
    canvas.moveTo(x, y);
    canvas.lineTo(x, y);
}

// Pen width of the root handle: scale × 10 held within [4, 10].
float RootHandleSize(float scale)
{
    return std::clamp(scale * 10.0f, 4.0f, 10.0f);
}

bool Inside(TFloatPoint centre, float half, int x, int y)
{
    // The edges do not count: with a centre of 10 and a half of 2, x hits at 9 to 11 and misses at
    // 8 and 12.
    return centre.x - half < x && x < centre.x + half && centre.y - half < y && y < centre.y + half;
}

} // namespace

// Sets the pen's width but not its colour, which the caller must have set, as Draw does.
void TFigure::DrawSegment(const FigureTypeTable& types, int i, Canvas& canvas, float zoom) const
{
    const TFigureType& type = Type(types);
    const TSegment& segment = type.Segment(i);
    if (segment.Thickness == 0)
        return;
    canvas.setPenWidth(RoundToInt(static_cast<double>(segment.Thickness) * Scale * zoom));
    TFloatPoint start = Handles[segment.Parent];
    TFloatPoint end = Handles[segment.Child];
    if (zoom != 1.0f) {
        start = {start.x * zoom, start.y * zoom};
        end = {end.x * zoom, end.y * zoom};
    }
    if (segment.Kind == SegmentLine) {
        canvas.moveTo(RoundToInt(start.x), RoundToInt(start.y));
        canvas.lineTo(RoundToInt(end.x), RoundToInt(end.y));
    } else if (segment.Kind == SegmentCircle) {
        const float d = zoom * segment.Length * Scale;
        if (d >= 1.0f) {
            // The segment is the circle's diameter, centred between its two handles. For x from 10
            // to 30, sx is 40 and d is 20, so the ellipse spans 10 to 30.
            const double sx = static_cast<double>(start.x) + end.x;
            const double sy = static_cast<double>(start.y) + end.y;
            canvas.ellipse(RoundToInt((sx - d) / 2), RoundToInt((sy - d) / 2), RoundToInt((sx + d) / 2),
                           RoundToInt((sy + d) / 2));
        } else {
            Dot(canvas, start);
        }
    }
}

void TFigure::Draw(const FigureTypeTable& types, Canvas& canvas, float zoom) const
{
    const TFigureType& type = Type(types);
    canvas.setPenColor(Color::fromBgr(static_cast<std::uint32_t>(Colour)));
    for (int i = 0; i < type.SegmentCount(); ++i)
        DrawSegment(types, i, canvas, zoom);
}

void TFigure::DrawHandles(const FigureTypeTable& types, Canvas& canvas, std::int32_t handleColour,
                          std::int32_t rootColour) const
{
    const TFigureType& type = Type(types);
    canvas.setPenColor(Color::fromBgr(static_cast<std::uint32_t>(rootColour)));
    canvas.setPenWidth(RoundToInt(RootHandleSize(Scale)));
    Dot(canvas, Handles[0]);
    canvas.setPenColor(Color::fromBgr(static_cast<std::uint32_t>(handleColour)));
    for (int s = type.SegmentCount() - 1; s >= 0; --s) {
        const TSegment& segment = type.Segment(s);
        if (segment.Static)
            continue;
        const float w = std::clamp(segment.Thickness * Scale * 1.6f, 4.0f, 10.0f);
        canvas.setPenWidth(RoundToInt(w));
        Dot(canvas, Handles[segment.Child]);
    }
}

std::int16_t TFigure::HandleAtPoint(const FigureTypeTable& types, int x, int y) const
{
    const TFigureType& type = Type(types);
    for (int s = type.SegmentCount() - 1; s >= 0; --s) {
        const TSegment& segment = type.Segment(s);
        if (segment.Static)
            continue;
        // Half of the width DrawHandles uses, limits included, so the area that reacts matches the
        // dot: thickness 4 at scale 1 draws 6.4 wide and tests 3.2 to each side.
        const float half = std::clamp(segment.Thickness * Scale * 0.8f, 2.0f, 5.0f);
        if (Inside(Handles[segment.Child], half, x, y))
            return static_cast<std::int16_t>(s);
    }
    // Tested last, so a segment's handle lying over the root is picked first.
    if (Inside(Handles[0], RootHandleSize(Scale) * 0.5f, x, y))
        return kHitRoot;
    return kHitNothing;
}
