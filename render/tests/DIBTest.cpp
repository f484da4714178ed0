/*
 * Checks reading and writing of BMP images against fixture files and against bytes built by hand.
 * A loaded image is one block, the 40-byte information header followed by bottom-up rows padded to
 * four bytes, with the 14-byte file header dropped and, for 8-bit files, the colour table applied.
 * The keepOrder flag chooses between the stored blue-green-red order and red-green-blue, on
 * loading and on saving. The failure tests damage a few bytes of a fixture at known offsets, write
 * it to a temporary folder and compare the exception's text.
 */
#include "render/materials/DIB.h"

#include "render/materials/DIBException.h"

#include "tests/support/ChildLimits.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kBmpDir = std::string(KESTROVA_TEST_DATA_DIR) + "/bmp/";

// Blocks from DIB go back through DIB::freeImage, so the smart pointer below must not use plain
// delete[].
struct FreeImage {
    void operator()(std::uint8_t* image) const { DIB::freeImage(image); }
};
using ImagePtr = std::unique_ptr<std::uint8_t[], FreeImage>;

ImagePtr load(const std::string& path, bool keepOrder)
{
    return ImagePtr(DIB::loadBMP(path, keepOrder));
}

// Runs the action and gives the text of the DIBException it throws, or "no exception", so a case
// that fails to throw shows up as a text mismatch. Other exception types pass through and fail the
// test.
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DIBException& e) {
        EXPECT_EQ(0, e.getCode());
        return e.what();
    }
    return "no exception";
}

// Overwrites four bytes in place in the machine's byte order, which matches the BMP format only on
// a little-endian machine. There is no bounds check: at + 4 must not exceed the string's size.
void putU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

void putU16(std::string& bytes, std::size_t at, std::uint16_t value)
{
    std::memcpy(bytes.data() + at, &value, 2);
}

// Offsets of the file's fields.
constexpr std::size_t kFileSizeAt = 2;
// With a 14-byte file header the width sits at byte 18, the height at 22, the bit count at 28 and
// the colour count at 46.
constexpr std::size_t kWidthAt = DIB::kFileHeaderSize + 4;
constexpr std::size_t kHeightAt = DIB::kFileHeaderSize + 8;
constexpr std::size_t kBitCountAt = DIB::kFileHeaderSize + 14;
constexpr std::size_t kColorsUsedAt = DIB::kFileHeaderSize + 32;

class DIBTest : public ::testing::Test {
protected:
    std::string fixture(const std::string& name) { return TempDir::readFile(kBmpDir + name); }
    // Puts the bytes into the test's temporary folder and returns the full path, which the error
    // messages are expected to repeat.
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (m_dir / name).string();
        TempDir::writeFile(path, bytes);
        return path;
    }
    TempDir m_dir;
};

TEST_F(DIBTest, PaddedRowsOf24BitImagesLoadInEitherByteOrder)
{
    for (bool keepOrder : {true, false}) {
        SCOPED_TRACE(keepOrder);
        ImagePtr image = load(kBmpDir + "rgb24_3x2.bmp", keepOrder);
        const DIB::InfoHeader header = DIB::InfoHeader::read(image.get());
        EXPECT_EQ(3, header.width);
        EXPECT_EQ(2, header.height);
        EXPECT_EQ(24, header.bitCount);
        // Three pixels take 9 bytes, rounded up to the next multiple of four.
        EXPECT_EQ(12, DIB::rowSize(24, header.width));
        const std::uint8_t* pixels = image.get() + DIB::kInfoHeaderSize;
        // Second pixel of the top row (stored blue 21, green 111, red 211).
        const std::uint8_t* p = pixels + 12 + 3;
        EXPECT_EQ(keepOrder ? 21 : 211, p[0]);
        EXPECT_EQ(111, p[1]);
        EXPECT_EQ(keepOrder ? 211 : 21, p[2]);
        // The padding is untouched.
        EXPECT_EQ(0, pixels[9] | pixels[10] | pixels[11]);
    }
}

TEST_F(DIBTest, EightBitImagesBecome24BitThroughTheirTable)
{
    for (bool keepOrder : {true, false}) {
        SCOPED_TRACE(keepOrder);
        ImagePtr image = load(kBmpDir + "pal8_3x2.bmp", keepOrder);
        const DIB::InfoHeader header = DIB::InfoHeader::read(image.get());
        // The header must describe the converted image: 24 bits and no colour table, with the
        // pixels right behind it.
        EXPECT_EQ(40u, header.size);
        EXPECT_EQ(3, header.width);
        EXPECT_EQ(2, header.height);
        EXPECT_EQ(1, header.planes);
        EXPECT_EQ(24, header.bitCount);
        EXPECT_EQ(0u, header.colorsUsed);
        EXPECT_EQ(0, header.xPelsPerMeter);
        // Bottom row indices 0, 1, 2; top row 2, 2, 1. Table (b, g, r):
        // (1, 2, 3), (40, 50, 60), (70, 80, 90).
        const std::uint8_t* pixels = image.get() + DIB::kInfoHeaderSize;
        const std::vector<std::vector<std::uint8_t>> bgr = {{1, 2, 3}, {40, 50, 60}, {70, 80, 90},
                                                            {70, 80, 90}, {70, 80, 90}, {40, 50, 60}};
        for (int i = 0; i < 6; ++i) {
            // Rows are 12 bytes apart and pixels 3: for i = 4 the offset is 1 * 12 + 1 * 3 = 15,
            // the middle pixel of the top row.
            const std::uint8_t* p = pixels + (i / 3) * 12 + (i % 3) * 3;
            const std::vector<std::uint8_t> expected =
                keepOrder ? bgr[i] : std::vector<std::uint8_t>{bgr[i][2], bgr[i][1], bgr[i][0]};
            EXPECT_EQ(expected, std::vector<std::uint8_t>(p, p + 3)) << "pixel " << i;
        }
    }
}

TEST_F(DIBTest, ThirtyTwoBitPixelsKeepTheirFourthByte)
{
    ImagePtr kept = load(kBmpDir + "quad32_2x2.bmp", true);
    ImagePtr swapped = load(kBmpDir + "quad32_2x2.bmp", false);
    const std::uint8_t* a = kept.get() + DIB::kInfoHeaderSize;
    const std::uint8_t* b = swapped.get() + DIB::kInfoHeaderSize;
    for (int i = 0; i < 4; ++i) {
        // For i = 2 the stored bytes are 21, 22, 23, 24; swapped they read 23, 22, 21, 24, the
        // fourth byte staying in place.
        const int v = 10 * i;
        EXPECT_EQ((std::vector<int>{v + 1, v + 2, v + 3, v + 4}),
                  (std::vector<int>{a[4 * i], a[4 * i + 1], a[4 * i + 2], a[4 * i + 3]}));
        EXPECT_EQ((std::vector<int>{v + 3, v + 2, v + 1, v + 4}),
                  (std::vector<int>{b[4 * i], b[4 * i + 1], b[4 * i + 2], b[4 * i + 3]}));
    }
}

TEST_F(DIBTest, OtherBitCountsSignaturesAndOffsetsLoadAsStored)
{
    // A 16-bit block comes back exactly as stored, whatever keepOrder says.
    const std::string sixteen = fixture("rgb16_2x1.bmp");
    ImagePtr image = load(kBmpDir + "rgb16_2x1.bmp", false);
    EXPECT_EQ(0, std::memcmp(image.get(), sixteen.data() + DIB::kFileHeaderSize, sixteen.size() - 14));

    // Neither the signature nor the pixel offset is looked at.
    ImagePtr odd = load(kBmpDir + "othersig24_3x2.bmp", true);
    ImagePtr normal = load(kBmpDir + "rgb24_3x2.bmp", true);
    EXPECT_EQ(0, std::memcmp(odd.get(), normal.get(), DIB::kInfoHeaderSize + 24));
}

TEST_F(DIBTest, SavingWritesTheHeadersAndTheRowsInTheAskedOrder)
{
    ImagePtr image = load(kBmpDir + "rgb24_3x2.bmp", true);
    const std::string original = fixture("rgb24_3x2.bmp");
    // A copy taken before saving; the last check uses it to show that writing in swapped order
    // leaves the caller's image alone.
    const std::string before(reinterpret_cast<const char*>(image.get()), DIB::kInfoHeaderSize + 24);

    const std::string kept = (m_dir / "sub/kept.bmp").string();
    DIB::saveBMP(image.get(), kept, true);
    EXPECT_EQ(original, TempDir::readFile(kept)); // byte for byte, folders made

    const std::string swapped = (m_dir / "swapped.bmp").string();
    DIB::saveBMP(image.get(), swapped, false);
    const std::string bytes = TempDir::readFile(swapped);
    ASSERT_EQ(original.size(), bytes.size());
    // First pixel stored (10, 100, 200) is written (200, 100, 10).
    EXPECT_EQ((std::vector<int>{200, 100, 10}), (std::vector<int>{static_cast<std::uint8_t>(bytes[54]),
                                                                  static_cast<std::uint8_t>(bytes[55]),
                                                                  static_cast<std::uint8_t>(bytes[56])}));
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(image.get()), before.size()));
}

TEST_F(DIBTest, FramesAreWrittenAsBottomUpBlueGreenRedRows)
{
    for (int width : {3, 4}) {
        SCOPED_TRACE(width);
        const int row = 12; // 3 wide: 9 bytes and 3 of padding; 4 wide: none
        std::vector<std::uint8_t> pixels(row * 2, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x) {
                // The frame comes in red first, while the file is expected blue first: pixel (0,
                // 0) goes in as 200, 100, 10 and comes out as 10, 100, 200.
                pixels[y * row + 3 * x] = 200 + x; // red
                pixels[y * row + 3 * x + 1] = 100 + y; // green
                pixels[y * row + 3 * x + 2] = 10 + x; // blue
            }
        const std::string path = (m_dir / "frame.bmp").string();
        DIB::writeFrameBMP(path, width, 2, 24, 0, 0, pixels);
        const std::string bytes = TempDir::readFile(path);
        std::string expected("BM", 2);
        // The lengths are given because a C string would end at its first zero byte. 0x4e is the
        // file size, 54 + 24 = 78, and 0x36 the pixel offset, 54.
        expected += std::string("\x4e\0\0\0" "\0\0\0\0" "\x36\0\0\0", 12);
        expected += std::string("\x28\0\0\0", 4);
        expected += std::string(1, static_cast<char>(width)) + std::string("\0\0\0" "\x02\0\0\0" "\x01\0\x18\0", 11);
        // The 16 bytes of size, width, height, planes and bit count leave 24 of the 40-byte
        // header, which are expected to be zero.
        expected += std::string(24, '\0');
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < width; ++x)
                expected += std::string{static_cast<char>(10 + x), static_cast<char>(100 + y),
                                        static_cast<char>(200 + x)};
            expected += std::string(row - 3 * width, '\0');
        }
        EXPECT_EQ(expected, bytes);
    }
}

TEST_F(DIBTest, SavedFramesLoadBack)
{
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    const std::string path = (m_dir / "frame.bmp").string();
    // Writing swaps red and blue and loading with keepOrder false swaps them back, so 1, 2, 3 is
    // stored as 3, 2, 1 and returns as 1, 2, 3.
    DIB::writeFrameBMP(path, 3, 1, 24, 0, 0, pixels);
    ImagePtr image = load(path, false);
    EXPECT_EQ(0, std::memcmp(image.get() + DIB::kInfoHeaderSize, pixels.data(), pixels.size()));
}

TEST_F(DIBTest, FailuresNameTheFileAndTheProblem)
{
    const std::string missing = (m_dir / "missing.bmp").string();
    const std::string folder = m_dir.path().string();
    std::string sizeOnlyHeader = fixture("rgb24_3x2.bmp");
    // A size of 14 covers the file header alone, so nothing remains for the image block.
    putU32(sizeOnlyHeader, kFileSizeAt, 14);
    const std::string headerOnly = write("header.bmp", sizeOnlyHeader);
    std::string promised = fixture("rgb24_3x2.bmp");
    // The file really has 78 bytes, so the read comes up short of the promised 200000.
    putU32(promised, kFileSizeAt, 200000);
    const std::string shortFile = write("short.bmp", promised);
    ImagePtr image = load(kBmpDir + "rgb16_2x1.bmp", true);
    const std::vector<std::uint8_t> frame(12, 0);
    DIB::freeImage(nullptr); // ignored

    struct Case {
        const char* what;
        std::function<void()> action;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"missing file", [&] { load(missing, true); }, "DIB Exception: Cannot load " + missing + " for reading"},
        {"size field of 14", [&] { load(headerOnly, true); }, "DIB Exception: Cannot load " + headerOnly},
        {"fewer bytes than promised", [&] { load(shortFile, true); },
         "DIB Exception: Cannot load " + shortFile + " - can't read file properly"},
        {"16-bit rows", [&] { DIB::saveBMP(image.get(), (m_dir / "x.bmp").string(), true); },
         "Error - bits per pixel of 16 not supported"},
        {"save into a folder", [&] {
             ImagePtr ok = load(kBmpDir + "rgb24_3x2.bmp", true);
             DIB::saveBMP(ok.get(), folder, true);
         },
         "DIB Exception: Cannot save " + folder + " - Cannot open file "},
        {"frame into a folder", [&] { DIB::writeFrameBMP(folder, 3, 1, 24, 0, 0, frame); },
         "Error in DIB construction: " + folder + " - can't open file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, messageOf(c.action)) << c.what;
}

// Damaged headers are refused before any count or index is used.
TEST_F(DIBTest, MalformedFilesAreRefusedNamingTheFile)
{
    struct Case {
        const char* what;
        const char* fixture;
        std::function<void(std::string&)> damage;
        const char* problem;
    };
    // Numbers behind the cases: 0xFFFFFFFD is a width of -3. Three 24-bit rows need 36 bytes where
    // 24 are stored. A width of 0x40000000 at 4 bytes a pixel is 4294967296, which becomes 0 in
    // 32-bit arithmetic and would seem to fit. An 8-bit width of 5 pads to 8 bytes a row, 16 for
    // two rows where 8 are stored. A colour count of 0 means 256 entries in the BMP format, 1024
    // bytes. The table has entries 0 to 2, so index 3 is the first one outside.
    const std::vector<Case> cases = {
        {"block shorter than the information header", "rgb24_3x2.bmp",
         [](std::string& b) {
             // The size field shrinks together with the file; otherwise the case would end as a
             // short read. 30 - 14 leaves 16 bytes of a 40-byte header.
             b.resize(30);
             putU32(b, kFileSizeAt, 30);
         },
         "the information header is incomplete"},
        {"negative width", "rgb24_3x2.bmp", [](std::string& b) { putU32(b, kWidthAt, 0xFFFFFFFD); },
         "the width or height is negative"},
        {"negative height", "quad32_2x2.bmp", [](std::string& b) { putU32(b, kHeightAt, 0xFFFFFFFE); },
         "the width or height is negative"},
        {"24-bit rows past the end", "rgb24_3x2.bmp", [](std::string& b) { putU32(b, kHeightAt, 3); },
         "the pixel rows do not fit the file"},
        {"32-bit rows past the end", "quad32_2x2.bmp", [](std::string& b) { putU32(b, kWidthAt, 0x40000000); },
         "the pixel rows do not fit the file"},
        {"8-bit rows past the end", "pal8_3x2.bmp", [](std::string& b) { putU32(b, kWidthAt, 5); },
         "the pixel rows do not fit the file"},
        {"colour table past the end", "pal8_3x2.bmp", [](std::string& b) { putU32(b, kColorsUsedAt, 0); },
         "the colour table does not fit the file"},
        {"huge colour table", "pal8_3x2.bmp", [](std::string& b) { putU32(b, kColorsUsedAt, 0xFFFFFFFF); },
         "the colour table does not fit the file"},
        {"pixel beyond the table", "pal8_3x2.bmp",
         [](std::string& b) { b[DIB::kPixelOffset + 12 + 1] = 3; }, "a pixel names no entry of the colour table"},
        {"24-bit file relabelled 8-bit", "rgb24_3x2.bmp", [](std::string& b) { putU16(b, kBitCountAt, 8); },
         "the colour table does not fit the file"},
        // 78 bytes claiming 1,308,623,369 rows of no bytes each.
        {"zero width and a billion rows", "rgb24_3x2.bmp",
         [](std::string& b) {
             // Zero-byte rows fit in any file, so a size check alone would let this through to a
             // loop over the row count.
             putU32(b, kWidthAt, 0);
             putU32(b, kHeightAt, 1308623369);
         },
         "the width or height is zero"},
        {"8-bit zero width and a billion rows", "pal8_3x2.bmp",
         [](std::string& b) {
             putU32(b, kWidthAt, 0);
             putU32(b, kHeightAt, 1308623369);
         },
         "the width or height is zero"},
        {"zero height", "quad32_2x2.bmp", [](std::string& b) { putU32(b, kHeightAt, 0); },
         "the width or height is zero"},
    };
    for (const Case& c : cases) {
        std::string bytes = fixture(c.fixture);
        c.damage(bytes);
        const std::string path = write("damaged.bmp", bytes);
        EXPECT_EQ("DIB Exception: Cannot load " + path + " - " + c.problem, messageOf([&] { load(path, false); }))
            << c.what;
    }
}

// An 8-bit image whose 24-bit copy does not fit in memory is refused instead
// of ending the program.
TEST_F(DIBTest, EightBitConversionWithoutMemoryThrows)
{
    if (!ChildLimits::Available())
        GTEST_SKIP() << "no address-space limit under the sanitizers";
    // 40 MB of pixels; 120 MB once converted, far beyond the child's limit
    // and any memory the process freed earlier and still holds.
    constexpr std::int32_t kWidth = 8000;
    constexpr std::int32_t kHeight = 5000;
    // 66 bytes: 54 of headers and a table of three 4-byte entries.
    std::string bytes = fixture("pal8_3x2.bmp").substr(0, DIB::kPixelOffset + 12); // headers and table
    // 8000 is a multiple of four, so rows need no padding and the indices take exactly 40,000,000
    // bytes. Zero names the first table entry, so the pixels are valid and only memory can fail.
    bytes.resize(bytes.size() + std::size_t{kWidth} * kHeight, '\0');
    putU32(bytes, kFileSizeAt, static_cast<std::uint32_t>(bytes.size()));
    putU32(bytes, kWidthAt, kWidth);
    putU32(bytes, kHeightAt, kHeight);
    constexpr int kRefused = 7; // not 1, the status of a program that ends itself
    // 60 << 20 is 62,914,560 bytes, about half of the 120,000,000 the converted rows need. The
    // outcome comes back as the child's result: 0 for no exception, 2 for a wrong message, 7 for
    // the expected one.
    const int result = ChildLimits::Run(std::size_t{60} << 20, 10, [&] {
        try {
            DIB::freeImage(DIB::decodeBMP(bytes, "big.bmp", true));
        } catch (const DIBException& e) {
            const std::string expected = "DIB Exception: Cannot load big.bmp - cannot allocate bitmap data";
            return e.what() == expected ? kRefused : 2;
        }
        return 0;
    });
    EXPECT_EQ(kRefused, result);
}

} // namespace
