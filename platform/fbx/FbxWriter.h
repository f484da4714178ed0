#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxError.h"

#include <filesystem>
#include <string>

namespace platform::fbx {

// Writes a document in its own form (FbxDocument::form). A file is replaced
// whole or not at all. What the form cannot carry (a name or text the ASCII
// form has no spelling for, a file past the binary form's 32-bit offsets) is
// refused with an error naming the record, before anything is written.
class FbxWriter {
public:
    static bool writeFile(const FbxDocument& document, const std::filesystem::path& file, FbxError& error);
    static bool writeBytes(const FbxDocument& document, std::string& bytes, FbxError& error);
};

} // namespace platform::fbx
