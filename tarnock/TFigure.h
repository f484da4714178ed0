#pragma once

#include "Geometry.h"

#include <cstdint>
#include <vector>

class ByteReader;
class ByteWriter;
class FigureTypeTable;
class TFigureType;

// A posed instance of a figure type inside one frame. It refers to its type
// by table index only, so every operation that needs the segments takes the
// table; a figure whose lists no longer match its type is refused
// (std::logic_error) rather than read out of bounds.
class TFigure {
public:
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
    void SaveToStream(ByteWriter& out) const;
    // Reads a figure record of a type already in `types` and places the
    // handles from the stored root. Throws EndOfDataError when the bytes end
    // early and std::runtime_error for a type index the table does not hold
    // (entry 0, the builder's working type, is never stored in a frame); the
    // figure is unchanged then.
    void LoadFromStream(const FigureTypeTable& types, ByteReader& in);

    bool operator==(const TFigure&) const = default;
};
