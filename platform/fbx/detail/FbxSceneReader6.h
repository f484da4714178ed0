#pragma once

#include "platform/fbx/FbxDocument.h"

namespace platform::fbx {
class FbxScene;
}

namespace platform::fbx::detail {

// Builds a scene from an FBX 6.x document: the models of Objects, their
// connections, the time mode of GlobalSettings, and the takes. The scene
// keeps the document and what it read of each node. Throws FbxSceneFailure
// on records that make no scene.
class FbxSceneReader6 {
public:
    static void read(FbxDocument document, FbxScene& scene);
};

} // namespace platform::fbx::detail
