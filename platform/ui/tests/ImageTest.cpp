/*
 * Checks how Image stores pixels and how it reads and writes BMP data at several colour depths.
 * Good input comes from fixture files or from MaskedPixel, which builds a file in memory; bad
 * input is mostly a good file with a few bytes replaced or cut off. Loading must either give the
 * expected pixels or throw ImageError, and saving is checked by loading the result again or by
 * comparing bytes.
 */
#include "platform/ui/Image.h"

#include "platform/os/ByteWriter.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

using platform::ui::Color;
using platform::ui::Image;
using platform::ui::ImageError;

namespace {

std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(KESTROVA_TEST_DATA_DIR) / name;
}

const Color kRed{255, 0, 0};
const Color kGreen{0, 255, 0};
const Color kBlue{0, 0, 255};
const Color kWhite = Color::white();

} // namespace

TEST(Color, ConvertsFromBgrValue)
{
    EXPECT_EQ(Color::fromBgr(255), kRed);
    EXPECT_EQ(Color::fromBgr(0xFF0000), kBlue);
    // Red sits in the lowest byte: 0x0088FF splits into blue 00, green 88 and red FF.
    EXPECT_EQ(Color::fromBgr(0x0088FF), (Color{0xFF, 0x88, 0x00}));
    EXPECT_EQ((Color{1, 2, 3}).toBgr(), 0x030201u);
}

TEST(Image, ScanLinesHoldBlueGreenRedRowsPaddedToFourBytes)
{
    Image image(3, 2);
    // Three pixels of three bytes make 9, rounded up to the next multiple of four: 12.
    EXPECT_EQ(image.bytesPerLine(), 12u);
    EXPECT_EQ(image.pixel(2, 1), Color::black());
    image.setPixel(1, 1, Color{10, 20, 30});
    const std::uint8_t* row = image.scanLine(1);
    // Pixel 1 starts at byte 3, and blue comes first, so the colour 10, 20, 30 reads back as 30,
    // 20, 10.
    EXPECT_EQ(row[3], 30);
    EXPECT_EQ(row[4], 20);
    EXPECT_EQ(row[5], 10);
    image.fill(kRed);
    EXPECT_EQ(image.pixel(0, 0), kRed);
    EXPECT_EQ(image.pixel(2, 1), kRed);
    EXPECT_THROW(image.pixel(3, 0), std::out_of_range);
    EXPECT_THROW(image.scanLine(2), std::out_of_range);
    EXPECT_THROW(Image(-1, 5), ImageError);
    EXPECT_THROW(Image(70000, 1), ImageError);
    // Each side is below the 70000 refused above, but together they make 400 million pixels, so
    // the area has to be limited as well.
    EXPECT_THROW(Image(20000, 20000), ImageError);
}

TEST(Image, LoadsEachPixelFormat)
{
    // The pixels are listed row by row from the top, whatever order the file stores them in: in a
    // picture 3 wide, entry 4 is x 1, y 1.
    struct Case { const char* file; int bits; int width; int height; std::vector<Color> pixels; };
    const Case cases[] = {
        {"palette8.bmp", 8, 3, 2, {kRed, kGreen, kBlue, kWhite, kRed, kGreen}},
        {"topdown24.bmp", 24, 2, 2, {Color::black(), kWhite, {10, 20, 30}, {40, 50, 60}}},
        {"mono1.bmp", 1, 10, 1, {kWhite, Color::black(), kWhite, Color::black(), Color::black(), Color::black(),
                                 Color::black(), Color::black(), kWhite, kWhite}},
        {"rgb565.bmp", 16, 2, 1, {kRed, kBlue}},
        // Runs, literal pixels with their padding, a delta over pixels that
        // keep the first colour, line ends and the end code.
        {"rle8.bmp", 8, 5, 3, {kRed, kRed, kBlue, kBlue, kBlue, kGreen, kBlue, kGreen, kWhite, kWhite,
                               kRed, kRed, kRed, kRed, kRed}},
        {"rle4.bmp", 4, 6, 2, {kWhite, kRed, kGreen, kBlue, kWhite, kBlue,
                               kGreen, kBlue, kGreen, kBlue, kGreen, kBlue}},
    };
    for (const Case& c : cases) {
        Image image = Image::loadBmpFile(Fixture(c.file));
        // The sizes are asserted first because the loop below uses the expected width and height
        // as coordinates, and pixel() throws outside the picture.
        ASSERT_EQ(image.width(), c.width) << c.file;
        ASSERT_EQ(image.height(), c.height) << c.file;
        EXPECT_EQ(image.bitsPerPixel(), c.bits) << c.file;
        for (int i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(image.pixel(i % c.width, i / c.width), c.pixels[static_cast<std::size_t>(i)]) << c.file << " " << i;
    }
}

TEST(Image, SavesBackInTheLoadedFormatByteForByte)
{
    for (const char* file : {"palette8.bmp", "mono1.bmp", "rgb565.bmp"}) {
        const std::string bytes = TempDir::readFile(Fixture(file));
        // Equal bytes mean that the depth, the colour table and the header fields survive loading,
        // not just the pixels.
        EXPECT_EQ(Image::loadBmp(bytes).saveBmp(), bytes) << file;
    }
    // A top-down file is written bottom-up, in the same 24-bit format.
    Image topDown = Image::loadBmpFile(Fixture("topdown24.bmp"));
    // The row order in the file changes here, so pixels are compared instead of bytes.
    Image again = Image::loadBmp(topDown.saveBmp());
    EXPECT_EQ(again.bitsPerPixel(), 24);
    EXPECT_TRUE(again.samePixels(topDown));
}

TEST(Image, EveryFormatRoundTripsItsColours)
{
    Image image(5, 3);
    image.fill(kWhite);
    image.setPixel(0, 0, kRed);
    image.setPixel(4, 2, kBlue);
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        Image copy = image;
        // One bit can name two colours, so blue has no entry of its own and its check is skipped
        // below. Depths up to 8 get a table; deeper ones store colours directly and pass an empty
        // one.
        if (bits == 1)
            copy.setPixelFormat(1, {kWhite, kRed});
        else
            copy.setPixelFormat(bits, bits <= 8 ? std::vector<Color>{kWhite, kRed, kBlue} : std::vector<Color>{});
        Image back = Image::loadBmp(copy.saveBmp());
        EXPECT_EQ(back.bitsPerPixel(), bits);
        EXPECT_EQ(back.pixel(0, 0), kRed) << bits;
        EXPECT_EQ(back.pixel(3, 1), kWhite) << bits;
        if (bits != 1) {
            EXPECT_EQ(back.pixel(4, 2), kBlue) << bits;
        }
    }
    // A colour missing from the table takes the nearest entry.
    Image darkRed(1, 1);
    darkRed.fill(Color{200, 10, 0});
    darkRed.setPixelFormat(8, {kWhite, kRed, kBlue});
    // Red differs from (200, 10, 0) by 55, 10 and 0; white and blue are much further off.
    EXPECT_EQ(Image::loadBmp(darkRed.saveBmp()).pixel(0, 0), kRed);
}

namespace {

// A one-pixel BMP with bit-field masks (red, green, blue): 70 bytes.
std::string MaskedPixel(int bits, const std::uint32_t (&masks)[3], std::uint32_t value)
{
    // The 70 bytes are a 14-byte file header, a 40-byte info header, three 4-byte masks and 4
    // bytes of pixel data, so the pixels start at 66.
    platform::os::ByteWriter out;
    out.writeBytes(std::string_view("BM"));
    out.writeU32(70);
    out.writeU32(0);
    out.writeU32(66);
    out.writeU32(40);
    out.writeI32(1);
    out.writeI32(1);
    out.writeU16(1);
    out.writeU16(static_cast<std::uint16_t>(bits));
    out.writeU32(3); // bit fields
    out.writeU32(4);
    out.writeI32(0);
    out.writeI32(0);
    out.writeU32(0);
    out.writeU32(0);
    for (std::uint32_t mask : masks)
        out.writeU32(mask);
    // Written as four bytes at both depths: a 16-bit pixel uses the low two, and the rest pads the
    // row to a multiple of four.
    out.writeU32(value);
    return out.take();
}

} // namespace

TEST(Image, BitFieldPicturesReadThroughTheirMasksAndSaveBackUnchanged)
{
    const struct {
        int bits;
        std::uint32_t masks[3];
        std::uint32_t value;
        Color colour;
    } readable[] = {
        {16, {0xF800, 0x07E0, 0x001F}, 0x001E, Color{0, 0, 247}},               // 5-6-5: 30 of 31
        {32, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0x000000F6, Color{0, 0, 246}},
        {32, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0x00F60000, Color{0, 0, 246}}, // blue in the third byte
        {32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x000003DB, Color{0, 0, 246}}, // 987 of 1023
    };
    // A channel is scaled from its mask's range to 0 to 255: 30 of 31 gives 247, and 987 of 1023
    // gives 246. The second save is compared with the first to show that a reloaded picture writes
    // the same bytes.
    for (const auto& r : readable) {
        SCOPED_TRACE(r.bits);
        const Image first = Image::loadBmp(MaskedPixel(r.bits, r.masks, r.value));
        EXPECT_EQ(first.pixel(0, 0), r.colour);
        const Image again = Image::loadBmp(first.saveBmp());
        EXPECT_EQ(again.pixel(0, 0), r.colour);
        EXPECT_EQ(again.saveBmp(), first.saveBmp());
    }
    // Masks that cannot be read as runs of bits are refused, naming them.
    const struct {
        int bits;
        std::uint32_t masks[3];
    } refused[] = {
        {32, {0x00FF0000, 0x0000FF00, 0x00000F0F}}, // a gap in blue
        {32, {0x00FF0000, 0x0000FF00, 0x0000FFFF}}, // blue shares green's bits
        {16, {0x00FF0000, 0x0000FF00, 0x000000FF}}, // red beyond a 16-bit pixel
    };
    for (const auto& r : refused) {
        try {
            // The pixel value is 0, so the masks are what the loader has to object to.
            Image::loadBmp(MaskedPixel(r.bits, r.masks, 0));
            // ADD_FAILURE lets the loop go on to the remaining masks, where FAIL would leave the
            // test.
            ADD_FAILURE() << "masks accepted";
        } catch (const ImageError& e) {
            EXPECT_NE(std::string(e.what()).find("colour masks"), std::string::npos) << e.what();
        }
    }
}

TEST(Image, RefusesDamagedFiles)
{
    const std::string good = TempDir::readFile(Fixture("palette8.bmp"));
    // Overwrites bytes in place, so the length and the other fields stay as they were. Callers
    // give an explicit length because a plain literal would end at its first zero byte. Numbers
    // are little-endian: 00 01 00 00 is 256.
    auto patched = [&](std::size_t at, std::string bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    const std::string bad[] = {
        "",
        "BM",
        good.substr(0, good.size() - 1),                  // pixels cut short
        patched(0, "XX"),                                 // signature
        patched(10, std::string("\xff\xff\x00\x00", 4)),  // pixel offset past the end
        patched(14, std::string("\x20\x00\x00\x00", 4)),  // unknown header size
        patched(14, std::string("\xff\xff\x00\x00", 4)),  // header past the end
        patched(18, std::string("\x00\x00\x00\x00", 4)),  // zero width
        patched(22, std::string("\x00\x00\x01\x00", 4)),  // height beyond the bytes
        patched(28, std::string("\x07\x00", 2)),          // 7 bits per pixel
        patched(30, std::string("\x02\x00\x00\x00", 4)),  // 4-bit run-length coding of 8-bit pixels
        patched(30, std::string("\x04\x00\x00\x00", 4)),  // JPEG compression
        patched(46, std::string("\x00\x01\x00\x00", 4)),  // 256 colours claimed, 4 present
        patched(46, std::string("\x01\x01\x00\x00", 4)),  // 257 colours
    };
    for (const std::string& bytes : bad)
        EXPECT_THROW(Image::loadBmp(bytes), ImageError) << bytes.size();
    // The unchanged file loads, so the refusals above come from the patches.
    EXPECT_NO_THROW(Image::loadBmp(good));
}

TEST(Image, RefusesDamagedRunLengthCodes)
{
    const std::string good = TempDir::readFile(Fixture("rle8.bmp"));
    std::string topDown = good;
    // Bytes 22 to 25 hold the height; FD FF FF FF is -3, and a negative height means rows stored
    // from the top.
    topDown.replace(22, 4, std::string("\xfd\xff\xff\xff", 4));
    std::string pastLastRow = good.substr(0, good.size() - 2);
    // The two bytes cut off were the end code. The addition is a delta of 0 across and 9 up, in a
    // picture of 3 rows, followed by a new end code, so the delta is the one thing wrong.
    pastLastRow += std::string("\x00\x02\x00\x09\x00\x01", 6); // a delta nine rows up
    const struct {
        const char* name;
        std::string bytes;
    } bad[] = {
        {"no end code", good.substr(0, good.size() - 2)},
        {"a literal run cut short", good.substr(0, good.size() - 14)},
        {"stored top-down", topDown},
        {"past the last row", pastLastRow},
    };
    for (const auto& c : bad)
        EXPECT_THROW(Image::loadBmp(c.bytes), ImageError) << c.name;
    EXPECT_NO_THROW(Image::loadBmp(good));
}

TEST(Image, IndexPastColourTableReadsBlack)
{
    std::string bytes = TempDir::readFile(Fixture("palette8.bmp"));
    // Two rows of three one-byte pixels, each padded to four, fill the last 8 bytes, so this is
    // the start of the first stored row.
    bytes[bytes.size() - 8] = 9; // bottom-left pixel (rows are stored bottom-up): no entry 9 in a 4-entry table
    Image image = Image::loadBmp(bytes);
    EXPECT_EQ(image.pixel(0, 1), Color::black());
}

TEST(Image, FileErrorsNameTheFile)
{
    TempDir dir;
    // The right signature, but 12 bytes are too few for the headers.
    TempDir::writeFile(dir / "broken.bmp", "BMnot really");
    try {
        Image::loadBmpFile(dir / "broken.bmp");
        FAIL();
    } catch (const ImageError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.bmp"), std::string::npos) << e.what();
    }
    EXPECT_THROW(Image::loadBmpFile(dir / "missing.bmp"), ImageError);
}

TEST(Image, AFailedSaveKeepsThePictureThatWasThere)
{
    TempDir dir;
    const auto file = dir / "kept.bmp";
    Image(2, 2).saveBmpFile(file);
    const std::string old = TempDir::readFile(file);
    {
        // The limit lasts for this block. A 2 by 2 picture needs 16 bytes of pixels, a 64 by 64
        // one 12288, so the second write has to fail.
        FileSizeLimit limit(old.size()); // the old picture fits, a bigger one does not
        try {
            Image(64, 64).saveBmpFile(file);
            FAIL() << "a write past the size limit was reported as done";
        } catch (const ImageError& e) {
            EXPECT_NE(std::string(e.what()).find("kept.bmp"), std::string::npos) << e.what();
        }
    }
    // Unchanged bytes show that the failed save neither emptied nor partly overwrote the file.
    EXPECT_EQ(TempDir::readFile(file), old);
}
