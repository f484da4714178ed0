#pragma once

#include "platform/fbx/FbxError.h"

#include <cstddef>
#include <string>

namespace platform::fbx::detail {

// Thrown inside the scene layer, caught at its edge and turned into an
// FbxError naming the file.
struct FbxSceneFailure {
    FbxErrorCode code;
    std::string problem;
    // Where the record read stands: its line of the ASCII form, or its byte
    // of the binary one; both 0 when no record with a place was being read.
    int line = 0;
    std::size_t byte = 0;
};

} // namespace platform::fbx::detail
