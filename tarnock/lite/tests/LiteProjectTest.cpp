/*
 * Checks the lite project format by reading and writing bytes in memory and files on disk. A
 * hand-made file and the project built by PlacedAndEmpty must turn into each other exactly; the
 * refusal tests then damage copies of that file at known offsets and expect a TarnockFileError
 * with a matching detail. Without a background the layout is a flag byte at 0, width at 1, height
 * at 5, the frame count at 9, then the frames, each a stickman count byte followed by its records.
 */
#include "tarnock/ProjectFile.h"
#include "tarnock/ProjectSignature.h"
#include "tarnock/TarnockFileError.h"
#include "tarnock/lite/LiteProject.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include <sys/stat.h>

using namespace tarnocklite;
using platform::ui::Color;

namespace {

std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(KESTROVA_TEST_DATA_DIR) / name;
}

// The same project as placed-and-empty.tnl; changing one without the other breaks the byte
// comparison.
LiteProject PlacedAndEmpty()
{
    LiteProject project;
    TStickmanFrame first;
    first.Count = 1;
    first.Stickmen[0].Place({253, 181});
    project.Frames = {first, TStickmanFrame{}};
    return project;
}

// The message and the file name are the same for the damages tried here, so only the detail tells
// the cases apart. Another exception type is not caught and fails the test by itself.
void ExpectRefused(const std::string& bytes, const std::string& detailPart)
{
    try {
        ReadLiteProject(bytes, "broken.tnl");
        ADD_FAILURE() << "accepted: " << detailPart;
    } catch (const TarnockFileError& e) {
        EXPECT_EQ(e.message(), kLiteProjectNotReadable);
        EXPECT_EQ(e.file(), "broken.tnl");
        EXPECT_NE(e.detail().find(detailPart), std::string::npos) << e.detail();
    }
}

} // namespace

TEST(LiteProjectFile, ReadsHandMadeFileAndWritesItBackByteForByte)
{
    const std::string bytes = TempDir::readFile(Fixture("placed-and-empty.tnl"));
    const LiteProject project = ReadLiteProject(bytes, "placed-and-empty.tnl");
    EXPECT_EQ(project.AnimationWidth, 506);
    EXPECT_EQ(project.AnimationHeight, 362);
    EXPECT_FALSE(project.Back.Present);
    // Without a background the reader still supplies a white bitmap as wide as the animation.
    EXPECT_EQ(project.Back.Bitmap.width(), 506);
    EXPECT_EQ(project.Back.Bitmap.pixel(3, 3), Color::white());
    ASSERT_EQ(project.Frames.size(), 2u);
    EXPECT_EQ(project.Frames[0], PlacedAndEmpty().Frames[0]);
    EXPECT_EQ(project.Frames[1].Count, 0); // all stickmen deleted: no records
    EXPECT_EQ(BuildLiteProject(project), bytes);
    EXPECT_EQ(BuildLiteProject(PlacedAndEmpty()), bytes);
}

TEST(LiteProjectFile, BackgroundRoundTripsThroughAFile)
{
    const LiteProject read =
        ReadLiteProject(TempDir::readFile(Fixture("bmp-background.tnl")), "bmp-background.tnl");
    ASSERT_TRUE(read.Back.Present);
    EXPECT_EQ(read.Back.Bitmap.width(), 3);
    EXPECT_EQ(read.Back.Bitmap.height(), 2);
    ASSERT_EQ(read.Frames.size(), 1u);
    EXPECT_EQ(read.Frames[0].Count, 0);

    TempDir dir;
    LiteProject project = PlacedAndEmpty();
    project.AnimationWidth = 4;
    project.AnimationHeight = 3;
    project.Back.Bitmap = platform::ui::Image(4, 3);
    project.Back.Bitmap.fill(Color{10, 20, 30});
    // One odd pixel in the last row, with red and blue unequal, shows up rows stored upside down
    // or swapped colour channels.
    project.Back.Bitmap.setPixel(1, 2, Color{200, 0, 7});
    project.Back.Present = true;
    SaveLiteProject(project, dir / "anim"); // the name exactly as given
    ASSERT_TRUE(std::filesystem::exists(dir / "anim"));
    const LiteProject back = LoadLiteProject(dir / "anim");
    EXPECT_TRUE(back.Back.Present);
    EXPECT_EQ(back.Back.Bitmap.pixel(1, 2), (Color{200, 0, 7}));
    EXPECT_EQ(back.Back.Bitmap.pixel(0, 0), (Color{10, 20, 30}));
    EXPECT_EQ(back.Frames, project.Frames);
}

TEST(LiteProjectFile, RefusesDamagedFiles)
{
    const std::string good = TempDir::readFile(Fixture("placed-and-empty.tnl"));
    ExpectRefused(TempDir::readFile(Fixture("eleven-stickmen.tnl")), "11 stickmen");
    for (std::size_t cut : {0u, 5u, 12u, 100u, 301u}) // inside every field, and a record
        ExpectRefused(good.substr(0, cut), "ends too early");
    // Cut at 14, one byte is left after the frame count, while 2 frames need at least a count byte
    // each. The longer cuts pass this check and fail later, inside a record.
    ExpectRefused(good.substr(0, 14), "frame count 2 does not fit");

    auto withInt = [&](std::size_t offset, std::int32_t value) {
        std::string b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    ExpectRefused(withInt(1, 0), "size 0 x 362");
    ExpectRefused(withInt(5, -4), "size 506 x -4");
    ExpectRefused(withInt(1, 100000), "not usable");
    ExpectRefused(withInt(9, -1), "frame count -1");
    ExpectRefused(withInt(9, 2000000000), "frame count 2000000000");

    std::string badBmp = good;
    badBmp[0] = 1; // a background claimed where the frame count stands
    ExpectRefused(badBmp, "BMP");
}

TEST(LiteProjectFile, RefusesNumbersNoEditCanMake)
{
    const std::string good = TempDir::readFile(Fixture("placed-and-empty.tnl"));
    // The type of value sets how many bytes are overwritten: 8 for a double, 4 for an integer,
    // hence the explicit std::int32_t in the cases.
    auto patched = [&](std::size_t at, auto value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, sizeof value);
        return bytes;
    };
    // The first stickman's record starts at 14: angles (8 bytes each), then
    // lengths at 94 (4 each), starts at 134 and ends at 214 (8 each, x then y).
    const std::size_t angles = 14, lengths = 94, starts = 134, ends = 214;
    struct Case { std::string bytes; const char* detail; };
    // Offsets count whole entries: ends + 5 * 8 + 4 skips five points of 8 bytes, then the x of
    // segment 5, and lands on its y. Lengths have a limit per segment, so 121 is just past segment
    // 8's 120.
    const Case cases[] = {
        {patched(angles + 3 * 8, std::numeric_limits<double>::quiet_NaN()),
         "frame 1, stickman 1: the angle of segment 3 is nan, not a finite number"},
        {patched(angles, std::numeric_limits<double>::infinity()),
         "frame 1, stickman 1: the angle of segment 0 is inf, not a finite number"},
        {patched(lengths + 8 * 4, std::int32_t{121}), "the length of segment 8 is 121, outside 0 to 120"},
        {patched(lengths, std::int32_t{-1}), "the length of segment 0 is -1, outside 0 to 80"},
        {patched(lengths + 9 * 4, std::int32_t{2000000000}), "the length of segment 9 is 2e+09, outside 0 to 72"},
        {patched(starts + 8 * 8, std::numeric_limits<std::int32_t>::max()),
         "the start of segment 8's x is 2147483647, outside -16777216 to 16777216"},
        {patched(ends + 5 * 8 + 4, std::int32_t{-(1 << 30)}),
         "the end of segment 5's y is -1073741824, outside -16777216 to 16777216"},
    };
    for (const Case& c : cases)
        ExpectRefused(c.bytes, c.detail);

    // The largest stickman the size bar makes, far out where a drag can take
    // it, still reads back.
    LiteProject edge = PlacedAndEmpty();
    // Far outside the 506 x 362 picture but well within 16777216, so the coordinate limit must not
    // refuse it.
    edge.Frames[0].Stickmen[0].Place({-70000, 140000});
    edge.Frames[0].Stickmen[0].Resize(0);
    const std::string bytes = BuildLiteProject(edge);
    EXPECT_EQ(ReadLiteProject(bytes, "edge.tnl").Frames, edge.Frames);
}

TEST(LiteProjectFile, NamesTheNewerBuildsProjectForWhatItIs)
{
    TempDir dir;
    // SaveProject adds .tnk to the name, unlike SaveLiteProject, which is why the load asks for
    // newer.tnk.
    SaveProject(TarnockProject{}, dir / "newer");
    try {
        LoadLiteProject(dir / "newer.tnk");
        ADD_FAILURE();
    } catch (const TarnockFileError& e) {
        // The file has to be recognised as the other format instead of being reported as
        // unreadable.
        EXPECT_EQ(e.message(), kLiteIsTnkProject);
        EXPECT_EQ(e.file(), dir / "newer.tnk");
    }
}

TEST(LiteProjectFile, RefusesAFolderOrPipeNamedLikeAProject)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "x.tnk");
    // A plain open of a pipe for reading blocks until a writer comes, so the loader has to find
    // out what kind of file it is first; otherwise this test would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.tnk").c_str(), 0600), 0);
    for (const char* name : {"x.tnk", "pipe.tnk"}) {
        try {
            LoadLiteProject(dir / name);
            ADD_FAILURE() << name;
        } catch (const TarnockFileError& e) {
            EXPECT_EQ(e.file(), dir / name);
            EXPECT_NE(e.detail().find("not a file"), std::string::npos) << e.detail();
        }
    }
}

TEST(LiteProjectFile, MissingFileNamesTheFile)
{
    TempDir dir;
    try {
        LoadLiteProject(dir / "none.tnl");
        ADD_FAILURE();
    } catch (const TarnockFileError& e) {
        // Only the name is compared; the wording of the failure is left open.
        EXPECT_EQ(e.file(), dir / "none.tnl");
    }
}
