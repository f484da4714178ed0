#pragma once

#include "base/math/Matrix4.h"

namespace QXData {
class MetaBodyData;
}

// The world transform of the body part's collision surface of the index
// (0-based, in name order) as its run-time model holds it; null when the
// index names no surface or the surface has no run-time model.
const QX::Matrix4* findCollisionSurfaceTransform(QXData::MetaBodyData* body, int index);
