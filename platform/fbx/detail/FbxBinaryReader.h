#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxError.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::fbx::detail {

bool isFbxBinary(std::string_view bytes);

// Reads the binary form into `document` (a fresh one); the error names the
// byte offset of the fault, prefixed by `name`. Given the string the bytes
// are, the document's long runs of scalars are kept where they lie in it
// rather than copied.
bool readFbxBinary(std::string_view bytes, std::string_view name, FbxDocument& document, FbxError& error,
                   std::shared_ptr<const std::string> file = nullptr);

} // namespace platform::fbx::detail
