#pragma once

#include "platform/fbx/FbxSameDouble.h"

namespace platform::fbx {

// Four doubles, as node properties and control points are given. The file
// keeps w only for NURBS control points (their weight); elsewhere it reads
// back as 1.
struct FbxVector4 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    bool operator==(const FbxVector4& other) const
    {
        return fbxSameDouble(x, other.x) && fbxSameDouble(y, other.y) && fbxSameDouble(z, other.z) &&
               fbxSameDouble(w, other.w);
    }
};

} // namespace platform::fbx
