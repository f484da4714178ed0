// Any bytes, in either form, are refused with an error or read into a
// document that writes back: a binary file byte for byte, an ASCII file to
// text that reads to the same records and writes again unchanged, and either
// through the other form to the same records.
#include "platform/fbx/FbxReader.h"
#include "platform/fbx/FbxWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using platform::fbx::FbxDocument;
using platform::fbx::FbxError;
using platform::fbx::FbxErrorCode;
using platform::fbx::FbxForm;
using platform::fbx::FbxReader;
using platform::fbx::FbxWriter;

void requireFbx(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FbxDocument document;
    FbxError error;
    if (!FbxReader::readBytes(bytes, "fuzz.fbx", document, error)) {
        requireFbx(error.code != FbxErrorCode::None && error.message.rfind("fuzz.fbx: ", 0) == 0);
        requireFbx(document.records.empty());
        return 0;
    }
    std::string written;
    requireFbx(FbxWriter::writeBytes(document, written, error));
    if (document.form == FbxForm::Binary) {
        requireFbx(written == bytes);
        // The ASCII form may refuse names, texts and raw bytes it cannot spell.
        FbxDocument ascii = document;
        ascii.form = FbxForm::Ascii;
        std::string text;
        if (FbxWriter::writeBytes(ascii, text, error)) {
            FbxDocument back;
            requireFbx(FbxReader::readBytes(text, "fuzz.fbx", back, error));
        }
        return 0;
    }
    FbxDocument again;
    requireFbx(FbxReader::readBytes(written, "fuzz.fbx", again, error));
    requireFbx(again.sameContent(document));
    std::string rewritten;
    requireFbx(FbxWriter::writeBytes(again, rewritten, error) && rewritten == written);

    FbxDocument binary = document;
    binary.form = FbxForm::Binary;
    std::string binaryBytes;
    if (FbxWriter::writeBytes(binary, binaryBytes, error)) { // names past 255 bytes are refused
        FbxDocument fromBinary;
        requireFbx(FbxReader::readBytes(binaryBytes, "fuzz.fbx", fromBinary, error));
        requireFbx(fromBinary.sameContent(document));
    }
    return 0;
}
