/*
 * Checks a reader that walks through little-endian bytes held by someone else. The tests lay out a
 * buffer by hand, read from it in order, and compare the values and, where it matters, the
 * position and the count left. A read or seek that does not fit must throw EndOfBytes and leave
 * the position alone, so a caller can still go on with a smaller read.
 */
#include "platform/os/ByteReader.h"

#include "platform/os/EndOfBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::os::ByteReader;
using platform::os::EndOfBytes;

using namespace std::string_literals;

TEST(ByteReaderTest, ReadsIntegersLowByteFirst)
{
    const std::string bytes = "\x7F\x34\x12\x78\x56\x34\x12"s;
    ByteReader in(bytes);
    EXPECT_EQ(in.readU8(), 0x7F);
    EXPECT_EQ(in.readU16(), 0x1234);
    EXPECT_EQ(in.readU32(), 0x12345678u);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(ByteReaderTest, ReadsBytesAbove127AsUnsigned)
{
    // A byte that passed through a signed char would turn 0xFE into -2, or spread its sign over
    // the higher bytes of a wider value.
    const std::string bytes = "\xFE\xFF\xFF\xFF\xFF\xFF\xFF"s;
    ByteReader in(bytes);
    EXPECT_EQ(in.readU8(), 254);
    EXPECT_EQ(in.readU16(), 65535);
    EXPECT_EQ(in.readU32(), 0xFFFFFFFFu);
}

TEST(ByteReaderTest, ReadsSignedValuesInTwosComplement)
{
    // The s suffix takes the length from the literal, so the zero bytes inside it are kept. Low
    // byte first, 00 00 00 80 is 0x80000000, the smallest 32-bit value, and 00 01 followed by
    // zeros is 256.
    const std::string bytes = "\xFE\xFF\xFF\xFF"
                              "\x00\x00\x00\x80"
                              "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                              "\x00\x01\x00\x00\x00\x00\x00\x00"s;
    ByteReader in(bytes);
    EXPECT_EQ(in.readI32(), -2);
    EXPECT_EQ(in.readI32(), INT32_MIN);
    EXPECT_EQ(in.readI64(), -1);
    EXPECT_EQ(in.readI64(), 256);
}

TEST(ByteReaderTest, ReadsFloatingPointFromTheirLittleEndianBits)
{
    // 1.5f is 0x3FC00000; -2.0 is 0xC000000000000000.
    const std::string bytes = "\x00\x00\xC0\x3F"
                              "\x00\x00\x00\x00\x00\x00\x00\xC0"s;
    ByteReader in(bytes);
    EXPECT_EQ(in.readF32(), 1.5f);
    EXPECT_EQ(in.readF64(), -2.0);
}

TEST(ByteReaderTest, ReadsBytesWithoutCopyingAndPeeksWithoutMoving)
{
    const std::string bytes = "abcdef";
    ByteReader in(bytes);
    EXPECT_EQ(in.peekBytes(2), "ab");
    EXPECT_EQ(in.position(), 0u);
    const std::string_view part = in.readBytes(3);
    EXPECT_EQ(part, "abc");
    // The same address shows that the view points into the source, so it is good only as long as
    // that buffer lives.
    EXPECT_EQ(part.data(), bytes.data());
    EXPECT_EQ(in.position(), 3u);
    EXPECT_EQ(in.remaining(), 3u);
    EXPECT_EQ(in.size(), 6u);
    EXPECT_EQ(in.readBytes(0), "");
}

TEST(ByteReaderTest, ReadsUnsignedByteSpans)
{
    const std::vector<std::uint8_t> bytes{0x01, 0x02, 0xFF};
    ByteReader in(bytes);
    EXPECT_EQ(in.readU16(), 0x0201);
    EXPECT_EQ(in.readU8(), 0xFF);
}

TEST(ByteReaderTest, RefusesToReadPastTheEndAndStaysWhereItWas)
{
    const std::string bytes = "\x01\x02\x03"s;
    ByteReader in(bytes);
    in.readU8();
    // Four bytes are asked for and two are left. Because the position stays at 1, the readU16
    // below still finds 02 03 and gives 0x0302.
    EXPECT_THROW(in.readU32(), EndOfBytes);
    EXPECT_EQ(in.position(), 1u);
    EXPECT_THROW(in.readBytes(3), EndOfBytes);
    EXPECT_THROW(in.peekBytes(3), EndOfBytes);
    EXPECT_EQ(in.readU16(), 0x0302);
    EXPECT_THROW(in.readU8(), EndOfBytes);
    EXPECT_THROW(in.readI64(), EndOfBytes);
    EXPECT_THROW(in.readF64(), EndOfBytes);
}

TEST(ByteReaderTest, RefusesHugeCountsWithoutOverflowing)
{
    const std::string bytes = "abc";
    ByteReader in(bytes);
    in.readU8();
    // With the position at 1, adding this count would wrap round to 0 and seem to fit, so the
    // count has to be held against what remains.
    EXPECT_THROW(in.readBytes(static_cast<std::size_t>(-1)), EndOfBytes);
    EXPECT_EQ(in.remaining(), 2u);
}

TEST(ByteReaderTest, ReadsNothingFromNoBytes)
{
    ByteReader in(std::string_view{});
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_THROW(in.readU8(), EndOfBytes);
}

TEST(ByteReaderTest, SeeksUpToTheEndButNotPast)
{
    const std::string bytes = "\x01\x02\x03\x04"s;
    ByteReader in(bytes);
    in.seek(2);
    EXPECT_EQ(in.readU16(), 0x0403);
    in.seek(0);
    EXPECT_EQ(in.readU8(), 1);
    // The position just past the last byte is a valid place to stand, with nothing left to read; 5
    // of 4 is not.
    in.seek(4);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_THROW(in.seek(5), EndOfBytes);
    EXPECT_EQ(in.position(), 4u);
}
