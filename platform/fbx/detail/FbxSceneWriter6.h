#pragma once

#include "platform/fbx/FbxDocument.h"

namespace platform::fbx {
class FbxScene;
}

namespace platform::fbx::detail {

// Makes the FBX 6.x document of a scene: models in Objects, the hierarchy
// in Connections, the time mode in GlobalSettings, and the takes. A scene
// loaded from a 6.x file starts from the document it was read from: records
// it does not model, and modelled ones whose values did not change, stay as
// read; changed ones are rewritten in place and new nodes and takes are
// added. Throws FbxSceneFailure when the scene cannot be written (two nodes
// of one name).
class FbxSceneWriter6 {
public:
    static FbxDocument write(const FbxScene& scene, FbxForm form);
};

} // namespace platform::fbx::detail
