#pragma once

namespace platform::fbx {

// How a file lays a scene out in its records. FBX 6.x files keep models in
// Objects, their properties in Properties60 and their hierarchy in
// Connections; FBX 5.x files (and the older ones, read alike) keep models at
// the top level with their properties as records of their own and each
// parent's children in a Children list, and carry no pre- or post-rotation.
enum class FbxLayout {
    Fbx5,
    Fbx6,
};

} // namespace platform::fbx
