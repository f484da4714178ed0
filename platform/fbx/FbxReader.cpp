/*
 * Turns a file or a block of bytes into a document by testing for the binary header and handing
 * the bytes to the matching parser. The file path reads everything into shared memory first, then
 * follows the same split as the bytes path.
 */
#include "platform/fbx/FbxReader.h"

#include "platform/fbx/detail/FbxAsciiReader.h"
#include "platform/fbx/detail/FbxBinaryReader.h"
#include "platform/os/RegularFile.h"

#include <memory>

namespace platform::fbx {

bool FbxReader::readFile(const std::filesystem::path& file, FbxDocument& document, FbxError& error)
{
    auto bytes = std::make_shared<std::string>();
    std::string problem;
    if (!platform::os::readRegularFile(file, *bytes, problem)) {
        error.code = FbxErrorCode::CannotRead;
        error.message = file.string() + ": " + problem;
        return false;
    }
    // The binary form's long runs of values stay in the file's bytes.
    const std::string_view view = *bytes;
    // The view stays good after the move below: moving the shared pointer hands over ownership
    // without moving the string itself.
    if (detail::isFbxBinary(view))
        return detail::readFbxBinary(view, file.string(), document, error, std::move(bytes));
    return readBytes(view, file.string(), document, error);
}

bool FbxReader::readBytes(std::string_view bytes, std::string_view name, FbxDocument& document, FbxError& error)
{
    if (detail::isFbxBinary(bytes))
        return detail::readFbxBinary(bytes, name, document, error);
    return detail::readFbxAscii(bytes, name, document, error);
}

} // namespace platform::fbx
