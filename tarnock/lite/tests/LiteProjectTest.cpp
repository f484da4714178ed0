#include "tarnock/ProjectFile.h"
#include "tarnock/ProjectSignature.h"
#include "tarnock/TarnockFileError.h"
#include "tarnock/lite/LiteProject.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

using namespace tarnocklite;
using platform::ui::Color;

namespace {

std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(KESTROVA_TEST_DATA_DIR) / name;
}

LiteProject PlacedAndEmpty()
{
    LiteProject project;
    TStickmanFrame first;
    first.Count = 1;
    first.Stickmen[0].Place({253, 181});
    project.Frames = {first, TStickmanFrame{}};
    return project;
}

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

TEST(LiteProjectFile, NamesTheNewerBuildsProjectForWhatItIs)
{
    TempDir dir;
    SaveProject(TarnockProject{}, dir / "newer");
    try {
        LoadLiteProject(dir / "newer.tnk");
        ADD_FAILURE();
    } catch (const TarnockFileError& e) {
        EXPECT_EQ(e.message(), kLiteIsTnkProject);
        EXPECT_EQ(e.file(), dir / "newer.tnk");
    }
}

TEST(LiteProjectFile, RefusesAFolderOrPipeNamedLikeAProject)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "x.tnk");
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
        EXPECT_EQ(e.file(), dir / "none.tnl");
    }
}
