/*
 * Checks the skeleton behind a figure, a tree of numbered handles joined by segments and rooted at
 * handle 0, and the table that holds such skeletons by name. Segments are the stored data; the
 * vertices, which note for each handle the segment that arrives and those that leave, are worked
 * out from them. Code that fills in segments by hand therefore calls BuildVertices before using
 * the links, while AddSegment and DeleteSegment keep both in step. Refused edits and loads must
 * leave the type unchanged.
 */
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "tarnock/FigureTypeTable.h"
#include "tarnock/TFigureType.h"

#include <gtest/gtest.h>

#include <numbers>

using platform::os::ByteReader;
using platform::os::ByteWriter;

namespace {

// The result lists the numbers of the segments that start at the handle, not the handles they lead
// to.
std::vector<std::uint8_t> Children(const TFigureType& type, int handle)
{
    return type.Vertex(handle).Children;
}

// A chain 0 -> 1 -> 2 plus a branch 0 -> 3, all built with AddSegment.
TFigureType SmallType()
{
    TFigureType type;
    type.SetSegmentCount(1);
    type.Segment(0) = TSegment{0, 1, 10.0f, 0.0, 2.0f, SegmentLine, 0};
    type.BuildVertices();
    // AddSegment takes the thickness before the length, the reverse of their order in TSegment:
    // this call gives thickness 3 and length 20. The end handle is not passed, because the new
    // segment takes the next free number, here 2.
    type.AddSegment(1, SegmentLine, false, std::numbers::pi / 2, 3.0f, 20.0f);
    type.AddSegment(0, SegmentCircle, true, std::numbers::pi, 4.0f, 30.0f);
    return type;
}

} // namespace

TEST(FigureType, NewTypeIsEmptyWithOneVertex)
{
    TFigureType type;
    EXPECT_EQ(type.SegmentCount(), 0);
    EXPECT_EQ(type.Vertices().size(), 1u);
    EXPECT_TRUE(type.StructureProblem().has_value());
}

TEST(FigureType, AddSegmentAppendsHandleAndLinksVertices)
{
    TFigureType type = SmallType();
    ASSERT_EQ(type.SegmentCount(), 3);
    EXPECT_EQ(type.Segment(1), (TSegment{1, 2, 20.0f, std::numbers::pi / 2, 3.0f, SegmentLine, 0}));
    EXPECT_EQ(type.Segment(2), (TSegment{0, 3, 30.0f, std::numbers::pi, 4.0f, SegmentCircle, 1}));
    EXPECT_EQ(Children(type, 0), (std::vector<std::uint8_t>{0, 2}));
    EXPECT_EQ(Children(type, 1), (std::vector<std::uint8_t>{1}));
    // No segment ends at the root, which is marked by -1.
    EXPECT_EQ(type.Vertex(0).Incoming, -1);
    EXPECT_EQ(type.Vertex(2).Incoming, 1);
    EXPECT_EQ(type.Vertex(3).Incoming, 2);
    EXPECT_EQ(type.Vertex(3).ChildCount, 0);
    EXPECT_EQ(type.Vertex(0).ChildCount, 2);

    // Links added one segment at a time must agree with those worked out afresh from the finished
    // segment list.
    TFigureType rebuilt = type;
    rebuilt.BuildVertices();
    EXPECT_EQ(rebuilt, type);
    EXPECT_FALSE(type.StructureProblem());
}

TEST(FigureType, AddSegmentRefusesBadHandleAndFullType)
{
    TFigureType type = SmallType();
    EXPECT_THROW(type.AddSegment(4, SegmentLine, false, 0, 1, 1), std::invalid_argument);
    EXPECT_THROW(type.AddSegment(-1, SegmentLine, false, 0, 1, 1), std::invalid_argument);
    EXPECT_EQ(type.SegmentCount(), 3);
    // A type with n segments has handles 0 to n, so the segment count is also the number of the
    // last handle and each new segment extends the chain. At 255 segments the last handle is 255,
    // the highest number that fits the one-byte handle fields.
    while (type.SegmentCount() < TFigureType::kMaxSegments)
        type.AddSegment(type.SegmentCount(), SegmentLine, false, 0, 1, 1);
    EXPECT_THROW(type.AddSegment(0, SegmentLine, false, 0, 1, 1), std::length_error);
    EXPECT_EQ(type.SegmentCount(), 255);
    EXPECT_FALSE(type.StructureProblem());
}

TEST(FigureType, DeleteSegmentRefusalsLeaveTypeUnchanged)
{
    TFigureType one;
    one.SetSegmentCount(1);
    one.Segment(0) = TSegment{0, 1, 5.0f, 0.0, 1.0f, SegmentLine, 0};
    one.BuildVertices();
    TFigureType copy = one;
    // The only segment cannot be deleted, since a type without segments does not count as a usable
    // structure.
    EXPECT_FALSE(one.DeleteSegment(0));
    EXPECT_EQ(one, copy);

    TFigureType type = SmallType();
    copy = type;
    EXPECT_FALSE(type.DeleteSegment(0)); // handle 1 carries segment 1
    EXPECT_FALSE(type.DeleteSegment(3)); // no such segment
    EXPECT_EQ(type, copy);
}

TEST(FigureType, DeletingMiddleSegmentMovesLastHandleIntoFreedSlot)
{
    // 0 -> 1 (seg 0), 0 -> 2 (seg 1), 1 -> 3 (seg 2): deleting segment 1 frees
    // handle 2, which the last handle 3 takes over.
    TFigureType type;
    type.SetSegmentCount(1);
    type.Segment(0) = TSegment{0, 1, 10.0f, 0.0, 1.0f, SegmentLine, 0};
    type.BuildVertices();
    type.AddSegment(0, SegmentLine, false, std::numbers::pi / 2, 1.0f, 20.0f);
    type.AddSegment(1, SegmentCircle, false, std::numbers::pi, 2.0f, 30.0f);

    ASSERT_TRUE(type.DeleteSegment(1));
    ASSERT_EQ(type.SegmentCount(), 2);
    EXPECT_EQ(type.Segment(0), (TSegment{0, 1, 10.0f, 0.0, 1.0f, SegmentLine, 0}));
    // Two renumberings meet here. Old segment 2 moves down to place 1 because the list closes up,
    // and its end handle changes from 3 to 2 because the handles must stay numbered without gaps.
    // Its length, angle, thickness and kind travel with it.
    EXPECT_EQ(type.Segment(1), (TSegment{1, 2, 30.0f, std::numbers::pi, 2.0f, SegmentCircle, 0}));
    EXPECT_EQ(type.Vertices().size(), 3u);
    EXPECT_EQ(type.Vertex(2).Incoming, 1);
    EXPECT_EQ(Children(type, 1), (std::vector<std::uint8_t>{1}));
    EXPECT_FALSE(type.StructureProblem());

    // Deleting the segment that ends at the last handle renumbers nothing.
    ASSERT_TRUE(type.DeleteSegment(1));
    EXPECT_EQ(type.SegmentCount(), 1);
    EXPECT_EQ(type.Segment(0), (TSegment{0, 1, 10.0f, 0.0, 1.0f, SegmentLine, 0}));
}

TEST(FigureType, StreamRecordIsByteExact)
{
    TFigureType type;
    type.SetSegmentCount(1);
    type.Segment(0) = TSegment{0, 1, 1.5f, -2.0, 0.5f, SegmentCircle, 1};
    type.BuildVertices();
    ByteWriter out;
    type.SaveToStream(out);
    const std::string expected(
        "\x01"                                  // count
        "\x00\x01\x00\x00"                      // parent, child, padding
        "\x00\x00\xc0\x3f"                      // 1.5f
        "\x00\x00\x00\x00\x00\x00\x00\xc0"      // -2.0
        "\x00\x00\x00\x3f"                      // 0.5f
        "\x01\x01\x00\x00", 25);                // kind, static, padding
    EXPECT_EQ(out.bytes(), expected);

    ByteReader in(out.bytes());
    TFigureType loaded;
    loaded.LoadFromStream(in);
    EXPECT_EQ(loaded, type);
    // Loading must consume exactly its own record of 1 + 24 bytes, so that whatever follows in a
    // stream starts at the right place.
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(FigureType, LoadRefusesBrokenRecordsAndKeepsOldType)
{
    auto record = [](std::initializer_list<std::pair<int, int>> links) {
        ByteWriter out;
        out.writeU8(static_cast<std::uint8_t>(links.size()));
        for (auto [parent, child] : links) {
            out.writeU8(static_cast<std::uint8_t>(parent));
            out.writeU8(static_cast<std::uint8_t>(child));
            // Two handle bytes and 22 zeros make up one 24-byte segment. Zero is acceptable for
            // the remaining fields, as the successful load at the end shows, so the complete
            // records can fail only on their count or links.
            out.writeZeros(22);
        }
        return out.take();
    };
    const std::string broken[] = {
        record({}),                         // no segments
        record({{0, 2}}),                   // end handle beyond the type
        record({{2, 1}}),                   // start handle beyond the type
        record({{0, 0}}),                   // ends at the root
        record({{0, 1}, {2, 2}}),           // starts where nothing ended yet
        record({{0, 2}, {2, 1}, {0, 2}}),   // two segments end at handle 2
        record({{0, 1}}).substr(0, 20),     // truncated
    };
    for (const std::string& bytes : broken) {
        // A fresh type for each record keeps one failed load from affecting the next check.
        TFigureType type = SmallType();
        ByteReader in(bytes);
        EXPECT_ANY_THROW(type.LoadFromStream(in));
        EXPECT_EQ(type, SmallType());
    }
    // A child handle numbered out of segment order is still a usable skeleton.
    const std::string outOfOrder = record({{0, 2}, {2, 1}});
    ByteReader ok(outOfOrder);
    TFigureType type;
    EXPECT_NO_THROW(type.LoadFromStream(ok));
    // Segment 0 ends at handle 2 and segment 1 leads from there to handle 1. What matters is that
    // an earlier segment has already reached the start handle; DeleteSegment can produce such
    // numbering itself.
    EXPECT_EQ(type.Vertex(2).Children, (std::vector<std::uint8_t>{1}));
}

TEST(FigureTypeTable, StartsWithWorkingTypeAndStickman)
{
    FigureTypeTable table;
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table[0].SegmentCount(), 0);
    EXPECT_EQ(table.Name(1), "Stickman");
    const TFigureType& stickman = table[1];
    ASSERT_EQ(stickman.SegmentCount(), 10);
    // Thickness and the static flag have no column because the ten segments share the values 7 and
    // 0.
    struct Row { int parent, child, kind; float length; double angle; };
    const Row rows[] = {
        {0, 1, 0, 60, 3 * std::numbers::pi / 2}, {1, 2, 1, 36, 3 * std::numbers::pi / 2}, {1, 3, 0, 40, 3 * std::numbers::pi / 4},
        {1, 4, 0, 40, std::numbers::pi / 4}, {3, 5, 0, 40, 2 * std::numbers::pi / 3}, {4, 6, 0, 40, std::numbers::pi / 3},
        {0, 7, 0, 50, 5 * std::numbers::pi / 8}, {0, 8, 0, 50, 3 * std::numbers::pi / 8}, {7, 9, 0, 50, 5 * std::numbers::pi / 8},
        {8, 10, 0, 50, 3 * std::numbers::pi / 8},
    };
    for (int i = 0; i < 10; ++i) {
        const TSegment& s = stickman.Segment(i);
        EXPECT_EQ(s, (TSegment{static_cast<std::uint8_t>(rows[i].parent), static_cast<std::uint8_t>(rows[i].child),
                               rows[i].length, rows[i].angle, 7.0f, static_cast<std::uint8_t>(rows[i].kind), 0}))
            << "segment " << i;
    }
    // Segments 1, 2 and 3, the head and both upper arms, start at the neck, so turning the body
    // segment has to carry them along.
    EXPECT_EQ(Children(stickman, 1), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(Children(stickman, 0), (std::vector<std::uint8_t>{0, 6, 7}));
}

TEST(FigureTypeTable, AddStopsAt254EntriesAndRemoveKeepsBuiltIns)
{
    FigureTypeTable table;
    TFigureType type = SmallType();
    EXPECT_EQ(table.Add(type, "first"), 2);
    // The table already holds two built-in types and "first", so the loop adds entries 3 to 253
    // and stops at the limit.
    while (table.Count() < FigureTypeTable::kMaxCount)
        table.Add(type, "t" + std::to_string(table.Count()));
    try {
        table.Add(type, "one too many");
        FAIL() << "a full table accepted a type";
    } catch (const FigureTypeTableFull& e) {
        EXPECT_STREQ(e.what(), "you cannot add any more figure types");
    }
    EXPECT_EQ(table.Count(), 254);
    EXPECT_EQ(table.IndexOfName("first"), 2);
    EXPECT_EQ(table.IndexOfName("First"), -1); // case-sensitive
    EXPECT_EQ(table.IndexOfName("Stickman"), 1);
    table.RemoveUserTypes();
    // Comparing with a new table shows that removal brings back both built-in entries unchanged
    // and leaves nothing else behind.
    EXPECT_EQ(table, FigureTypeTable());
}

TEST(FigureTypeTable, LongNamesAreCutAtCharacterBoundary)
{
    FigureTypeTable table;
    const std::string euro = "\xe2\x82\xac"; // three bytes
    std::string name(253, 'a');
    name += euro; // bytes 253..255 would be split at 255
    // The name is 253 + 3 = 256 bytes long. A plain cut at 255 would keep two of the euro sign's
    // three bytes, so the cut moves back to 253. The empty type is accepted here, so Add does not
    // insist on a usable structure.
    int index = table.Add(TFigureType(), name);
    EXPECT_EQ(table.Name(index), std::string(253, 'a'));

    struct Case { std::string in; std::string out; };
    // In the third case 252 + 3 is exactly 255, so the euro sign stays whole and only the "d" is
    // dropped. The last case consists of continuation bytes alone, with no character start to fall
    // back to, and the cut stays at 255 instead of running back to an empty name.
    const Case cases[] = {
        {std::string(255, 'b'), std::string(255, 'b')},
        {std::string(256, 'b'), std::string(255, 'b')},
        {std::string(252, 'c') + euro + "d", std::string(252, 'c') + euro},
        {std::string(300, '\x80'), std::string(255, '\x80')}, // not UTF-8: byte limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutAtCharacterBoundary(c.in, 255), c.out);
}
