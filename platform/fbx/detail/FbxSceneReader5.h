#pragma once

#include "platform/fbx/FbxDocument.h"

namespace platform::fbx {
class FbxScene;
}

namespace platform::fbx::detail {

// Builds a scene from an FBX 5.x document (or an older one, laid out alike):
// the top-level models with their properties, each parent's Children list,
// the frame rate of Settings, and the takes. Nothing of it carries a pre- or
// post-rotation, so those read as zero with rotation inactive. The scene
// keeps the document and what it read of each node. Throws FbxSceneFailure
// on records that make no scene.
class FbxSceneReader5 {
public:
    static void read(FbxDocument document, FbxScene& scene);
};

} // namespace platform::fbx::detail
