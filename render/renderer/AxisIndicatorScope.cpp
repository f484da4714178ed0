#include "render/renderer/AxisIndicatorScope.h"

#include "base/math/Matrix4.h"
#include "tools/cameras/Camera.h"

AxisIndicatorScope::AxisIndicatorScope(const Camera& camera) : m_lineAttributes(GL_LINE_BIT)
{
    // The view's turn only: its translation would move the tripod out of
    // the corner.
    QX::Matrix4 turn = camera.getViewMatrix();
    float* m = turn.data();
    m[12] = kCornerOffset;
    m[13] = kCornerOffset;
    m[14] = kCornerOffset;
    glLoadMatrixf(m);
    glLineWidth(kLineWidth);
}
