/*
 * Checks what the writer does with a document it cannot write: writeBytes returns false, fills in
 * an error and leaves the output string alone. A table supplies one offending record or version
 * per row, and a separate test covers a version record that contradicts the document.
 */
#include "platform/fbx/FbxWriter.h"

#include <gtest/gtest.h>

#include <string>

using platform::fbx::FbxDocument;
using platform::fbx::FbxError;
using platform::fbx::FbxErrorCode;
using platform::fbx::FbxForm;
using platform::fbx::FbxRecord;
using platform::fbx::FbxValue;
using platform::fbx::FbxWriter;

struct FbxRefusalCase {
    const char* label;
    FbxForm form;
    std::uint32_t version;
    FbxRecord record;
    FbxErrorCode code;
    // Matched as a substring of the message. The two version rows put the version number here
    // instead of a record path.
    const char* named; // the record the message names
};

class FbxWriterRefusal : public ::testing::TestWithParam<FbxRefusalCase> {};

TEST_P(FbxWriterRefusal, RefusesWhatTheFormCannotCarryAndNamesTheRecord)
{
    const FbxRefusalCase& refusal = GetParam();
    FbxDocument document;
    document.form = refusal.form;
    document.version = refusal.version;
    // The record is nested under Objects so that the message has to give a path, such as
    // "Objects/Blob", and not just the record's own name.
    document.records = {FbxRecord("Objects", {}, {refusal.record})};
    // A marker value: if the writer had cleared or partly filled the string before refusing, the
    // last check would fail.
    std::string bytes = "untouched";
    FbxError error;
    EXPECT_FALSE(FbxWriter::writeBytes(document, bytes, error));
    EXPECT_EQ(error.code, refusal.code) << error.message;
    EXPECT_NE(error.message.find(refusal.named), std::string::npos) << error.message;
    EXPECT_EQ(bytes, "untouched");
}

// The long name has 256 characters, one more than a single byte can count, and its row matches
// just the start of the path. The version rows use a plain record "A", leaving the version as the
// reason for refusal.
INSTANTIATE_TEST_SUITE_P(
    Documents, FbxWriterRefusal,
    ::testing::Values(
        FbxRefusalCase{"RawBytesInAscii", FbxForm::Ascii, 6100, FbxRecord("Blob", {FbxValue::raw("ab")}),
                       FbxErrorCode::NotRepresentable, "Objects/Blob"},
        FbxRefusalCase{"QuoteInAsciiText", FbxForm::Ascii, 6100, FbxRecord("Name", {FbxValue::string("a\"b")}),
                       FbxErrorCode::NotRepresentable, "Objects/Name"},
        FbxRefusalCase{"SpaceInAsciiName", FbxForm::Ascii, 6100, FbxRecord("Two words"),
                       FbxErrorCode::NotRepresentable, "Objects/Two words"},
        FbxRefusalCase{"LongBinaryName", FbxForm::Binary, 6100, FbxRecord(std::string(256, 'n')),
                       FbxErrorCode::NotRepresentable, "Objects/nnn"},
        FbxRefusalCase{"Version7", FbxForm::Binary, 7100, FbxRecord("A"), FbxErrorCode::Version7, "7100"},
        FbxRefusalCase{"UnknownVersion", FbxForm::Ascii, 900, FbxRecord("A"), FbxErrorCode::UnknownVersion,
                       "900"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FbxWriterRefusalAscii, VersionRecordMustAgreeWithTheDocument)
{
    FbxDocument document;
    document.form = FbxForm::Ascii;
    document.version = 6100;
    document.records = {FbxRecord("FBXHeaderExtension", {}, {FbxRecord("FBXVersion", {FbxValue::int32(5000)})})};
    std::string bytes;
    FbxError error;
    EXPECT_FALSE(FbxWriter::writeBytes(document, bytes, error));
    EXPECT_NE(error.message.find("FBXHeaderExtension/FBXVersion"), std::string::npos) << error.message;
    // With the document's version changed to match the record's 5000, the same records are
    // written, so the disagreement was what caused the refusal.
    document.version = 5000;
    EXPECT_TRUE(FbxWriter::writeBytes(document, bytes, error)) << error.message;
}
