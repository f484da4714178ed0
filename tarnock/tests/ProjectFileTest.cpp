/*
 * Checks how .tnk projects are written and read, and how broken ones are refused. Projects built
 * in memory by Minimal and WithUserType go through BuildProjectContent and are compared byte for
 * byte with inflated fixtures; in the other direction, fixtures go through LoadProject or
 * ReadProjectContent and are compared with those same projects. The refusal tests patch inflated
 * content at fixed offsets, so a change to the layout means changing the offsets here, the
 * fixtures and the builders together. The last test exercises the zlib layer by itself.
 */
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "tarnock/ProjectFile.h"
#include "tarnock/ProjectSignature.h"
#include "tarnock/TarnockFileError.h"
#include "tarnock/ZlibStream.h"
#include "tarnock/tests/FigureTypeTestSupport.h"
#include "tarnock/tests/Fixture.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

using platform::os::ByteReader;
using platform::os::ByteWriter;
using platform::ui::Color;

namespace {

// Returns the fixture's bytes after inflating, which is the form BuildProjectContent produces and
// ReadProjectContent accepts. Offsets used in the tests count from the start of this content, not
// of the compressed file.
std::string Content(const std::string& fixture)
{
    return DecompressStream(TempDir::readFile(Fixture(fixture)));
}

// Handles are placed last, once the type and scale are set. A caller that changes the angles
// afterwards has to call PlaceHandles again, as WithUserType does.
TFigure Figure(const FigureTypeTable& table, int type, float scale, std::int32_t colour, TFloatPoint root)
{
    TFigure figure;
    figure.SetFigureType(table, type);
    figure.Scale = scale;
    figure.Colour = colour;
    figure.PlaceHandles(table, root);
    return figure;
}

// The project stored in minimal.tnk.
TarnockProject Minimal()
{
    // The animation size is left at its defaults. They have to stay 506 by 415, the size stored in
    // the fixture, or the byte comparisons with it fail.
    TarnockProject project;
    project.Frames.resize(1);
    project.Frames[0].SetCount(1);
    project.Frames[0][0] = Figure(project.FigureTypes, 1, 1.0f, 0, {253, 207});
    return project;
}

// The project stored in usertype.tnk.
TarnockProject WithUserType()
{
    TarnockProject project;
    project.AnimationWidth = 320;
    project.AnimationHeight = 240;
    project.Back.Clear(320, 240);
    // Types 0 and 1 are built in, so Add returns 2 here. The figures below refer to the type by
    // this index.
    const int arm = project.FigureTypes.Add(ArmFigureType(), "arm");
    // Two frames, of which the second stays empty, so that a frame with a figure count of 0 is
    // covered as well.
    project.Frames.resize(2);
    project.Frames[0].SetCount(2);
    project.Frames[0][0] = Figure(project.FigureTypes, 1, 0.5f, 0x0000FF, {100, 120});
    // The root {0, 0} is provisional: the angles are replaced on the next line, and the handles
    // are then placed again from the real root {200, 50}.
    TFigure armFigure = Figure(project.FigureTypes, arm, 2.0f, 0xFF0000, {0, 0});
    armFigure.Angles = {std::numbers::pi, std::numbers::pi / 4};
    armFigure.PlaceHandles(project.FigureTypes, {200, 50});
    project.Frames[0][1] = armFigure;
    return project;
}

// Expects a refusal with the general message and a non-empty detail saying what was wrong. An
// exception of another type is not caught here and fails the calling test.
void ExpectNotCompatible(std::string_view content, const std::string& why)
{
    try {
        ReadProjectContent(content, "damaged.tnk");
        ADD_FAILURE() << "accepted: " << why;
    } catch (const TarnockFileError& e) {
        EXPECT_EQ(e.message(), "that .tnk file is not compatible with this version of Tarnock") << why;
        EXPECT_FALSE(e.detail().empty()) << why;
    }
}

} // namespace

TEST(ProjectFile, ContentOfHandBuiltProjectsIsByteExact)
{
    // Byte equality pins the layout itself. A round trip alone would also pass if writer and
    // reader changed in the same way.
    EXPECT_EQ(BuildProjectContent(Minimal()), Content("minimal.tnk"));
    EXPECT_EQ(BuildProjectContent(WithUserType()), Content("usertype.tnk"));

    // No user types: the count 2 and no records; no frames: a zero count.
    TarnockProject empty;
    empty.AnimationWidth = 10;
    empty.AnimationHeight = 8;
    empty.Back.Clear(10, 8);
    // The explicit length is needed because the content holds zero bytes, at which a plain literal
    // would end. It adds up as version 1, flag 1, width 4, height 4, type count 1 and frame count
    // 4, which is 15.
    EXPECT_EQ(BuildProjectContent(empty), std::string("\x02\x00\x0a\x00\x00\x00\x08\x00\x00\x00\x02"
                                                      "\x00\x00\x00\x00", 15));

    // A name of 0 characters is a single 0 byte after the type record.
    empty.FigureTypes.Add(ArmFigureType(), "");
    const std::string content = BuildProjectContent(empty);
    // The type adds 49 bytes, one for the segment count and 24 for each of two segments, and the
    // empty name adds one. The whole is 65 bytes, with the frame count now at 61 to 64.
    ASSERT_EQ(content.size(), 15u + 49u + 1u);
    EXPECT_EQ(content[10], '\x03');
    // An .stk file holds the same type record after one leading byte, which substr(1) drops.
    EXPECT_EQ(content.substr(11, 49), std::string(TempDir::readFile(Fixture("arm.stk"))).substr(1));
    EXPECT_EQ(content[60], '\0');
}

TEST(ProjectFile, SavedFileIsOneZlibStreamAtLevelNine)
{
    TempDir dir;
    // The name is given without an extension; saving appends .tnk to it.
    SaveProject(Minimal(), dir / "walk");
    const std::string bytes = TempDir::readFile(dir / "walk.tnk");
    ASSERT_GE(bytes.size(), 2u);
    // 0x78 means deflate with a 32 KB window.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xDA); // best compression
    // The header byte 0xDA is shared by levels 7 to 9, so it is this comparison with the fixture
    // that ties the output to one exact compressed form. It also depends on zlib producing the
    // same bytes.
    EXPECT_EQ(bytes, TempDir::readFile(Fixture("minimal.tnk")));
    // No intermediate file may remain beside the project after a successful save.
    EXPECT_FALSE(std::filesystem::exists(dir / "walk.tnk.saving"));
}

TEST(ProjectFile, ReadsHandMadeProjects)
{
    TarnockProject minimal = LoadProject(Fixture("minimal.tnk"));
    EXPECT_EQ(minimal.AnimationWidth, 506);
    EXPECT_EQ(minimal.AnimationHeight, 415);
    EXPECT_FALSE(minimal.Back.Present);
    // Without a stored picture the bitmap still exists, white and of the animation's size. The
    // pixel checked next, (505, 414), is the last one of 506 by 415.
    EXPECT_EQ(minimal.Back.Bitmap.width(), 506);
    EXPECT_EQ(minimal.Back.Bitmap.pixel(505, 414), Color::white());
    EXPECT_EQ(minimal.FigureTypes.Count(), 2);
    ASSERT_EQ(minimal.Frames.size(), 1u);
    EXPECT_EQ(minimal.Frames[0], Minimal().Frames[0]);
    // At scale 1 handle 1 lies 60 above the root, so y is 207 - 60 = 147. The tolerance allows for
    // float rounding.
    EXPECT_NEAR(minimal.Frames[0][0].Handles[1].y, 207 - 60, 1e-4);

    TarnockProject user = LoadProject(Fixture("usertype.tnk"));
    const TarnockProject expected = WithUserType();
    EXPECT_EQ(user.FigureTypes, expected.FigureTypes);
    EXPECT_EQ(user.FigureTypes.Name(2), "arm");
    EXPECT_EQ(user.Frames, expected.Frames);
    EXPECT_EQ(user.Frames[1].Count(), 0);
    EXPECT_EQ(user.AnimationWidth, 320);
}

TEST(ProjectFile, BmpBackgroundKeepsItsPixelFormat)
{
    TarnockProject project = LoadProject(Fixture("bmp8-background.tnk"));
    EXPECT_TRUE(project.Back.Present);
    EXPECT_FALSE(project.Back.FromJpeg);
    // The picture must stay at 8 bits per pixel rather than be widened on loading, since the
    // rebuilt content below has to equal the original bytes.
    EXPECT_EQ(project.Back.Bitmap.bitsPerPixel(), 8);
    EXPECT_EQ(project.Back.Bitmap.pixel(0, 0), (Color{255, 0, 0}));
    EXPECT_EQ(project.Back.Bitmap.pixel(0, 1), Color::white());
    EXPECT_TRUE(project.Frames.empty());
    EXPECT_EQ(BuildProjectContent(project), Content("bmp8-background.tnk"));
}

TEST(ProjectFile, JpegBackgroundBytesAreKeptAndWrittenBackUnchanged)
{
    const std::string jpeg = TempDir::readFile(Fixture("small.jpg"));
    TarnockProject project = LoadProject(Fixture("jpeg-background.tnk"));
    EXPECT_TRUE(project.Back.Present);
    EXPECT_TRUE(project.Back.FromJpeg);
    // The original JPEG bytes are kept next to the decoded bitmap, because encoding the pixels
    // again would lose quality and change the file.
    EXPECT_EQ(project.Back.JpegBytes, jpeg);
    ASSERT_EQ(project.Back.Bitmap.width(), 16);
    ASSERT_EQ(project.Back.Bitmap.height(), 8);
    // Samples lie well to the left and right, away from where the colours meet. JPEG is lossy, so
    // the checks use thresholds instead of exact colours.
    const Color left = project.Back.Bitmap.pixel(2, 4);
    const Color right = project.Back.Bitmap.pixel(13, 4);
    EXPECT_GT(left.red, 180);
    EXPECT_LT(left.blue, 80);
    EXPECT_GT(right.blue, 180);
    EXPECT_LT(right.red, 80);
    const std::string content = BuildProjectContent(project);
    EXPECT_EQ(content, Content("jpeg-background.tnk"));
    // The end position points just past the picture.
    ByteReader in(content);
    // Offset 11 holds the 8-byte end position and the picture follows at 19. That position counts
    // from the start of the content, so after reading the stream stands at 19 plus the picture's
    // size.
    in.seek(11);
    EXPECT_EQ(ReadJpegBackground(in), jpeg);
    EXPECT_EQ(in.position(), 19 + jpeg.size());
}

TEST(ProjectFile, CmykJpegBackgroundsReadAsRgb)
{
    // Red on the left, blue on the right, stored as inks: inverted under an
    // Adobe marker (CMYK and YCCK) and plain without one.
    for (const char* file : {"cmyk.jpg", "ycck.jpg", "cmyk-plain.jpg"}) {
        SCOPED_TRACE(file);
        const Background back = Background::FromJpegFile(Fixture(file));
        EXPECT_TRUE(back.FromJpeg);
        // Conversion to RGB concerns the bitmap alone; the bytes kept for saving are still the
        // CMYK file.
        EXPECT_EQ(back.JpegBytes, TempDir::readFile(Fixture(file)));
        ASSERT_EQ(back.Bitmap.width(), 16);
        ASSERT_EQ(back.Bitmap.height(), 8);
        const Color left = back.Bitmap.pixel(2, 4);
        const Color right = back.Bitmap.pixel(13, 4);
        EXPECT_GT(left.red, 240);
        EXPECT_LT(left.green, 16);
        EXPECT_LT(left.blue, 16);
        EXPECT_LT(right.red, 16);
        EXPECT_LT(right.green, 16);
        EXPECT_GT(right.blue, 240);
    }
}

TEST(ProjectFile, RoundTripsWithPicturesLoadedFromFiles)
{
    TempDir dir;
    for (bool jpeg : {true, false}) {
        TarnockProject project = WithUserType();
        project.Back = jpeg ? Background::FromJpegFile(Fixture("small.jpg")) : Background::FromBmpFile(Fixture("palette8.bmp"));
        // The animation takes the picture's size, so the saved size and the background agree.
        project.AnimationWidth = project.Back.Bitmap.width();
        project.AnimationHeight = project.Back.Bitmap.height();
        SaveProject(project, dir / "round");
        TarnockProject loaded = LoadProject(dir / "round.tnk");
        EXPECT_EQ(loaded.Back.FromJpeg, jpeg);
        EXPECT_TRUE(loaded.Back.Bitmap.samePixels(project.Back.Bitmap));
        // For the BMP pass both sides are compared as well, so a project without a JPEG must not
        // gain any JPEG bytes on loading.
        EXPECT_EQ(loaded.Back.JpegBytes, project.Back.JpegBytes);
        EXPECT_EQ(loaded.Back.Bitmap.bitsPerPixel(), project.Back.Bitmap.bitsPerPixel());
        EXPECT_EQ(loaded.FigureTypes, project.FigureTypes);
        EXPECT_EQ(loaded.Frames, project.Frames);
        EXPECT_EQ(BuildProjectContent(loaded), BuildProjectContent(project));
    }
    // Each loader is given a file of another format and must refuse it by its content.
    EXPECT_THROW(Background::FromJpegFile(Fixture("arm.stk")), TarnockFileError);
    EXPECT_THROW(Background::FromBmpFile(Fixture("small.jpg")), TarnockFileError);
}

TEST(ProjectFile, ResizedBackgroundKeepsItsTopLeftOnWhiteAndDropsTheJpeg)
{
    const Color red{200, 10, 20};
    // Against the 3 by 4 picture these grow both sides, shrink both, grow one while shrinking the
    // other, and keep the size.
    const struct {
        int width, height;
    } sizes[] = {{6, 5}, {2, 3}, {6, 2}, {3, 4}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // Starting from a JPEG gives Resize stored bytes to drop. The bitmap is then swapped for a
        // small one of a single colour, so that pixels can be compared exactly.
        Background back = Background::FromJpegFile(Fixture("small.jpg"));
        back.Bitmap = platform::ui::Image(3, 4);
        back.Bitmap.fill(red);
        back.Resize(size.width, size.height);
        ASSERT_EQ(back.Bitmap.width(), size.width);
        ASSERT_EQ(back.Bitmap.height(), size.height);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                EXPECT_EQ(back.Bitmap.pixel(x, y), x < 3 && y < 4 ? red : Color::white()) << x << "," << y;
        EXPECT_TRUE(back.Present);
        // This holds even for 3 by 4, where the size does not change: after Resize the picture no
        // longer counts as a JPEG.
        EXPECT_FALSE(back.FromJpeg);
        EXPECT_TRUE(back.JpegBytes.empty());
    }
}

TEST(ProjectFile, WrongVersionAndForeignFilesGiveTheirMessages)
{
    try {
        LoadProject(Fixture("version3.tnk"));
        // FAIL returns from the test, so a file wrongly accepted here also skips the cases below.
        FAIL();
    } catch (const TarnockFileError& e) {
        EXPECT_EQ(e.message(), "that .tnk file is not compatible with this version of Tarnock");
        // A wrong version has no detail, unlike damaged content, for which ExpectNotCompatible
        // demands one.
        EXPECT_TRUE(e.detail().empty());
        EXPECT_NE(std::string(e.what()).find("version3.tnk"), std::string::npos);
    }
    try {
        LoadProject(Fixture("older-build.tnk"));
        FAIL();
    } catch (const TarnockFileError& e) {
        // This is zlib's own text, passed on as the message when the file does not begin with a
        // zlib header.
        EXPECT_EQ(e.message(), "incorrect header check");
    }
    try {
        // The older build's project is named as such, not as a bad zlib header.
        LoadProject(Fixture("tarnocklite-project.tnk"));
        FAIL();
    } catch (const TarnockFileError& e) {
        EXPECT_EQ(e.message(), kTnkIsLiteProject);
        EXPECT_EQ(e.file(), Fixture("tarnocklite-project.tnk"));
    }
    const std::string cut = TempDir::readFile(Fixture("minimal.tnk"));
    // The last 4 bytes of a zlib stream are its checksum, so cutting 5 also removes a byte of the
    // compressed data.
    EXPECT_THROW(LoadProjectFromBytes(cut.substr(0, cut.size() - 5), "cut.tnk"), TarnockFileError);
    EXPECT_THROW(LoadProject(Fixture("no-such-file.tnk")), TarnockFileError);
}

TEST(ProjectFile, EveryTruncationOfTheContentIsRefused)
{
    for (const char* fixture : {"minimal.tnk", "usertype.tnk", "bmp8-background.tnk", "jpeg-background.tnk"}) {
        const std::string content = Content(fixture);
        // The uncut content must be accepted first, otherwise the refusals below would prove
        // nothing about the cuts.
        EXPECT_NO_THROW(ReadProjectContent(content, fixture));
        // Starts at 0, so empty content is covered, and stops one byte short of the full length.
        for (std::size_t length = 0; length < content.size(); ++length) {
            // Cutting inside the JPEG picture is caught by its end offset.
            SCOPED_TRACE(std::string(fixture) + " cut at " + std::to_string(length));
            EXPECT_THROW(ReadProjectContent(content.substr(0, length), fixture), TarnockFileError);
        }
    }
}

TEST(ProjectFile, InconsistentContentIsRefused)
{
    const std::string minimal = Content("minimal.tnk");
    const std::string user = Content("usertype.tnk");
    const std::string bmp = Content("bmp8-background.tnk");
    const std::string jpeg = Content("jpeg-background.tnk");
    // Overwrites bytes in place without changing the length, so later fields keep their offsets. A
    // value with a zero byte must come as a std::string with a length, since a literal would end
    // there.
    auto patched = [](std::string bytes, std::size_t at, std::string value) {
        bytes.replace(at, value.size(), value);
        return bytes;
    };
    auto i32 = [](std::int32_t v) { ByteWriter w; w.writeI32(v); return w.take(); };
    auto i64 = [](std::int64_t v) { ByteWriter w; w.writeI64(v); return w.take(); };
    // minimal: version(0) flag(1) width(2) height(6) types(10) frames(11) figures(15) figure(16)
    ExpectNotCompatible(patched(minimal, 2, i32(0)), "zero width");
    ExpectNotCompatible(patched(minimal, 6, i32(-5)), "negative height");
    ExpectNotCompatible(patched(minimal, 2, i32(70000)), "width beyond an image");
    ExpectNotCompatible(patched(minimal, 10, "\x01"), "type count below 2");
    ExpectNotCompatible(patched(minimal, 11, i32(-1)), "negative frame count");
    // An empty frame still takes one byte, so a count larger than the bytes left cannot be true
    // and can be refused on that ground.
    ExpectNotCompatible(patched(minimal, 11, i32(1'000'000'000)), "frame count past the content");
    ExpectNotCompatible(patched(minimal, 16, std::string(1, '\0')), "figure of the builder's type");
    // The file has two types, numbered 0 and 1, which makes 2 the first invalid index.
    ExpectNotCompatible(patched(minimal, 16, "\x02"), "figure of a type not in the file");
    ExpectNotCompatible(patched(minimal, 15, "\x02"), "more figures than stored");
    // usertype: the type record starts at 11: count, then parent/child of segment 0.
    ExpectNotCompatible(patched(user, 13, "\x05"), "segment ends at a missing handle");
    // Offset 36 is the parent of segment 1: the record starts at 11, the count takes 1 byte and
    // segment 0 takes 24. Handle 2 is not there yet when that segment starts.
    ExpectNotCompatible(patched(user, 11 + 1 + 24, "\x02"), "segment starts before its handle exists");
    ExpectNotCompatible(patched(user, 11, std::string(1, '\0')), "type without segments");
    // Offset 60 is the length byte of the name. It now claims 255 characters, more than the
    // content has left.
    ExpectNotCompatible(patched(user, 11 + 49, "\xff"), "name longer than the content");
    // bmp: kind at 10, the BMP file from 11 with its length at 13.
    ExpectNotCompatible(patched(bmp, 13, i32(5000)), "BMP longer than the content");
    // A BMP file header alone takes 14 bytes, so a length of 3 cannot hold one.
    ExpectNotCompatible(patched(bmp, 13, i32(3)), "BMP shorter than its header");
    ExpectNotCompatible(patched(bmp, 11, "XX"), "BMP without signature");
    // jpeg: end offset at 11, picture from 19.
    ExpectNotCompatible(patched(jpeg, 11, i64(5)), "JPEG ending before it starts");
    ExpectNotCompatible(patched(jpeg, 11, i64(1 << 20)), "JPEG ending past the content");
    ExpectNotCompatible(patched(jpeg, 11, i64(-1)), "negative JPEG end");
    // Clears the two marker bytes with which a JPEG begins, leaving the end offset valid.
    ExpectNotCompatible(patched(jpeg, 19, std::string(2, '\0')), "not a JPEG picture");
}

TEST(ProjectFile, NumbersNoEditCanMakeAreRefused)
{
    const std::string minimal = Content("minimal.tnk");
    const std::string user = Content("usertype.tnk");
    const std::string bmp = Content("bmp8-background.tnk");
    auto patched = [](std::string bytes, std::size_t at, std::string value) {
        bytes.replace(at, value.size(), value);
        return bytes;
    };
    // Encoding with ByteWriter gives the patches the byte order and width that the project format
    // uses.
    auto f32 = [](float v) { ByteWriter w; w.writeF32(v); return w.take(); };
    auto f64 = [](double v) { ByteWriter w; w.writeF64(v); return w.take(); };
    auto i32 = [](std::int32_t v) { ByteWriter w; w.writeI32(v); return w.take(); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // minimal's figure: type(16) scale(17) colour(21) angles(25, 8 each) root x(105) y(109).
    // usertype's segment 0: length(16) default angle(20) thickness(28).
    struct Case { std::string content; const char* detail; };
    // Offsets follow from the field sizes: the angle of segment 2 is at 25 + 2 * 8 = 41, and ten
    // angles of 8 bytes end at 105, where the root's x begins. Values just past a limit, such as
    // 1000.5 and 101, sit beside NaN and infinity, which an ordinary range comparison may not
    // catch.
    const Case cases[] = {
        {patched(minimal, 17, f32(static_cast<float>(nan))), "the scale is nan, not a finite number"},
        {patched(minimal, 17, f32(-1.0f)), "the scale is -1, outside 0 to 1000"},
        {patched(minimal, 17, f32(1000.5f)), "the scale is 1000.5, outside 0 to 1000"},
        {patched(minimal, 25 + 2 * 8, f64(nan)), "the angle of segment 2 is nan, not a finite number"},
        {patched(minimal, 25, f64(-inf)), "the angle of segment 0 is -inf, not a finite number"},
        {patched(minimal, 105, f32(1e30f)), "the root's x is 1e+30, outside -16777216 to 16777216"},
        {patched(minimal, 109, f32(static_cast<float>(inf))), "the root's y is inf, not a finite number"},
        {patched(user, 16, f32(1e30f)), "the length of segment 0 is 1e+30, outside 0 to 16777216"},
        {patched(user, 16, f32(-30.0f)), "the length of segment 0 is -30, outside 0 to 16777216"},
        {patched(user, 16, f32(static_cast<float>(nan))), "the length of segment 0 is nan"},
        {patched(user, 20, f64(nan)), "the default angle of segment 0 is nan, not a finite number"},
        {patched(user, 28, f32(101.0f)), "the thickness of segment 0 is 101, outside 0 to 100"},
        {patched(user, 28, f32(static_cast<float>(inf))), "the thickness of segment 0 is inf"},
        // A background keeps the animation from being cleared to its size, so
        // only the size itself can tell that no picture of it can be made.
        {patched(bmp, 2, i32(70000)), "the animation size 70000 x"},
    };
    for (const Case& c : cases) {
        try {
            ReadProjectContent(c.content, "/animations/walk.tnk");
            ADD_FAILURE() << "accepted: " << c.detail;
        } catch (const TarnockFileError& e) {
            // The name passed to the reader must come back unchanged in the error, as it is what
            // tells the user which file failed.
            EXPECT_EQ(e.file(), "/animations/walk.tnk");
            EXPECT_EQ(e.message(), kTnkNotCompatible);
            // Searches for a part of the detail, so an entry may stop early, as the one ending in
            // "70000 x" does before the height.
            EXPECT_NE(e.detail().find(c.detail), std::string::npos) << e.what();
        }
    }

    // What the editor reaches at its limits still reads back.
    TarnockProject edge = WithUserType();
    // Index 2 is the arm type added by WithUserType.
    edge.FigureTypes[2].Segment(0).Thickness = TSegment::kMaxThickness;
    edge.Frames[0][0].SetScale(edge.FigureTypes, TFigure::kMaxScale);
    edge.Frames[0][1].SetScale(edge.FigureTypes, 0.0f);
    // The root lies far outside the 320 by 240 animation but within the accepted 16777216 either
    // way, so a figure dragged off the picture still loads.
    edge.Frames[0][1].PlaceHandles(edge.FigureTypes, {-70000.0f, 140000.0f});
    const std::string content = BuildProjectContent(edge);
    // Comparing content rather than objects shows that the limit values survive without a changed
    // bit.
    EXPECT_EQ(BuildProjectContent(ReadProjectContent(content, "edge.tnk")), content);
}

TEST(ProjectFile, ZeroFramesRoundTrip)
{
    TarnockProject project = WithUserType();
    project.Frames.clear();
    // Goes through the content directly, without compression or a file. The arm type must survive
    // although no figure uses it.
    TarnockProject loaded = ReadProjectContent(BuildProjectContent(project), "empty.tnk");
    EXPECT_TRUE(loaded.Frames.empty());
    EXPECT_EQ(loaded.FigureTypes, project.FigureTypes);
}

TEST(ProjectFile, FailedLoadLeavesTheOpenProjectAsItWas)
{
    TarnockProject open = WithUserType();
    const std::string before = BuildProjectContent(open);
    for (const char* bad : {"version3.tnk", "older-build.tnk", "no-such-file.tnk"}) {
        try {
            // The assignment takes place only after LoadProject has returned, so an exception
            // leaves the open project untouched. This relies on loading into a new object instead
            // of filling an existing one.
            open = LoadProject(Fixture(bad));
            ADD_FAILURE() << bad;
        } catch (const TarnockFileError&) {
        }
        EXPECT_EQ(BuildProjectContent(open), before) << bad;
    }
}

TEST(ProjectFile, WriterRefusesProjectsItCouldNotReadBack)
{
    TarnockProject project = Minimal();
    TFigure working;
    // Type 0 gets segments so that a figure can be made from it. Such a figure is valid in memory
    // but must not be stored, just as the reader refuses a figure of type 0.
    project.FigureTypes[0] = ArmFigureType();
    working.SetFigureType(project.FigureTypes, 0);
    project.Frames[0].Figures().push_back(working);
    EXPECT_THROW(BuildProjectContent(project), std::logic_error);
    TarnockProject lost = Minimal();
    lost.Frames[0][0].Angles[3] = std::numeric_limits<double>::quiet_NaN();
    // A NaN angle is refused on writing too, because the reader would reject the saved file.
    EXPECT_THROW(BuildProjectContent(lost), std::logic_error);
    TempDir dir;
    EXPECT_THROW(SaveProject(project, dir / "x"), std::logic_error);
    // The refusal must come before anything is left under the target name.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.tnk"));
    // A missing folder is a file error, kept distinct from the std::logic_error for a project that
    // must not be written.
    EXPECT_THROW(SaveProject(Minimal(), dir / "no-folder" / "x"), TarnockFileError);
}

TEST(ZlibStream, InflatesInChunksAndRefusesBrokenStreams)
{
    // The bytes repeat every 251, beginning 0, 138, 25, so they pack well. The largest product,
    // 49999 * 7919, is about 396 million and still fits an int.
    std::string large;
    for (int i = 0; i < 50'000; ++i)
        large += static_cast<char>((i * 7919) % 251);
    const std::string packed = CompressStream(large, 9);
    EXPECT_EQ(DecompressStream(packed), large);
    EXPECT_EQ(DecompressStream(CompressStream("", 9)), "");
    EXPECT_THROW(DecompressStream(packed.substr(0, packed.size() / 2)), CompressionError);
    EXPECT_THROW(DecompressStream(""), CompressionError);
    // The second argument limits the inflated size: 50,000 bytes do not fit in 40,000, so an
    // intact stream is refused.
    EXPECT_THROW(DecompressStream(packed, 40'000), CompressionError);
    std::string corrupt = packed;
    // Only the checksum is damaged, so the data inflates in full and the fault shows at the very
    // end. XOR with a non-zero value is certain to change the byte.
    corrupt[packed.size() - 1] ^= 0x55; // Adler-32 trailer
    try {
        DecompressStream(corrupt);
        FAIL();
    } catch (const CompressionError& e) {
        EXPECT_STREQ(e.what(), "incorrect data check");
    }
}
