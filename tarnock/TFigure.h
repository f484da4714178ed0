#pragma once

#include "tarnock/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::os {
class ByteReader;
class ByteWriter;
} // namespace platform::os
class FigureTypeTable;
class TFigureType;

namespace platform::ui {
class Canvas;
}

// Handle colours of the animation editor (0x00BBGGRR) and the ghost colour.
constexpr std::int32_t kHandleRed = 0x0000FF;
constexpr std::int32_t kRootOrange = 0x0088FF;
constexpr std::int32_t kHandleBlue = 0xFF0000;
constexpr std::int32_t kGhostSilver = 0xC0C0C0;

// HandleAtPoint results besides a segment index.
constexpr std::int16_t kHitRoot = -1;
constexpr std::int16_t kHitNothing = -2;

// A posed instance of a figure type inside one frame. It refers to its type
// by table index only, so every operation that needs the segments takes the
// table; a figure whose lists no longer match its type is refused
// (std::logic_error) rather than read out of bounds.
class TFigure {
public:
    // The scale box reaches 100000 hundredths.
    static constexpr float kMaxScale = 1000.0f;

    std::uint8_t FigureType = 0;
    float Scale = 1.0f;               // lengths and pen widths are multiplied by it
    std::int32_t Colour = 0;          // 0x00BBGGRR
    std::vector<TFloatPoint> Handles; // N + 1, handle 0 the root
    std::vector<double> Angles;       // N absolute segment directions

    void Assign(const TFigure& source) { *this = source; }

    // The figure's type, after checking that the figure still fits it.
    const TFigureType& Type(const FigureTypeTable& types) const;

    // Takes the type's default pose with the root at (0, 0).
    void SetFigureType(const FigureTypeTable& types, int index);
    // Root := `root`; every other handle follows in segment order.
    void PlaceHandles(const FigureTypeTable& types, TFloatPoint root);
    // Stores the scale and re-places the handles; the root stays.
    void SetScale(const FigureTypeTable& types, float scale);
    // Turns segment `segment` and everything hanging from its end by `delta`
    // radians about the segment's start; lengths never change.
    void RotateSegment(const FigureTypeTable& types, int segment, double delta);
    void Offset(float dx, float dy);
    // Mirrors the figure about the vertical line through its root.
    void Flip(const FigureTypeTable& types);

    // Type index, scale, colour, the angles and the root; the other handles
    // are not stored.
    void SaveToStream(platform::os::ByteWriter& out) const;
    // Reads a figure record of a type already in `types` and places the
    // handles from the stored root. Throws platform::os::EndOfBytes when the bytes end
    // early and std::runtime_error for a type index the table does not hold
    // (entry 0, the builder's working type, is never stored in a frame); the
    // figure is unchanged then. A scale, angle or root that is not finite, a
    // scale beyond the scale box or a root far off any picture is refused the
    // same way.
    void LoadFromStream(const FigureTypeTable& types, platform::os::ByteReader& in);
    // Why the scale, the angles or the root cannot be drawn, or nothing when
    // they can.
    std::optional<std::string> ValueProblem() const;

    // Draws one segment with the pen colour already set: a line, or the
    // circle whose diameter is the segment (filled with the brush). Segments
    // of thickness 0 are invisible.
    void DrawSegment(const FigureTypeTable& types, int segment, platform::ui::Canvas& canvas, float zoom) const;
    // Every segment in index order, in the figure's colour.
    void Draw(const FigureTypeTable& types, platform::ui::Canvas& canvas, float zoom) const;
    // Dots on the root and on the end of every dynamic segment, at zoom 1.
    void DrawHandles(const FigureTypeTable& types, platform::ui::Canvas& canvas, std::int32_t handleColour,
                     std::int32_t rootColour) const;
    // The segment whose end handle lies under (x, y), later segments first;
    // HitRoot for the root handle, HitNothing otherwise. Static segments have
    // no handle, and a point on the border of a handle's box is no hit.
    std::int16_t HandleAtPoint(const FigureTypeTable& types, int x, int y) const;

    bool operator==(const TFigure&) const = default;
};
