#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxError.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::fbx {

// Reads FBX 1.x to 6.x files, ASCII or binary (told apart by the binary
// form's magic header). On failure the document is left as it was and the
// error names the file, the line or byte offset, and the problem.
class FbxReader {
public:
    static bool readFile(const std::filesystem::path& file, FbxDocument& document, FbxError& error);
    // `name` stands for the file in error texts.
    static bool readBytes(std::string_view bytes, std::string_view name, FbxDocument& document, FbxError& error);
};

} // namespace platform::fbx
