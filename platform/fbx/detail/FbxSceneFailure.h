#pragma once

#include "platform/fbx/FbxError.h"

#include <string>

namespace platform::fbx::detail {

// Thrown inside the scene layer, caught at its edge and turned into an
// FbxError naming the file.
struct FbxSceneFailure {
    FbxErrorCode code;
    std::string problem;
};

} // namespace platform::fbx::detail
