#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::os {
class ByteReader;
class ByteWriter;
} // namespace platform::os

// Segment kinds; any other stored value is kept and simply not drawn.
enum : std::uint8_t { SegmentLine = 0, SegmentCircle = 1 };

// One segment of a figure type. Its 24-byte stored layout is part of both
// file formats (see SaveToStream).
struct TSegment {
    std::uint8_t Parent = 0;    // handle the segment starts from
    std::uint8_t Child = 0;     // handle at the segment's end
    float Length = 0.0f;        // pixels at scale 1
    double DefaultAngle = 0.0;  // angle a new figure of this type starts with
    float Thickness = 0.0f;     // pen width at scale 1; 0 makes it invisible
    std::uint8_t Kind = SegmentLine;
    std::uint8_t Static = 0;    // 1: keeps its angle relative to its parent chain

    static constexpr std::size_t kStoredSize = 24;
    // The builder's thickness control ends here.
    static constexpr int kMaxThickness = 100;
    bool operator==(const TSegment&) const = default;
};

// One per handle, derived from the segments and never stored.
struct TVertexStruct {
    std::uint8_t ChildCount = 0;
    std::vector<std::uint8_t> Children; // segments starting here, ascending
    std::int16_t Incoming = -1;         // segment ending here; -1 for the root
    bool operator==(const TVertexStruct&) const = default;
};

// A segment skeleton: N segments and N + 1 handles, handle 0 the root. Every
// handle but the root ends exactly one segment, and every segment starts at
// the root or at the end of an earlier segment, so all handle positions follow
// from the root in one pass in segment order.
class TFigureType {
public:
    static constexpr int kMaxSegments = 255;

    TFigureType();

    std::uint8_t SegmentCount() const { return m_segmentCount; }
    const std::vector<TSegment>& Segments() const { return m_segments; }
    std::vector<TSegment>& Segments() { return m_segments; }
    const TSegment& Segment(int index) const { return m_segments.at(static_cast<std::size_t>(index)); }
    TSegment& Segment(int index) { return m_segments.at(static_cast<std::size_t>(index)); }
    const std::vector<TVertexStruct>& Vertices() const { return m_vertices; }
    const TVertexStruct& Vertex(int handle) const { return m_vertices.at(static_cast<std::size_t>(handle)); }

    void Assign(const TFigureType& source) { *this = source; }
    void SetSegmentCount(int count);
    void BuildVertices();
    // Appends a segment from `parent` to a new handle. Throws
    // std::length_error at 255 segments and std::invalid_argument for a
    // handle the type does not have.
    void AddSegment(int parent, std::uint8_t kind, bool isStatic, double angle, float thickness, float length);
    // Removes a segment whose end handle carries nothing; false (and no
    // change) for the only segment or when the end handle has children.
    bool DeleteSegment(int segment);

    // The segment count byte followed by the raw segment records.
    void SaveToStream(platform::os::ByteWriter& out) const;
    // Reads a record and rebuilds the vertices. Throws platform::os::EndOfBytes when
    // the bytes end early and std::runtime_error for a record whose handles
    // do not form a usable skeleton or whose numbers no edit can make; the
    // type is unchanged then.
    void LoadFromStream(platform::os::ByteReader& in);

    // Why the segments do not form a usable skeleton, or nothing when they do.
    std::optional<std::string> StructureProblem() const;
    // Why a segment's numbers cannot be drawn (a length, angle or thickness
    // that is not finite, a negative or far too long length, a thickness
    // beyond the builder's control), or nothing when they can.
    std::optional<std::string> ValueProblem() const;

    bool operator==(const TFigureType&) const = default;

private:
    std::uint8_t m_segmentCount = 0;
    std::vector<TVertexStruct> m_vertices;
    std::vector<TSegment> m_segments;
};
