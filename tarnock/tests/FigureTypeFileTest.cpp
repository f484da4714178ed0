/*
 * Checks that a figure type survives the trip to a .stk file and back, and that bad files are
 * turned away. A sample file fixes the format byte for byte, and several bad inputs are that file
 * with bytes changed or cut off. The reader reports trouble as a TarnockFileError with the path, a
 * fixed message and, for damage, a detail; the writer throws std::logic_error for a type it will
 * not encode.
 */
#include "tarnock/FigureTypeFile.h"
#include "tarnock/TarnockFileError.h"
#include "tarnock/tests/FigureTypeTestSupport.h"
#include "tarnock/tests/Fixture.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

TEST(FigureTypeFile, ReadsTheHandMadeFixture)
{
    TFigureType type = LoadFigureTypeFile(Fixture("arm.stk"));
    EXPECT_EQ(type, ArmFigureType());
    // The children are segment numbers: segment 1 starts at handle 1. The record holds segments
    // only, so this link has to be rebuilt on loading.
    EXPECT_EQ(type.Vertex(1).Children, (std::vector<std::uint8_t>{1}));
}

TEST(FigureTypeFile, WritesVersionAndRecordByteForByte)
{
    EXPECT_EQ(BuildFigureTypeFile(ArmFigureType()), TempDir::readFile(Fixture("arm.stk")));
    TempDir dir;
    SaveFigureTypeFile(ArmFigureType(), dir / "copy.stk");
    EXPECT_EQ(TempDir::readFile(dir / "copy.stk"), TempDir::readFile(Fixture("arm.stk")));
    EXPECT_EQ(LoadFigureTypeFile(dir / "copy.stk"), ArmFigureType());
    // A finished save must leave no .saving file beside the real one.
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.stk.saving"));
}

TEST(FigureTypeFile, RefusesWrongVersionAndDamagedRecords)
{
    const std::string good = TempDir::readFile(Fixture("arm.stk"));
    std::string badHandle = good;
    badHandle[2] = 7; // segment 0 ends at handle 7
    struct Case { std::string bytes; bool versionOnly; };
    // A wrong version needs no further explanation, so its detail stays empty, while damage must
    // be described. The two-byte case is an accepted version followed by a count of zero segments.
    const Case cases[] = {
        {TempDir::readFile(Fixture("version2.stk")), true},
        {"", false},
        {good.substr(0, good.size() - 1), false},
        {std::string("\x01\x00", 2), false},
        {badHandle, false},
    };
    for (const Case& c : cases) {
        try {
            ReadFigureTypeFile(c.bytes, "/figures/arm.stk");
            FAIL() << "accepted " << c.bytes.size() << " bytes";
        } catch (const TarnockFileError& e) {
            EXPECT_EQ(e.message(), "that .stk file is not compatible with this version of Tarnock");
            EXPECT_EQ(e.file(), "/figures/arm.stk");
            EXPECT_EQ(e.detail().empty(), c.versionOnly) << e.what();
            EXPECT_NE(std::string(e.what()).find("/figures/arm.stk"), std::string::npos);
        }
    }
}

TEST(FigureTypeFile, RefusesNumbersNoEditCanMake)
{
    const std::string good = TempDir::readFile(Fixture("arm.stk"));
    // The type of the value decides how many bytes are overwritten, so lengths and thicknesses
    // must be passed as float. A double at offset 6 would cover bytes 6 to 13 and spill into the
    // default angle at 10.
    auto patched = [&](std::size_t at, auto value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // version(0) count(1); segment 0 from 2: length(6) default angle(10)
    // thickness(18); segment 1 from 26: length(30) default angle(34) thickness(42).
    struct Case { std::string bytes; const char* detail; };
    // Infinity is reported as not finite, not as out of range, so the finiteness check has to come
    // before the range check.
    const Case cases[] = {
        {patched(10, nan), "the default angle of segment 0 is nan, not a finite number"},
        {patched(34, -inf), "the default angle of segment 1 is -inf, not a finite number"},
        {patched(30, 1e30f), "the length of segment 1 is 1e+30, outside 0 to 16777216"},
        {patched(6, -1.0f), "the length of segment 0 is -1, outside 0 to 16777216"},
        {patched(6, static_cast<float>(inf)), "the length of segment 0 is inf, not a finite number"},
        {patched(18, static_cast<float>(nan)), "the thickness of segment 0 is nan, not a finite number"},
        {patched(42, 100.5f), "the thickness of segment 1 is 100.5, outside 0 to 100"},
    };
    for (const Case& c : cases) {
        try {
            ReadFigureTypeFile(c.bytes, "/figures/arm.stk");
            ADD_FAILURE() << "accepted: " << c.detail;
        } catch (const TarnockFileError& e) {
            EXPECT_EQ(e.file(), "/figures/arm.stk");
            EXPECT_EQ(e.message(), kStkNotCompatible);
            EXPECT_EQ(e.detail(), c.detail);
        }
    }

    // The builder's thickest segment and a long one still read back.
    TFigureType edge = ArmFigureType();
    edge.Segment(0).Thickness = TSegment::kMaxThickness;
    edge.Segment(1).Length = 40000.0f;
    EXPECT_EQ(ReadFigureTypeFile(BuildFigureTypeFile(edge), "edge.stk"), edge);
    // The writer must refuse what the reader would refuse, or a save could produce a file that
    // never opens again.
    edge.Segment(1).DefaultAngle = nan;
    EXPECT_THROW(BuildFigureTypeFile(edge), std::logic_error);
}

TEST(FigureTypeFile, WriterRefusesUnreadableTypesAndReportsUnwritableFiles)
{
    EXPECT_THROW(BuildFigureTypeFile(TFigureType()), std::logic_error);
    TempDir dir;
    // Saving does not create missing folders; the failure is reported as a file error.
    EXPECT_THROW(SaveFigureTypeFile(ArmFigureType(), dir / "missing-folder" / "arm.stk"), TarnockFileError);
    EXPECT_THROW(LoadFigureTypeFile(dir / "nothing.stk"), TarnockFileError);
}
