/*
 * Feeds broken FBX input to FbxReader and checks the error code, the place named in the message,
 * and that the caller's document is left as it was. Small builders make binary files of one record
 * or ASCII texts with a fault at a known byte or line. The table of cases pairs such an input with
 * the error it must give, and one parameterized test runs through the table. The expected places
 * are counted from the layout the builders write, so a change to a builder's header, name or line
 * breaks moves them. A last test covers a file that cannot be opened.
 */
#include "platform/fbx/FbxReader.h"
#include "platform/fbx/tests/FbxFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace fbxfixtures;
using platform::fbx::FbxError;
using platform::fbx::FbxErrorCode;
using platform::fbx::FbxReader;

struct FbxMalformedCase {
    // Becomes the test's name, so it must be unique in the table and hold only letters, digits and
    // underscores.
    const char* label;
    // A function and not a string, so that fixture files are read when the case runs and not while
    // the table is being set up.
    std::function<std::string()> bytes;
    FbxErrorCode code;
    const char* place; // what the message names after the file
};

namespace {

// Overwrites four bytes in place, lowest byte first: 6100 is 0x17d4 and is stored as d4 17 00 00.
// The string is not grown, so at + 4 must not exceed its size.
void putMalformedU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::string malformedU32(std::uint32_t value)
{
    std::string bytes(4, '\0');
    putMalformedU32(bytes, 0, value);
    return bytes;
}

// A binary file of one record "R" holding the given value bytes.
std::string binaryWithValueBytes(const std::string& values, std::uint32_t valueCount, std::uint32_t version = 6100)
{
    // The length of 23 is given because the signature holds zero bytes, and the first would
    // otherwise end the string. The version follows at byte 23 and the record at byte 27.
    std::string bytes("Kaydara FBX Binary  \0\x1a\0", 23);
    bytes += malformedU32(version);
    const std::size_t start = bytes.size();
    // The end offset counts from the start of the file: 13 bytes of record header, one byte of
    // name, then the values. Values therefore begin at byte 41, and "I1234" gives an end offset of
    // 46.
    bytes += malformedU32(static_cast<std::uint32_t>(start + 13 + 1 + values.size()));
    bytes += malformedU32(valueCount);
    // The length is taken from the real bytes while valueCount is the caller's, so a case can
    // claim more values than it stores.
    bytes += malformedU32(static_cast<std::uint32_t>(values.size()));
    bytes += '\x01';
    bytes += 'R';
    bytes += values;
    // A record header of zeros ends the top-level list.
    bytes += std::string(13, '\0');
    return bytes;
}

// Lays out the type code, item count, encoding and stored length, then the data. The count is not
// checked against the data, which lets a case claim four doubles (32 bytes) over 16 stored ones.
std::string arrayBytes(char code, std::uint32_t count, std::uint32_t encoding, const std::string& stored)
{
    return std::string(1, code) + malformedU32(count) + malformedU32(encoding) +
           malformedU32(static_cast<std::uint32_t>(stored.size())) + stored;
}


// Seventy 32-bit integers: a list long enough to be kept as a run of
// scalars, whose faults are told as a short list's.
std::string longScalarList()
{
    std::string values;
    // Five bytes an item, a type code and four of payload, make 350 in all. What is appended after
    // them starts at byte 41 + 350 = 391.
    for (int i = 0; i < 70; ++i)
        values += "I1234";
    return values;
}

const std::string kAsciiHead = "; FBX 6.1.0 project file\n";

// A record on line 2 of seventy numbers and letters, sixteen a line, with
// the last item on line 6 given: long enough to be read as a run.
std::string asciiLongList(const std::string& last)
{
    std::string text = kAsciiHead + "Key: ";
    for (int i = 0; i < 69; ++i)
        text += (i % 16 == 0 && i > 0 ? "\n\t," : i > 0 ? "," : "") + std::string(i % 3 == 2 ? "L" : "1.5");
    return text + "," + last + "\n";
}

const FbxMalformedCase kMalformedCases[] = {
    {"TruncatedRecord", [] { return fixtureBytes("binary61.fbx").substr(0, 27 + 5); }, FbxErrorCode::Truncated,
     "byte 27: "},
    {"TruncatedValue", [] { return binaryWithValueBytes(std::string("D\0\0\0", 4), 1); }, FbxErrorCode::Truncated,
     "byte 42: "},
    {"OffsetPastEnd",
     [] {
         std::string bytes = fixtureBytes("binary61.fbx");
         // Byte 27 holds the first record's end offset, and 100000 puts it past the end of the
         // file.
         putMalformedU32(bytes, 27, 100000);
         return bytes;
     },
     FbxErrorCode::OffsetPastEnd, "byte 27: "},
    {"ArrayLongerThanItsBytes", [] { return binaryWithValueBytes(arrayBytes('d', 4, 0, std::string(16, '\0')), 1); },
     FbxErrorCode::ArrayTooLong, "byte 41: "},
    {"ArrayPastItsValueList",
     [] {
         std::string values = arrayBytes('i', 2, 0, std::string(8, '\0'));
         // The stored length follows one byte of code and two 4-byte fields, hence offset 9. It
         // now claims 1000 bytes in a value list of 21.
         putMalformedU32(values, 9, 1000); // stored length
         return binaryWithValueBytes(values, 1);
     },
     FbxErrorCode::ArrayTooLong, "byte 41: "},
    {"BadCompressedData", [] { return binaryWithValueBytes(arrayBytes('d', 2, 1, "\x78\x9c\xff\xff\x00"), 1); },
     FbxErrorCode::BadCompressedData, "byte 41: "},
    {"UnknownTypeCode", [] { return binaryWithValueBytes("Z1234", 1); }, FbxErrorCode::UnknownTypeCode, "byte 41: "},
    {"UnknownTypeCodeInALongList", [] { return binaryWithValueBytes(longScalarList() + "Z1234", 71); },
     FbxErrorCode::UnknownTypeCode, "byte 391: "},
    {"TruncatedValueInALongList",
     [] { return binaryWithValueBytes(longScalarList() + std::string("D\0\0\0", 4), 71); }, FbxErrorCode::Truncated,
     "byte 392: "},
    {"LongListShortOfItsCount", [] { return binaryWithValueBytes(longScalarList(), 71); }, FbxErrorCode::Truncated,
     "byte 391: "},
    {"BinaryVersion7", [] { return binaryWithValueBytes("I1234", 1, 7100); }, FbxErrorCode::Version7, "byte 23: "},
    {"BinaryUnknownVersion", [] { return binaryWithValueBytes("I1234", 1, 900); }, FbxErrorCode::UnknownVersion,
     "byte 23: "},
    {"UnterminatedString", [] { return kAsciiHead + "Name: \"abc\nOther: 1\n"; }, FbxErrorCode::UnterminatedString,
     "line 2: "},
    {"ExtraClosingBrace", [] { return kAsciiHead + "A: {\n}\n}\n"; }, FbxErrorCode::UnbalancedBraces, "line 4: "},
    {"UnclosedRecord", [] { return kAsciiHead + "A: {\n\tB: {\n\t}\n"; }, FbxErrorCode::UnbalancedBraces, "line 2: "},
    {"AsciiVersion7", [] { return std::string("; FBX 7.1.0 project file\nA: 1\n"); }, FbxErrorCode::Version7,
     "line 1: "},
    {"AsciiVersion7Record",
     [] { return kAsciiHead + "FBXHeaderExtension: {\n\tFBXVersion: 7300\n}\n"; }, FbxErrorCode::Version7,
     "line 3: "},
    // 7.x files write arrays as "*24 {": the version decides, not that syntax.
    {"AsciiVersion7Arrays", [] { return fixtureBytes("ascii74_arrays.fbx"); }, FbxErrorCode::Version7, "line 7: "},
    {"AsciiVersion7CommentBeforeArrays",
     [] { return std::string("; FBX 7.3.0 project file\nObjects: {\n\tVertices: *2 {\n\t\ta: 1,2\n\t}\n}\n"); },
     FbxErrorCode::Version7, "line 1: "},
    {"AsciiVersion6WithArrays",
     [] { return kAsciiHead + "FBXHeaderExtension: {\n\tFBXVersion: 6100\n}\nVertices: *2 {\n"; },
     FbxErrorCode::BadSyntax, "line 5: "},
    {"AsciiNoVersion", [] { return std::string("A: 1\n"); }, FbxErrorCode::UnknownVersion, "line 1: "},
    {"AsciiNotARecord", [] { return kAsciiHead + "A 1\n"; }, FbxErrorCode::BadSyntax, "line 2: "},
    {"AsciiLongListBadItem", [] { return asciiLongList("1.5x"); }, FbxErrorCode::BadSyntax, "line 6: "},
    {"AsciiLongListNumberOutOfRange", [] { return asciiLongList("1e999"); }, FbxErrorCode::NumberOutOfRange,
     "line 6: "},
    {"AsciiLongListQuotedItem", [] { return asciiLongList("\"abc"); }, FbxErrorCode::UnterminatedString, "line 6: "},
    {"AsciiLongListEndsWithAComma", [] { return asciiLongList("L,"); }, FbxErrorCode::BadSyntax, "line 6: "},
    {"AsciiLongListThenABrace", [] { return asciiLongList("L {"); }, FbxErrorCode::UnbalancedBraces, "line 2: "},
    {"AsciiNumberOutOfRange", [] { return kAsciiHead + "A: 99999999999999999999\n"; },
     FbxErrorCode::NumberOutOfRange, "line 2: "},
};


} // namespace

class FbxMalformed : public ::testing::TestWithParam<FbxMalformedCase> {};

TEST_P(FbxMalformed, GivesItsErrorWithFileAndPlaceAndKeepsTheDocument)
{
    const FbxMalformedCase& malformed = GetParam();
    FbxDocument document;
    // The document starts with a record of its own, so a reader that clears or part-fills it
    // before failing is caught by the last check.
    document.records = {FbxRecord("Kept", {FbxValue::int32(7)})};
    const FbxDocument before = document;
    FbxError error;
    EXPECT_FALSE(FbxReader::readBytes(malformed.bytes(), "bad.fbx", document, error));
    EXPECT_EQ(error.code, malformed.code) << error.message;
    // rfind with position 0 can match only at the start, so the message must open with the file
    // name and then the place.
    EXPECT_EQ(error.message.rfind(std::string("bad.fbx: ") + malformed.place, 0), 0u) << error.message;
    EXPECT_TRUE(document.sameContent(before));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FbxMalformed, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FbxMalformedFile, MissingFileIsNamed)
{
    FbxDocument document;
    FbxError error;
    // No line or byte applies here, so the message must open with the path as it was passed.
    EXPECT_FALSE(FbxReader::readFile("/nonexistent/walk.fbx", document, error));
    EXPECT_EQ(error.code, FbxErrorCode::CannotRead);
    EXPECT_EQ(error.message.rfind("/nonexistent/walk.fbx: ", 0), 0u) << error.message;
}
