/*
 * Reads small fixture files in binary and ASCII form, compares them with trees built in code, and
 * checks that writing them gives the expected bytes. readFixtureDocument and writtenBytes do the
 * two halves of a round trip in memory, and the form field of a document decides which form is
 * written, so a test converts by changing that field between them. Further tests cover comments,
 * line ends, the binary footer, compressed arrays and writing to disk. The expected trees come
 * from the fixture functions and must match the files in the test data folder.
 */
#include "platform/fbx/FbxReader.h"
#include "platform/fbx/FbxWriter.h"
#include "platform/fbx/tests/FbxFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace fbxfixtures;
using platform::fbx::FbxError;
using platform::fbx::FbxLineEnd;
using platform::fbx::FbxReader;
using platform::fbx::FbxWriter;

// Pairs a fixture file with the function that builds its expected tree. The function is called
// inside the test, so no tree is built while the cases are being registered.
struct FbxFixtureCase {
    const char* file;
    std::function<FbxDocument()> tree;
};

namespace {



// A failed read is recorded as a test failure, yet the document is still returned, so later checks
// in the same test may fail as a consequence.
FbxDocument readFixtureDocument(const std::string& bytes, const std::string& name)
{
    FbxDocument document;
    FbxError error;
    EXPECT_TRUE(FbxReader::readBytes(bytes, name, document, error)) << error.message;
    return document;
}

std::string writtenBytes(const FbxDocument& document)
{
    std::string bytes;
    FbxError error;
    EXPECT_TRUE(FbxWriter::writeBytes(document, bytes, error)) << error.message;
    return bytes;
}

} // namespace

class FbxFixtureRead : public ::testing::TestWithParam<FbxFixtureCase> {};

// The tree comparison catches a wrong reading, and the byte comparison catches details that the
// tree does not show. The file is read twice, raw for the bytes and through readFile for the
// document.
TEST_P(FbxFixtureRead, ReadsTheTreeAndWritesBackByteIdentical)
{
    const FbxFixtureCase& fixture = GetParam();
    const std::string bytes = fixtureBytes(fixture.file);
    FbxDocument document;
    FbxError error;
    ASSERT_TRUE(FbxReader::readFile(std::string(KESTROVA_TEST_DATA_DIR) + "/" + fixture.file, document, error))
        << error.message;
    const FbxDocument expected = fixture.tree();
    EXPECT_EQ(document.form, expected.form);
    EXPECT_EQ(document.version, expected.version);
    EXPECT_EQ(document.records, expected.records);
    EXPECT_EQ(writtenBytes(document), bytes);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FbxFixtureRead,
                         ::testing::Values(FbxFixtureCase{"binary61.fbx", binary61Tree},
                                           FbxFixtureCase{"binary50.fbx", binary50Tree},
                                           FbxFixtureCase{"ascii61.fbx", ascii61Tree},
                                           FbxFixtureCase{"ascii50.fbx", ascii50Tree}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             // Test names may hold just letters, digits and underscores, so the
                             // name is cut at the dot: binary61.fbx becomes binary61.
                             return name.substr(0, name.find('.'));
                         });

// Comment lines belong to the record that follows them, and those before a closing brace or the
// end of the file go to closingComments. A blank line is kept as an empty string, which is how it
// can be written back in place.
TEST(FbxAsciiForm, KeepsCommentAndBlankLinesInPlace)
{
    const FbxDocument document = readFixtureDocument(fixtureBytes("ascii61.fbx"), "ascii61.fbx");
    EXPECT_EQ(document.headerComments,
              (std::vector<std::string>{"; FBX 6.1.0 project file", "; made by hand for the reader tests"}));
    ASSERT_EQ(document.records.size(), 3u);
    EXPECT_EQ(document.records[0].comments, std::vector<std::string>{""});
    const FbxRecord& objects = document.records[1];
    EXPECT_EQ(objects.comments, (std::vector<std::string>{"", "; Object definitions"}));
    EXPECT_EQ(objects.closingComments, std::vector<std::string>{"; before the closing brace"});
    const FbxRecord* deeper = objects.children.at(0).child("Deep")->child("Deeper");
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(deeper->closingComments, std::vector<std::string>{"; inside an empty child list"});
    EXPECT_EQ(document.closingComments, std::vector<std::string>{"; the end"});
}

// Turns each line feed of the fixture into CR LF, so the fixture itself must use bare line feeds.
// The line end is kept apart from the content: sameContent holds between the two documents, while
// the writer follows lineEnd to give the CR LF bytes back.
TEST(FbxAsciiForm, ReadsCrLfLikeLfAndWritesItBack)
{
    const std::string lf = fixtureBytes("ascii61.fbx");
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const FbxDocument fromLf = readFixtureDocument(lf, "lf.fbx");
    const FbxDocument fromCrLf = readFixtureDocument(crlf, "crlf.fbx");
    EXPECT_TRUE(fromCrLf.sameContent(fromLf));
    EXPECT_EQ(fromCrLf.headerComments, fromLf.headerComments);
    EXPECT_EQ(fromCrLf.lineEnd, FbxLineEnd::CrLf);
    EXPECT_EQ(writtenBytes(fromCrLf), crlf);
}

// A line that ends in several CRs reads as if it ended in one, so the
// document always writes back and reads to the same comments.
TEST(FbxAsciiForm, ExtraCarriageReturnsEndTheLineAndTheDocumentWritesBack)
{
    std::string crlf;
    for (char c : fixtureBytes("ascii61.fbx"))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::size_t firstEnd = crlf.find("\r\n");
    // The first line now ends in four CRs and a line feed. The object comment is searched for
    // after this insert, since its position has moved by three.
    crlf.insert(firstEnd, "\r\r\r");
    const std::size_t objects = crlf.find("; Object definitions");
    crlf.insert(crlf.find("\r\n", objects), "\r");
    const FbxDocument document = readFixtureDocument(crlf, "extra-cr.fbx");
    EXPECT_EQ(document.lineEnd, FbxLineEnd::CrLf);
    EXPECT_EQ(document.headerComments.front(), "; FBX 6.1.0 project file");
    EXPECT_EQ(document.records[1].comments.back(), "; Object definitions");
    // The extra CRs are dropped on reading, so the output cannot equal the input bytes. The test
    // reads it once more and compares the documents instead.
    const std::string written = writtenBytes(document);
    const FbxDocument again = readFixtureDocument(written, "extra-cr.fbx");
    EXPECT_TRUE(again.sameContent(document));
    EXPECT_EQ(again.headerComments, document.headerComments);
}

// The final comparison is with the original text, so anything the binary form lost from this
// fixture on the way would show there.
TEST(FbxForms, AsciiThroughBinaryComesBackByteIdentical)
{
    const std::string ascii = fixtureBytes("ascii50.fbx");
    FbxDocument document = readFixtureDocument(ascii, "ascii50.fbx");
    document.form = FbxForm::Binary;
    const std::string binary = writtenBytes(document);
    FbxDocument fromBinary = readFixtureDocument(binary, "converted.fbx");
    EXPECT_EQ(fromBinary.form, FbxForm::Binary);
    EXPECT_TRUE(fromBinary.sameContent(document));
    fromBinary.form = FbxForm::Ascii;
    EXPECT_EQ(writtenBytes(fromBinary), ascii);
}

TEST(FbxForms, BinaryThroughAsciiKeepsRecordsAndNumbers)
{
    // The ASCII form carries no value types: what comes back is the same
    // records with numbers of equal value.
    FbxDocument document = readFixtureDocument(fixtureBytes("binary50.fbx"), "binary50.fbx");
    document.form = FbxForm::Ascii;
    const FbxDocument back = readFixtureDocument(writtenBytes(document), "converted.fbx");
    EXPECT_EQ(back.version, 5000u);
    const FbxRecord* model = back.record("Model");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->child("Vertices")->values,
              std::vector<FbxValue>{FbxValue::float64Array({0.0, 1.5, -2.0, 1e10, 3.25, -0.125})});
    // The expected values come from the ASCII fixture's tree, because the numbers have been
    // through text and no longer carry their binary types.
    EXPECT_EQ(model->child("Key")->values, ascii50Tree().records[1].children[1].values);
}

TEST(FbxBinaryForm, NewFileGetsAFooterAfterTheClosingRecord)
{
    FbxDocument document;
    document.form = FbxForm::Binary;
    document.version = 6100;
    document.records = {FbxRecord("Creator", {FbxValue::string("x")})};
    const std::string bytes = writtenBytes(document);
    // Magic and version (27), the record (13 + 7 name + 6 value), the closing
    // empty record (13): 66 bytes, then the footer id, 4 zeros and zeros to
    // the next 16-byte boundary (86 -> 96), the version, 120 zeros and the
    // closing magic.
    const std::size_t records = 27 + 13 + 7 + 6 + 13;
    ASSERT_EQ(bytes.size(), 96u + 4 + 120 + 16);
    EXPECT_EQ(bytes.substr(records - 13, 13), std::string(13, '\0'));
    EXPECT_EQ(bytes.substr(records, 16), std::string("\xfa\xbc\xab\x09\xd0\xc8\xd4\x66\xb1\x76\xfb\x83\x1c\xf7\x26\x7e", 16));
    // 96 - 66 - 16 leaves 14 zeros: the 4 fixed ones and 10 of padding.
    EXPECT_EQ(bytes.substr(records + 16, 96 - records - 16), std::string(96 - records - 16, '\0'));
    // 6100 is 0x17D4, stored low byte first. The explicit length is needed because the text would
    // otherwise end at its first zero byte.
    EXPECT_EQ(bytes.substr(96, 4), std::string("\xd4\x17\0\0", 4));
    EXPECT_EQ(bytes.substr(100, 120), std::string(120, '\0'));
    EXPECT_EQ(bytes.substr(220), std::string("\xf8\x5a\x8c\x6a\xde\xf5\xd9\x7e\xec\xe9\x0c\xe3\x75\x8f\x29\x0b", 16));
    const FbxDocument back = readFixtureDocument(bytes, "new.fbx");
    EXPECT_TRUE(back.sameContent(document));
}

// A file that ends at its closing empty record writes back as it was, with
// no footer added.
TEST(FbxBinaryForm, AFileEndingAtItsClosingRecordWritesBackUnchanged)
{
    FbxDocument document;
    document.form = FbxForm::Binary;
    document.version = 6100;
    document.records = {FbxRecord("Creator", {FbxValue::string("x")})};
    const std::string full = writtenBytes(document);
    // Keeps the first 66 bytes, up to and including the closing empty record, and drops the footer
    // that a new document gets.
    const std::string cut = full.substr(0, 27 + 13 + 7 + 6 + 13);
    const FbxDocument read = readFixtureDocument(cut, "cut.fbx");
    EXPECT_TRUE(read.sameContent(document));
    // The document has to remember from reading that no footer stood there; written like a new
    // one, it would grow to 236 bytes.
    EXPECT_EQ(writtenBytes(read), cut);
}

TEST(FbxBinaryForm, NewCompressedArraysReadBack)
{
    FbxDocument document;
    document.form = FbxForm::Binary;
    std::vector<double> ramp(1000);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<double>(i) * 0.5;
    document.records = {FbxRecord("Ramp", {FbxValue::float64Array(ramp, FbxArrayEncoding::Zlib),
                                           FbxValue::booleanArray({1, 0}, FbxArrayEncoding::Zlib)})};
    const std::string bytes = writtenBytes(document);
    // The 1000 doubles alone take 8000 bytes uncompressed, so a smaller file, headers and footer
    // included, shows that the encoding was applied.
    EXPECT_LT(bytes.size(), ramp.size() * sizeof(double)); // stored compressed
    const FbxDocument back = readFixtureDocument(bytes, "new.fbx");
    EXPECT_TRUE(back.sameContent(document));
}

TEST(FbxFiles, WriteReplacesTheFileAndReadsBack)
{
    TempDir folder;
    const FbxDocument document = readFixtureDocument(fixtureBytes("binary61.fbx"), "binary61.fbx");
    // The file exists beforehand with other contents, so the byte comparison also shows that none
    // of the old text remains.
    TempDir::writeFile(folder / "scene.fbx", "old contents");
    FbxError error;
    ASSERT_TRUE(FbxWriter::writeFile(document, folder / "scene.fbx", error)) << error.message;
    EXPECT_EQ(TempDir::readFile(folder / "scene.fbx"), fixtureBytes("binary61.fbx"));
}

TEST(FbxFiles, UnwritableFileIsReportedAndNothingIsLeft)
{
    TempDir folder;
    FbxDocument document = binary50Tree();
    FbxError error;
    // The parent folder does not exist, and the writer must report that without creating it. The
    // message has to name the file so that the failure can be traced.
    EXPECT_FALSE(FbxWriter::writeFile(document, folder / "missing" / "scene.fbx", error));
    EXPECT_EQ(error.code, platform::fbx::FbxErrorCode::CannotWrite);
    EXPECT_NE(error.message.find("scene.fbx"), std::string::npos) << error.message;
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}
