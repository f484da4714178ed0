/*
 * Keeps a figure type as a tree of segments joined at numbered handles, edits it and moves it to
 * and from bytes. The segment list is the real data; the vertex list, with each handle's outgoing
 * segments and its incoming one, is derived from it and rebuilt after a load or a deletion. For N
 * segments there are N + 1 handles, 0 being the root. Loading fills a separate object and checks
 * structure and then values before it replaces the current one.
 */
#include "tarnock/TFigureType.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/EndOfBytes.h"
#include "tarnock/StoredNumbers.h"

#include <stdexcept>

using platform::os::ByteReader;
using platform::os::ByteWriter;

// The root handle exists even before the first segment, so there is one vertex more than there are
// segments from the start.
TFigureType::TFigureType()
    : m_vertices(1)
{
}

// Changes the count and both lists together. Shrinking drops entries from the end, so callers
// first move whatever must survive, and the links between segments and vertices are left to them.
void TFigureType::SetSegmentCount(int count)
{
    if (count < 0 || count > kMaxSegments)
        throw std::length_error("a figure type holds 0 to 255 segments");
    m_segmentCount = static_cast<std::uint8_t>(count);
    m_segments.resize(static_cast<std::size_t>(count));
    m_vertices.resize(static_cast<std::size_t>(count) + 1);
}

// Each Children list comes out in ascending segment order. For segments 0 to 1, 1 to 2 and 1 to 3,
// handle 1 gets Incoming 0 and children 1 and 2.
void TFigureType::BuildVertices()
{
    for (auto& vertex : m_vertices) {
        vertex.Children.clear();
        vertex.ChildCount = 0;
    }
    m_vertices[0].Incoming = -1;
    for (std::size_t j = 0; j < m_segments.size(); ++j) {
        const TSegment& segment = m_segments[j];
        // Out-of-range handles only occur in records refused by
        // StructureProblem; skipping them keeps this safe to call anyway.
        if (segment.Parent < m_vertices.size()) {
            auto& parent = m_vertices[segment.Parent];
            parent.Children.push_back(static_cast<std::uint8_t>(j));
            parent.ChildCount = static_cast<std::uint8_t>(parent.Children.size());
        }
        if (segment.Child < m_vertices.size())
            m_vertices[segment.Child].Incoming = static_cast<std::int16_t>(j);
    }
}

void TFigureType::AddSegment(int parent, std::uint8_t kind, bool isStatic, double angle, float thickness, float length)
{
    int n = m_segmentCount;
    if (n >= kMaxSegments)
        throw std::length_error("you cannot add any more figure segments");
    // Handles run from 0 to n, so n itself is a valid start. A new segment thus starts at a handle
    // that exists already, which keeps the order StructureProblem asks for.
    if (parent < 0 || parent > n)
        throw std::invalid_argument("AddSegment: the figure type has no handle " + std::to_string(parent));
    SetSegmentCount(n + 1);
    // The references are taken after the resize, which may move the elements. With n = 2 and
    // parent 1, segment 2 runs from handle 1 to the new handle 3.
    TSegment& segment = m_segments[static_cast<std::size_t>(n)];
    segment.Parent = static_cast<std::uint8_t>(parent);
    segment.Child = static_cast<std::uint8_t>(n + 1);
    segment.Length = length;
    segment.DefaultAngle = angle;
    segment.Thickness = thickness;
    segment.Kind = kind;
    segment.Static = isStatic ? 1 : 0;
    TVertexStruct& handle = m_vertices[static_cast<std::size_t>(n) + 1];
    handle.Children.clear();
    handle.ChildCount = 0;
    handle.Incoming = static_cast<std::int16_t>(n);
    TVertexStruct& from = m_vertices[static_cast<std::size_t>(parent)];
    from.Children.push_back(static_cast<std::uint8_t>(n));
    from.ChildCount = static_cast<std::uint8_t>(from.Children.size());
}

bool TFigureType::DeleteSegment(int s)
{
    if (s < 0 || s >= m_segmentCount || m_segmentCount <= 1)
        return false;
    // Only a segment with nothing hanging from its end can go; otherwise its children would start
    // at a handle that no longer exists.
    const int h = m_segments[static_cast<std::size_t>(s)].Child;
    if (!m_vertices[static_cast<std::size_t>(h)].Children.empty())
        return false;
    const int last = m_segmentCount;
    if (h != last) {
        // The last handle takes over the freed number.
        m_vertices[static_cast<std::size_t>(h)] = m_vertices[static_cast<std::size_t>(last)];
        // Handle numbers must stay without gaps. With ends 1, 2 and 3, deleting the segment that
        // ends at 2 turns handle 3 into 2 wherever it is used, and the vertex list can then lose
        // its last entry.
        for (auto& segment : m_segments) {
            if (segment.Parent == last)
                segment.Parent = static_cast<std::uint8_t>(h);
            if (segment.Child == last)
                segment.Child = static_cast<std::uint8_t>(h);
        }
    }
    m_segments.erase(m_segments.begin() + s);
    SetSegmentCount(m_segmentCount - 1);
    // Segments after s have moved down by one index, so all the stored segment indices in the
    // vertices are out of date.
    BuildVertices();
    return true;
}

// Each record takes 24 bytes including the zero padding, after one count byte, so three segments
// make 73 bytes. The vertices are not written, since LoadFromStream rebuilds them.
void TFigureType::SaveToStream(ByteWriter& out) const
{
    out.writeU8(m_segmentCount);
    for (const TSegment& segment : m_segments) {
        out.writeU8(segment.Parent);
        out.writeU8(segment.Child);
        out.writeZeros(2);
        out.writeF32(segment.Length);
        out.writeF64(segment.DefaultAngle);
        out.writeF32(segment.Thickness);
        out.writeU8(segment.Kind);
        out.writeU8(segment.Static);
        out.writeZeros(2);
    }
}

void TFigureType::LoadFromStream(ByteReader& in)
{
    TFigureType loaded;
    int count = in.readU8();
    // Checked before anything is sized or read, so a count larger than the data allows fails at
    // once.
    if (static_cast<std::size_t>(count) * TSegment::kStoredSize > in.remaining())
        throw platform::os::EndOfBytes();
    loaded.SetSegmentCount(count);
    for (TSegment& segment : loaded.m_segments) {
        segment.Parent = in.readU8();
        segment.Child = in.readU8();
        in.readBytes(2);
        segment.Length = in.readF32();
        segment.DefaultAngle = in.readF64();
        segment.Thickness = in.readF32();
        segment.Kind = in.readU8();
        segment.Static = in.readU8();
        in.readBytes(2);
    }
    // The count and the handle numbers are untrusted until this passes; BuildVertices and the
    // replacement of this object come only after both checks.
    if (auto problem = loaded.StructureProblem())
        throw std::runtime_error(*problem);
    if (auto problem = loaded.ValueProblem())
        throw std::runtime_error(*problem);
    loaded.BuildVertices();
    *this = std::move(loaded);
}

// Walks the segments in the order they are laid out, each needing a start that is already placed
// and an end that is not. The order 0 to 2, 2 to 1 passes, while 1 to 2, 0 to 1 fails at segment
// 0. What passes is a tree in which every handle but the root has exactly one incoming segment.
std::optional<std::string> TFigureType::StructureProblem() const
{
    const int n = m_segmentCount;
    if (n == 0)
        return "the figure type has no segments";
    // placed[h]: handle h has a position once the segments before j are laid.
    std::vector<bool> placed(static_cast<std::size_t>(n) + 1, false);
    placed[0] = true;
    for (int j = 0; j < n; ++j) {
        const TSegment& segment = m_segments[static_cast<std::size_t>(j)];
        const std::string which = "segment " + std::to_string(j);
        // The range tests come first because the handle numbers index placed further down.
        if (segment.Parent > n)
            return which + " starts at handle " + std::to_string(segment.Parent) + ", which the type does not have";
        if (segment.Child == 0 || segment.Child > n)
            return which + " ends at handle " + std::to_string(segment.Child) + ", which is not a valid end handle";
        if (!placed[segment.Parent])
            return which + " starts at handle " + std::to_string(segment.Parent) + " before any earlier segment ends there";
        if (placed[segment.Child])
            return which + " ends at handle " + std::to_string(segment.Child) + ", which another segment already ends at";
        placed[segment.Child] = true;
    }
    return std::nullopt;
}

// Returns the first problem found, naming the segment. Length and thickness have limits, with 0
// allowed; the angle is passed without a range.
std::optional<std::string> TFigureType::ValueProblem() const
{
    for (std::size_t j = 0; j < m_segments.size(); ++j) {
        const TSegment& segment = m_segments[j];
        const std::string of = " of segment " + std::to_string(j);
        if (auto problem = StoredNumberProblem("the length" + of, segment.Length, 0.0, kMaxStoredPixels))
            return problem;
        if (auto problem = StoredNumberProblem("the default angle" + of, segment.DefaultAngle))
            return problem;
        if (auto problem = StoredNumberProblem("the thickness" + of, segment.Thickness, 0.0, TSegment::kMaxThickness))
            return problem;
    }
    return std::nullopt;
}
