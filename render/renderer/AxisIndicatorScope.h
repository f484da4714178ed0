#pragma once

#include "render/gl/AttribScope.h"
#include "render/gl/GLMatrixPush.h"

class Camera;

// Where a viewport's orientation tripod is drawn: for the scope, the
// modelview matrix is the camera's view turn moved into the overlay box's
// corner, and lines are kLineWidth wide. Both come back afterwards. Runs in
// the overlay pass with the modelview matrix current.
class AxisIndicatorScope {
public:
    static constexpr float kCornerOffset = 0.07f;
    static constexpr float kLineWidth = 2.0f;

    explicit AxisIndicatorScope(const Camera& camera);
    AxisIndicatorScope(const AxisIndicatorScope&) = delete;
    AxisIndicatorScope& operator=(const AxisIndicatorScope&) = delete;

private:
    GLMatrixPush m_matrix;
    AttribScope m_lineAttributes;
};
