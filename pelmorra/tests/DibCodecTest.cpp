#include "pelmorra/DibCodec.h"

#include "pelmorra/tests/FrameTestHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using frametest::picture;
using Picture = std::vector<std::string>;

std::string fixture(const std::string& name)
{
    return TempDir::readFile(frametest::dataFile("dib/" + name));
}

uint32_t u32(const std::string& b, size_t at)
{
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void set32(std::string& b, size_t at, uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

TEST(DibCodecTest, EncodesTheClipboardLayout)
{
    CFrameBitmap frame(3, 2);
    frame.SetPixel(0, 0, false);
    frame.SetPixel(1, 1, false);
    const std::string dib = DibCodec::Encode(frame);
    ASSERT_EQ(dib.size(), 40u + 2 * 12);
    const uint32_t header[] = {40, 3, 2, 0x00180001, 0, 24, 3780, 3780, 0, 0};
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(u32(dib, 4 * i), header[i]) << "field " << i;
    // Bottom row first: white, black, white; then the top row: black, white, white.
    const std::string rows = dib.substr(40);
    EXPECT_EQ(rows.substr(0, 9), std::string("\xFF\xFF\xFF\0\0\0\xFF\xFF\xFF", 9));
    EXPECT_EQ(rows.substr(12, 9), std::string("\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF", 9));

    const std::string file = DibCodec::EncodeFile(frame);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(u32(file, 2), 14 + dib.size());
    EXPECT_EQ(u32(file, 10), 54u);
    EXPECT_EQ(file.substr(14), dib);
}

TEST(DibCodecTest, RoundTripsAnyWidth)
{
    for (int width : {1, 3, 4, 17, 33}) {
        SCOPED_TRACE(width);
        CFrameBitmap frame(width, 5);
        frametest::fillRandom(frame, static_cast<uint32_t>(width));
        EXPECT_EQ(picture(DibCodec::Decode(DibCodec::Encode(frame))), picture(frame));
        EXPECT_EQ(picture(DibCodec::DecodeFile(DibCodec::EncodeFile(frame))), picture(frame));
    }
}

TEST(DibCodecTest, OnlyPureBlackStaysBlack)
{
    const Picture expected{"#..", ".#."};
    EXPECT_EQ(picture(DibCodec::Decode(fixture("grey_3x2.dib"))), expected);
    EXPECT_EQ(picture(DibCodec::ReadFile(frametest::dataFile("dib/grey_3x2.bmp"))), expected);
}

TEST(DibCodecTest, HeightsAndHeaderSizes)
{
    // A negative height stores the rows top-down.
    std::string dib = fixture("grey_3x2.dib");
    set32(dib, 8, static_cast<uint32_t>(-2));
    EXPECT_EQ(picture(DibCodec::Decode(dib)), (Picture{".#.", "#.."}));
    // A larger info header: the pixels follow it.
    std::string v5 = fixture("grey_3x2.dib");
    set32(v5, 0, 124);
    v5.insert(40, std::string(84, '\x55'));
    EXPECT_EQ(picture(DibCodec::Decode(v5)), (Picture{"#..", ".#."}));
}

TEST(DibCodecTest, RefusesWhatDoesNotFit)
{
    using F = DibCodec::Failure;
    struct Case {
        const char* name;
        std::string bytes;
        F failure;
    };
    const std::string good = fixture("grey_3x2.dib");
    auto with = [&](size_t at, uint32_t value) {
        std::string b = good;
        set32(b, at, value);
        return b;
    };
    const Case cases[] = {
        {"8 bits per pixel", fixture("palette_2x2.dib"), F::Not24Bit},
        {"shorter than its header", good.substr(0, 39), F::Malformed},
        {"short pixel block", good.substr(0, good.size() - 1), F::Malformed},
        {"header size 12", with(0, 12), F::Malformed},
        {"header size past the end", with(0, 4000), F::Malformed},
        {"zero width", with(4, 0), F::Malformed},
        {"negative width", with(4, static_cast<uint32_t>(-3)), F::Malformed},
        {"zero height", with(8, 0), F::Malformed},
        {"height past the data", with(8, 3), F::Malformed},
        {"huge negative height", with(8, 0x80000000u), F::Malformed},
        {"compressed", with(16, 1), F::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DibCodec::Decode(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const DibCodec::Error& e) {
            EXPECT_EQ(e.failure(), c.failure) << e.what();
        }
    }
}

TEST(DibCodecTest, BmpFilesMustBe24Bit)
{
    // Sound files of 1, 4 and 8 bits per pixel are not read as pictures.
    for (const char* name : {"mono_2x2.bmp", "sixteen_2x2.bmp", "palette_2x2.bmp"}) {
        SCOPED_TRACE(name);
        try {
            DibCodec::ReadFile(frametest::dataFile(std::string("dib/") + name));
            ADD_FAILURE() << "read a file of fewer bits per pixel";
        } catch (const DibCodec::Error& e) {
            EXPECT_EQ(e.failure(), DibCodec::Failure::Not24Bit) << e.what();
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos);
        }
    }
    std::string notBm = fixture("grey_3x2.bmp");
    notBm[0] = 'X';
    EXPECT_THROW(DibCodec::DecodeFile(notBm), DibCodec::Error);
    // The pixel offset is checked against the file.
    std::string farOffset = fixture("grey_3x2.bmp");
    set32(farOffset, 10, 70);
    EXPECT_THROW(DibCodec::DecodeFile(farOffset), DibCodec::Error);
    EXPECT_THROW(DibCodec::ReadFile(frametest::dataFile("dib/missing.bmp")), DibCodec::Error);
}

} // namespace
