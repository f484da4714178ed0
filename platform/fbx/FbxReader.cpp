#include "platform/fbx/FbxReader.h"

#include "platform/fbx/detail/FbxAsciiReader.h"
#include "platform/fbx/detail/FbxBinaryReader.h"
#include "platform/os/RegularFile.h"

namespace platform::fbx {

bool FbxReader::readFile(const std::filesystem::path& file, FbxDocument& document, FbxError& error)
{
    std::string bytes;
    std::string problem;
    if (!platform::os::readRegularFile(file, bytes, problem)) {
        error.code = FbxErrorCode::CannotRead;
        error.message = file.string() + ": " + problem;
        return false;
    }
    return readBytes(bytes, file.string(), document, error);
}

bool FbxReader::readBytes(std::string_view bytes, std::string_view name, FbxDocument& document, FbxError& error)
{
    if (detail::isFbxBinary(bytes))
        return detail::readFbxBinary(bytes, name, document, error);
    return detail::readFbxAscii(bytes, name, document, error);
}

} // namespace platform::fbx
