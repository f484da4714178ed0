/*
 * Keeps the figure types and their names in two parallel vectors, where one index addresses both.
 * The constructor sets up the first two entries, Add appends through AppendStored after checking
 * the limit and cutting the name, and RemoveUserTypes shrinks back to those two.
 */
#include "tarnock/FigureTypeTable.h"

#include <numbers>

void CreateStickmanType(TFigureType& type)
{
    constexpr double kPi = std::numbers::pi;
    constexpr float kThickness = 7.0f;
    // Starts from an empty type, so nothing of the caller's earlier contents survives.
    type = TFigureType();
    type.SetSegmentCount(1);
    TSegment& body = type.Segment(0);
    body.Parent = 0;
    body.Child = 1;
    body.Length = 60.0f;
    body.DefaultAngle = 3 * kPi / 2;
    body.Thickness = kThickness;
    body.Kind = SegmentLine;
    body.Static = 0;
    type.BuildVertices();
    type.AddSegment(1, SegmentCircle, false, 3 * kPi / 2, kThickness, 36.0f); // head
    // From here on the angles come in pairs that add up to π, such as 3π/4 and π/4, which makes
    // the two limbs of a pair mirror images about the vertical.
    type.AddSegment(1, SegmentLine, false, 3 * kPi / 4, kThickness, 40.0f);
    type.AddSegment(1, SegmentLine, false, kPi / 4, kThickness, 40.0f);
    type.AddSegment(3, SegmentLine, false, 2 * kPi / 3, kThickness, 40.0f);
    type.AddSegment(4, SegmentLine, false, kPi / 3, kThickness, 40.0f);
    type.AddSegment(0, SegmentLine, false, 5 * kPi / 8, kThickness, 50.0f);
    type.AddSegment(0, SegmentLine, false, 3 * kPi / 8, kThickness, 50.0f);
    type.AddSegment(7, SegmentLine, false, 5 * kPi / 8, kThickness, 50.0f);
    type.AddSegment(8, SegmentLine, false, 3 * kPi / 8, kThickness, 50.0f);
}

FigureTypeTable::FigureTypeTable()
    : m_types(2), m_names{std::string(), std::string(kStickmanName)}
{
    CreateStickmanType(m_types[1]);
}

int FigureTypeTable::Add(const TFigureType& type, std::string_view name)
{
    // The last type accepted brings the count to 254, so the highest index returned is 253.
    if (Count() >= kMaxCount)
        throw FigureTypeTableFull();
    AppendStored(type, CutAtCharacterBoundary(name, kMaxNameBytes));
    return Count() - 1;
}

void FigureTypeTable::AppendStored(const TFigureType& type, std::string name)
{
    // Both vectors must grow together, or names would no longer match their types.
    m_types.push_back(type);
    m_names.push_back(std::move(name));
}

int FigureTypeTable::IndexOfName(std::string_view name) const
{
    // Skips entry 0, whose empty name would otherwise match an empty search. Among equal names the
    // lowest index wins.
    for (std::size_t i = 1; i < m_names.size(); ++i)
        if (m_names[i] == name)
            return static_cast<int>(i);
    return -1;
}

void FigureTypeTable::RemoveUserTypes()
{
    m_types.resize(2);
    m_names.resize(2);
}

std::string CutAtCharacterBoundary(std::string_view name, std::size_t maxBytes)
{
    if (name.size() <= maxBytes)
        return std::string(name);
    // The index of the first byte to be dropped; it exists because the name is longer than
    // maxBytes here.
    std::size_t end = maxBytes;
    auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80; };
    // Step back over continuation bytes (10xxxxxx) to the start of the
    // character that would be split, and cut before it. A sequence is at most
    // four bytes; text that is not UTF-8 is cut at the byte limit.
    while (end > 0 && maxBytes - end < 3 && continuation(end))
        --end;
    // Still on a continuation byte after at most three steps back, so this is not UTF-8. For valid
    // text such as 61 C3 A9 with a limit of 2, the loop steps from A9 to C3 and only 61 is kept.
    if (continuation(end))
        end = maxBytes;
    return std::string(name.substr(0, end));
}
