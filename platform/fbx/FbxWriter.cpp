/*
 * Checks a document's version, turns the document into bytes in its own form, and for a file hands
 * the finished bytes over for replacement. Nothing reaches the disk until the whole document has
 * been converted.
 */
#include "platform/fbx/FbxWriter.h"

#include "platform/fbx/detail/FbxAsciiWriter.h"
#include "platform/fbx/detail/FbxBinaryWriter.h"
#include "platform/os/FileReplace.h"

namespace platform::fbx {

bool FbxWriter::writeBytes(const FbxDocument& document, std::string& bytes, FbxError& error)
{
    // Both refusals share one message, but 7.x gets a code of its own so that callers can tell it
    // from an unknown version.
    if (isFbxVersion7(document.version) || !isSupportedFbxVersion(document.version)) {
        error.code = isFbxVersion7(document.version) ? FbxErrorCode::Version7 : FbxErrorCode::UnknownVersion;
        error.message = "FBX version " + std::to_string(document.version) + " is not written here (1.x to 6.x are)";
        return false;
    }
    std::string written;
    // Written into a local string first, so the caller's bytes stay untouched on failure.
    const bool done = document.form == FbxForm::Ascii ? detail::writeFbxAscii(document, written, error)
                                                      : detail::writeFbxBinary(document, written, error);
    if (done)
        bytes = std::move(written);
    return done;
}

bool FbxWriter::writeFile(const FbxDocument& document, const std::filesystem::path& file, FbxError& error)
{
    std::string bytes;
    if (!writeBytes(document, bytes, error)) {
        // writeBytes knows no path, so the file is named here.
        error.message = file.string() + ": " + error.message;
        return false;
    }
    std::string problem;
    if (!platform::os::replaceFileContents(file, bytes, problem)) {
        error.code = FbxErrorCode::CannotWrite;
        error.message = problem; // names the file already
        return false;
    }
    return true;
}

} // namespace platform::fbx
