#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxError.h"

#include <string_view>

namespace platform::fbx::detail {

bool isFbxBinary(std::string_view bytes);

// Reads the binary form into `document` (a fresh one); the error names the
// byte offset of the fault, prefixed by `name`.
bool readFbxBinary(std::string_view bytes, std::string_view name, FbxDocument& document, FbxError& error);

} // namespace platform::fbx::detail
