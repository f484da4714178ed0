#pragma once

#include "platform/fbx/FbxDocument.h"

namespace platform::fbx {
class FbxScene;
}

namespace platform::fbx::detail {

// Makes the FBX 5.x document of a scene: top-level models, each parent's
// Children list, the frame rate in Settings, and the takes; pre- and
// post-rotation are left out, as 5.x files carry none. A scene loaded from
// a 5.x file starts from the document it was read from, as the 6.x writer
// does with its own. Throws FbxSceneFailure when the scene cannot be
// written (two nodes of one name).
class FbxSceneWriter5 {
public:
    static FbxDocument write(const FbxScene& scene, FbxForm form);
};

} // namespace platform::fbx::detail
