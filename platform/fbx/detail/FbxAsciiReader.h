#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxError.h"

#include <string_view>

namespace platform::fbx::detail {

// Reads the ASCII form into `document` (a fresh one); the error names the
// line of the fault, prefixed by `name`.
bool readFbxAscii(std::string_view text, std::string_view name, FbxDocument& document, FbxError& error);

} // namespace platform::fbx::detail
