#pragma once

#include "platform/fbx/FbxDocument.h"

#include <string_view>

namespace platform::fbx {
class FbxScene;
}

namespace platform::fbx::detail {

// Builds a scene from an FBX 6.x document: models with their properties and
// attributes, their connections, the takes with their curves, the current
// take and the time mode. The scene keeps the document and what it read of
// each node. Throws FbxSceneFailure on records that make no scene.
class FbxSceneReader6 {
public:
    static void read(FbxDocument document, FbxScene& scene);
    // Adds a take name to the scene's list, in file order.
    static void learnTake(FbxScene& scene, std::string_view takeName);
};

} // namespace platform::fbx::detail
