#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxError.h"

#include <string>

namespace platform::fbx::detail {

// The ASCII form of the document; on failure the error's text names the
// record and the problem (the caller adds the file).
bool writeFbxAscii(const FbxDocument& document, std::string& text, FbxError& error);

} // namespace platform::fbx::detail
