/*
 * Checks the LZW encoder and decoder for one-bit frames against each other, against streams worked
 * out by hand and against stored fixtures. Frames usually go through encodeFrame and decodeInto,
 * and the result is compared as text pictures or raw bytes. StreamBuilder packs valid and damaged
 * code sequences, while codesOf unpacks encoder output with its own width tracking, so a test can
 * look at single codes without relying on the decoder. In all of them 0 and 1 are pixels, 4 clears
 * the table, 5 ends the stream and table codes start at 6.
 */
#include "pelmorra/CFrameBitmap.h"
#include "pelmorra/CLzwDecoder.h"
#include "pelmorra/CLzwEncoder.h"

#include "pelmorra/tests/FrameTestHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Packs codes the GIF way (least significant bit first) to build streams by hand.
class StreamBuilder {
public:
    // Puts the new code above the bits still waiting, then moves out whole bytes. Fewer than 8
    // bits remain between calls, so a code of up to 12 bits fits easily in the 64-bit store. The
    // caller picks the width, which lets a test write a code at the wrong one.
    StreamBuilder& code(int value, int width)
    {
        m_bits |= static_cast<uint64_t>(value) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<uint8_t>(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
        return *this;
    }
    // A last partial byte is filled up with zero bits. The builder itself is not changed.
    Bytes bytes() const
    {
        Bytes out = m_bytes;
        if (m_count > 0)
            out.push_back(static_cast<uint8_t>(m_bits));
        return out;
    }

private:
    Bytes m_bytes;
    // Bits not yet moved to m_bytes; the low m_count bits are valid and the oldest is lowest.
    uint64_t m_bits = 0;
    int m_count = 0;
};

// Reads the stream's codes back, following the width changes of the table.
std::vector<int> codesOf(const Bytes& stream)
{
    std::vector<int> codes;
    uint64_t bits = 0;
    int count = 0;
    size_t pos = 0;
    // Codes 0 to 5 fit in 3 bits, and 6 is the first free table code. Both values must be restored
    // at each clear.
    int width = 3, next = 6;
    bool first = true;
    for (;;) {
        while (count < width && pos < stream.size()) {
            bits |= static_cast<uint64_t>(stream[pos++]) << count;
            count += 8;
        }
        // A stream that stops inside a code returns what was read so far, so a last element of 5
        // shows that the end code was really there.
        if (count < width)
            return codes;
        int code = static_cast<int>(bits & ((1u << width) - 1));
        bits >>= width;
        count -= width;
        codes.push_back(code);
        if (code == 5)
            return codes;
        if (code == 4) {
            width = 3;
            next = 6;
            first = true;
            continue;
        }
        // The first code after a clear has no predecessor to extend and adds no entry; each later
        // one adds one until the table holds 4096.
        if (!first && next < 4096)
            ++next;
        first = false;
        // The width grows as soon as the next free code no longer fits. After clear, 1, 6, 7 the
        // next code is 8, so the following code is read with 4 bits. At 12 bits the width stays
        // put.
        if (next == (1 << width) && width < 12)
            ++width;
    }
}

Bytes encodeFrame(const CFrameBitmap& frame)
{
    CLzwEncoder encoder;
    Bytes out;
    encoder.encode(frame.bits(), static_cast<size_t>(frame.width()) * frame.height(), frame.width(), 1, out);
    return out;
}

void decodeInto(const Bytes& stream, CFrameBitmap& frame)
{
    // Decoding starts from a copy of the frame's present bits, so pixels the stream does not reach
    // keep their old colour and show up in a comparison.
    Bytes bits(frame.bits().begin(), frame.bits().end());
    CLzwDecoder decoder;
    decoder.decode(stream, frame.width(), 1, bits);
    EXPECT_EQ(decoder.pixelsWritten(), static_cast<size_t>(frame.width()) * frame.height());
    frame.SetBits(bits);
}

TEST(LzwCodecTest, EncodesAWhiteRowAsWorkedOutByHand)
{
    // Pixels 1 x 8: clear(4), 1, 6=(1,1), 7=(6,1), then at width 4: 6, end(5).
    CFrameBitmap frame(8, 1);
    const Bytes stream = encodeFrame(frame);
    // The codes cover 1 + 2 + 3 + 2 = 8 pixels. Four codes of 3 bits and two of 4 make 20 bits, so
    // the last byte carries only the end code and zero fill.
    EXPECT_EQ(stream, (Bytes{0x8C, 0x6F, 0x05}));
    EXPECT_EQ(codesOf(stream), (std::vector<int>{4, 1, 6, 7, 6, 5}));
}

TEST(LzwCodecTest, AllWhiteFrameStartsWithClearThenWhiteAndDecodesToWhiteRows)
{
    CFrameBitmap frame(160, 120);
    const Bytes stream = encodeFrame(frame);
    const std::vector<int> codes = codesOf(stream);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(stream[0] & 0x3F, 4 | (1 << 3)); // clear at 3 bits, then code 1
    EXPECT_EQ(codes[0], 4);
    EXPECT_EQ(codes[1], 1);
    EXPECT_EQ(codes.back(), 5);

    // The output starts black, so a byte the decoder skips cannot pass for white.
    Bytes out(2400, 0x00);
    CLzwDecoder decoder;
    EXPECT_EQ(decoder.decode(stream, 160, 2, out), 2400u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST(LzwCodecTest, RoundTripsRandomFramesOfEveryWidthFrom8To40)
{
    for (int width = 8; width <= 40; ++width) {
        for (int height : {1, 7, 33}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            CFrameBitmap frame(width, height);
            // The seed depends on both dimensions, for example 833 for 8 x 33, so each size gets
            // its own pixels and a failure can be repeated.
            frametest::fillRandom(frame, static_cast<uint32_t>(width * 100 + height));
            CFrameBitmap decoded(width, height);
            decoded.SetBits(Bytes(decoded.bits().size(), 0x00)); // so that untouched pixels would show
            decodeInto(encodeFrame(frame), decoded);
            EXPECT_EQ(frametest::picture(decoded), frametest::picture(frame));
        }
    }
}

TEST(LzwCodecTest, EncodesOnlyThePixelsNotTheRowPadding)
{
    for (int width : {8, 17, 100}) {
        SCOPED_TRACE(width);
        CFrameBitmap frame(width, 5);
        frametest::fillRandom(frame, 3);
        const Bytes stream = encodeFrame(frame);

        // The same pixels with black padding bits give the same stream.
        Bytes bits(frame.bits().begin(), frame.bits().end());
        const size_t stride = CFrameBitmap::RowBytes(width);
        // Clears the bits from the row's width up to its stride. At width 17 the stride is 4
        // bytes, so x runs from 17 to 31, and x = 17 clears mask 0x40 in byte 2 of the row.
        for (size_t y = 0; y < 5; ++y)
            for (size_t x = static_cast<size_t>(width); x < stride * 8; ++x)
                bits[y * stride + x / 8] &= static_cast<uint8_t>(~(0x80u >> (x % 8)));
        CLzwEncoder encoder;
        Bytes other;
        encoder.encode(bits, static_cast<size_t>(width) * 5, width, 1, other);
        EXPECT_EQ(other, stream);

        // And the stream holds exactly width x height pixels: one more row
        // of room is left untouched.
        Bytes out((5 + 1) * stride, 0xAA);
        CLzwDecoder decoder;
        decoder.decode(stream, width, 2, out);
        EXPECT_EQ(decoder.pixelsWritten(), static_cast<size_t>(width) * 5);
        EXPECT_TRUE(std::all_of(out.end() - static_cast<long>(stride), out.end(), [](uint8_t b) { return b == 0xAA; }));
    }
}

TEST(LzwCodecTest, LargeAlternatingFrameRoundTrips)
{
    CFrameBitmap frame(1024, 1024);
    // A checkerboard has long repeats, so the table entries grow long, unlike with random pixels.
    frametest::fillPattern(frame, [](int x, int y) { return (x + y) % 2 == 0; });
    const Bytes stream = encodeFrame(frame);
    const std::vector<int> codes = codesOf(stream);
    EXPECT_EQ(codes.back(), 5);

    CFrameBitmap decoded(1024, 1024);
    decoded.SetBits(Bytes(decoded.bits().size(), 0x00));
    decodeInto(stream, decoded);
    EXPECT_TRUE(std::equal(decoded.bits().begin(), decoded.bits().end(), frame.bits().begin()));
}

TEST(LzwCodecTest, RandomLargeFramePassesTableResets)
{
    CFrameBitmap frame(1024, 1024);
    frametest::fillRandom(frame, 11);
    const Bytes stream = encodeFrame(frame);
    const std::vector<int> codes = codesOf(stream);
    // One clear opens the stream, so a count above 10 means the table was reset at least ten times
    // on the way.
    EXPECT_GT(std::count(codes.begin(), codes.end(), 4), 10); // clears after full tables
    CFrameBitmap decoded(1024, 1024);
    decoded.SetBits(Bytes(decoded.bits().size(), 0x00));
    decodeInto(stream, decoded);
    EXPECT_TRUE(std::equal(decoded.bits().begin(), decoded.bits().end(), frame.bits().begin()));
}

TEST(LzwCodecTest, DecodesStreamsOfAnIndependentEncoder)
{
    struct Case {
        const char* file;
        int width, height;
        bool (*white)(int, int);
    };
    const Case cases[] = {
        {"lzw/white_8x1.lzw", 8, 1, [](int, int) { return true; }},
        {"lzw/pattern_24x10.lzw", 24, 10, frametest::fixtureFrame1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = TempDir::readFile(frametest::dataFile(c.file));
        // The fixture must hold at least these two bytes for the iterator to be valid.
        const Bytes stream(bytes.begin() + 2, bytes.end()); // after the fuzz selector bytes
        CFrameBitmap expected(c.width, c.height);
        frametest::fillPattern(expected, c.white);
        CFrameBitmap decoded(c.width, c.height);
        decoded.SetBits(Bytes(decoded.bits().size(), 0x00));
        decodeInto(stream, decoded);
        EXPECT_EQ(frametest::picture(decoded), frametest::picture(expected));
        // Equality byte for byte also fixes the encoder's choice of codes, not just that its
        // output can be decoded.
        EXPECT_EQ(encodeFrame(expected), stream);
    }
}

TEST(LzwCodecTest, RefusesDamagedStreamsWithoutLeavingItsBuffers)
{
    StreamBuilder fullTableWithoutClear;
    fullTableWithoutClear.code(4, 3);
    {
        // Codes of white pixels, one at a time, fill the table past 4096 entries.
        int width = 3, next = 6;
        bool first = true;
        // The next free code is 6 + i, so it reaches 4096 at i = 4090 and the remaining codes
        // arrive with a full table. Width and table are tracked as in codesOf, or the decoder
        // would read different codes.
        for (int i = 0; i < 4200; ++i) {
            fullTableWithoutClear.code(1, width);
            if (!first && next < 4096)
                ++next;
            first = false;
            if (next == (1 << width) && width < 12)
                ++width;
        }
        fullTableWithoutClear.code(5, width);
    }

    struct Case {
        const char* name;
        Bytes stream;
        // Must leave room for all pixels of a stream meant to succeed: the 4200 single pixels
        // above need 525 rows, and 600 are given.
        size_t rows; // of 8 pixels
        bool damaged;
    };
    // In the "one bit narrow" case, three pixel codes bring the next free code to 8, so 4 bits are
    // due, but the end code has 3. The four clears make the total exactly 24 bits, leaving no fill
    // bits to complete it. The "more pixels" case yields 1 + 2 + 3 + 4 + 5 = 15 pixels for a row
    // of 8.
    const Case cases[] = {
        {"empty stream", {}, 1, true},
        {"no end code", StreamBuilder().code(4, 3).code(1, 3).bytes(), 1, true},
        {"code above the next free code", StreamBuilder().code(4, 3).code(1, 3).code(7, 3).code(5, 3).bytes(), 1,
         true},
        {"table code right after the clear", StreamBuilder().code(4, 3).code(6, 3).code(5, 3).bytes(), 1, true},
        {"first code without a clear is a table code", StreamBuilder().code(6, 3).code(5, 3).bytes(), 1, true},
        {"pixel value 2", StreamBuilder().code(4, 3).code(2, 3).code(5, 3).bytes(), 1, true},
        {"pixel value 3", StreamBuilder().code(4, 3).code(3, 3).code(6, 3).code(5, 3).bytes(), 1,
         true},
        {"more pixels than the frame", StreamBuilder().code(4, 3).code(1, 3).code(6, 3).code(7, 3).code(8, 4)
                                           .code(9, 4).code(5, 4).bytes(), 1, true},
        {"a table full without a clear keeps decoding", fullTableWithoutClear.bytes(), 600, false},
        {"end code first", StreamBuilder().code(5, 3).bytes(), 1, false},
        {"end code one bit narrow at the end of the stream",
         StreamBuilder().code(4, 3).code(4, 3).code(4, 3).code(4, 3).code(1, 3).code(1, 3).code(1, 3).code(5, 3).bytes(),
         1, false},
        {"bytes after the end code are ignored", StreamBuilder().code(4, 3).code(0, 3).code(5, 3).code(7, 3).bytes(),
         1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guard bytes around the frame show any write outside it.
        const size_t frameBytes = c.rows * 2;
        Bytes buffer(frameBytes + 32, 0xAA);
        // A row of 8 pixels takes 2 bytes; the frame sits between 16 guard bytes on each side.
        std::span<uint8_t> frame(buffer.data() + 16, frameBytes);
        CLzwDecoder decoder;
        if (c.damaged)
            EXPECT_THROW(decoder.decode(c.stream, 8, 2, frame), LzwStreamError);
        else
            EXPECT_NO_THROW(decoder.decode(c.stream, 8, 2, frame));
        // The guards are checked after a throw as well, since a damaged stream may have written
        // pixels before it was refused.
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + 16, [](uint8_t b) { return b == 0xAA; }));
        EXPECT_TRUE(std::all_of(buffer.end() - 16, buffer.end(), [](uint8_t b) { return b == 0xAA; }));
    }
}

TEST(LzwCodecTest, ShortStreamLeavesTheRestOfTheOutputAlone)
{
    // Three black pixels, then the end code, into a white 8 x 2 frame.
    const Bytes stream = StreamBuilder().code(4, 3).code(0, 3).code(6, 3).code(5, 3).bytes();
    Bytes out(4, 0xFF);
    CLzwDecoder decoder;
    // The return value counts bytes, including a partly filled one, while pixelsWritten counts
    // pixels. Code 0 gives one black pixel and code 6 two more, which clears the top three bits of
    // 0xFF to give 0x1F.
    EXPECT_EQ(decoder.decode(stream, 8, 2, out), 1u);
    EXPECT_EQ(decoder.pixelsWritten(), 3u);
    EXPECT_EQ(out, (Bytes{0x1F, 0xFF, 0xFF, 0xFF}));
}

TEST(LzwCodecTest, RefusesArgumentsItCannotHonour)
{
    CLzwEncoder encoder;
    Bytes out;
    const Bytes bits(4, 0xFF);
    EXPECT_THROW(encoder.encode(bits, 17, 8, 1, out), std::invalid_argument); // needs a byte of a third row
    EXPECT_THROW(encoder.encode(bits, 8, 0, 1, out), std::invalid_argument);
    EXPECT_THROW(encoder.encode(bits, 8, 8, 9, out), std::invalid_argument);
    // Sixteen pixels use both 2-byte rows and are the most these 4 bytes can supply. This call
    // also fills the stream used below, so there the zero width is the only bad argument.
    EXPECT_NO_THROW(encoder.encode(bits, 16, 8, 1, out));
    CLzwDecoder decoder;
    Bytes frame(2);
    EXPECT_THROW(decoder.decode(out, 0, 2, frame), std::invalid_argument);
}

} // namespace
