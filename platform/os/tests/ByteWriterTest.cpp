/*
 * Checks a writer that appends values low byte first to one growing buffer, which can then be
 * viewed, patched in place or taken away. The expected bytes are mostly spelled out by hand, so
 * the layout is pinned down without help from the reader. Only the last test pairs the two, to
 * show that they agree.
 */
#include "platform/os/ByteWriter.h"

#include "platform/os/ByteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using platform::os::ByteReader;
using platform::os::ByteWriter;

using namespace std::string_literals;

TEST(ByteWriterTest, WritesIntegersLowByteFirst)
{
    ByteWriter out;
    out.writeU8(0xAB);
    out.writeU16(0x1234);
    out.writeU32(0x89ABCDEF);
    EXPECT_EQ(out.bytes(), "\xAB\x34\x12\xEF\xCD\xAB\x89"s);
    EXPECT_EQ(out.size(), 7u);
}

TEST(ByteWriterTest, WritesSignedValuesInTwosComplement)
{
    ByteWriter out;
    out.writeI32(-2);
    out.writeI64(-256);
    // -256 is 0xFFFFFFFFFFFFFF00, so its only zero byte comes first.
    EXPECT_EQ(out.bytes(), "\xFE\xFF\xFF\xFF"
                           "\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s);
}

TEST(ByteWriterTest, WritesFloatingPointAsTheirLittleEndianBits)
{
    ByteWriter out;
    out.writeF32(1.5f);
    out.writeF64(-2.0);
    EXPECT_EQ(out.bytes(), "\x00\x00\xC0\x3F"
                           "\x00\x00\x00\x00\x00\x00\x00\xC0"s);
}

TEST(ByteWriterTest, AppendsBytesAndZeros)
{
    ByteWriter out;
    out.writeBytes(std::string_view("ab"));
    out.writeZeros(2);
    const std::vector<std::uint8_t> more{0xFF, 0x01};
    out.writeBytes(more);
    EXPECT_EQ(out.bytes(), "ab\0\0\xFF\x01"s);
    const auto span = out.byteSpan();
    EXPECT_EQ(std::vector<std::uint8_t>(span.begin(), span.end()),
              (std::vector<std::uint8_t>{'a', 'b', 0, 0, 0xFF, 0x01}));
}

TEST(ByteWriterTest, BytesWrittenWithinTheReservedRoomStayWhereTheyAre)
{
    constexpr std::size_t kRoom = 4096;
    ByteWriter out;
    // One byte ahead of the reserve shows that growing the room keeps what was already written.
    out.writeU8(1);
    out.reserve(kRoom);
    EXPECT_GE(out.capacity(), kRoom);
    // Taken after the reserve, which may itself move the bytes.
    const char* start = out.bytes().data();
    // The size goes 1, 9, 17 and so on up to 4089; one more value would end at 4097, beyond the
    // room asked for, where the buffer might have to move.
    while (out.size() + 8 <= kRoom)
        out.writeI64(-2);
    EXPECT_EQ(start, out.bytes().data());
    EXPECT_EQ(1, out.bytes()[0]);
    EXPECT_EQ("\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s, out.bytes().substr(1, 8));
}

TEST(ByteWriterTest, PatchesAValueWrittenEarlier)
{
    ByteWriter out;
    out.writeU8(7);
    out.writeZeros(8);
    out.writeU8(9);
    // The patch covers offsets 1 to 8. The 7 before it and the 9 after it would show a write that
    // strayed by a byte.
    out.patchI64(1, 0x0102030405060708);
    EXPECT_EQ(out.bytes(), "\x07\x08\x07\x06\x05\x04\x03\x02\x01\x09"s);
}

TEST(ByteWriterTest, RefusesToPatchPastTheWrittenBytes)
{
    ByteWriter out;
    out.writeZeros(8);
    // Eight bytes from offset 1 would end at 9, one past the 8 written. Offset 9 starts beyond the
    // end, where an unsigned size minus offset would wrap to a huge number and seem to leave room.
    EXPECT_THROW(out.patchI64(1, 1), std::out_of_range);
    EXPECT_THROW(out.patchI64(9, 1), std::out_of_range);
    EXPECT_EQ(out.bytes(), std::string(8, '\0'));
}

TEST(ByteWriterTest, TakeHandsOverTheBytesAndStartsAgain)
{
    ByteWriter out;
    out.writeU16(0x0201);
    EXPECT_EQ(out.take(), "\x01\x02"s);
    EXPECT_EQ(out.size(), 0u);
    out.writeU8(3);
    EXPECT_EQ(out.bytes(), "\x03"s);
}

TEST(ByteWriterTest, WhatItWritesReadsBackTheSame)
{
    ByteWriter out;
    // The three unsigned values lie above the signed range of their width, so a sign slipping in
    // on either side would change them.
    out.writeU8(200);
    out.writeU16(40000);
    out.writeU32(3000000000u);
    out.writeI32(-123456);
    out.writeI64(-9876543210);
    out.writeF32(-0.25f);
    out.writeF64(3.141592653589793);
    out.writeBytes(std::string_view("end"));

    // The reader looks at the writer's own buffer, so nothing more may be written while it is in
    // use.
    ByteReader in(out.bytes());
    EXPECT_EQ(in.readU8(), 200);
    EXPECT_EQ(in.readU16(), 40000);
    EXPECT_EQ(in.readU32(), 3000000000u);
    EXPECT_EQ(in.readI32(), -123456);
    EXPECT_EQ(in.readI64(), -9876543210);
    EXPECT_EQ(in.readF32(), -0.25f);
    EXPECT_EQ(in.readF64(), 3.141592653589793);
    EXPECT_EQ(in.readBytes(3), "end");
    EXPECT_EQ(in.remaining(), 0u);
}
