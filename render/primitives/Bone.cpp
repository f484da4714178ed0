/*
 * Draws a bone as a wire double pyramid between the object's origin and an end point, both kept
 * with the width in one array of four floats that initialise or setSize fills. Each update first
 * undoes the hiding done by the previous one, lets the base class update, then hides the bone
 * again if the view does not show bones.
 */
#include "render/primitives/Bone.h"

#include "base/math/Vector3.h"
#include "render/gl/AttribScope.h"
#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

#include <algorithm>

using namespace RenderGlobals;

namespace Primitives {

void Bone::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeBits(Overlay | Unlit, Opaque);
    for (int i = 0; i < 4; ++i)
        m_bone[i] = geometry ? geometry->getParam(i) : 0.0f;
}

bool Bone::update(RenderableTypes shownTypes)
{
    // An owner answers for the bone's visibility at every update; a bone
    // without one keeps its own, which a view's hiding only borrows.
    if (m_hiddenByView)
        Renderable::setVisible(true);
    m_hiddenByView = false;
    const bool dirty = RenderObject::update(shownTypes);
    const auto bones = static_cast<RenderableTypesForCompoundBool>(renderableTypeToBit(kBonesRenderableType));
    // Tested after the base update and only for a visible bone, so the flag marks just the hiding
    // done here and a bone hidden for another reason is not shown by the next update.
    if (!shownTypes.get(bones) && isVisible()) {
        Renderable::setVisible(false);
        m_hiddenByView = true;
    }
    return dirty;
}

void Bone::setSize(const float* size)
{
    std::copy(size, size + 4, m_bone);
    setDirty();
}

void Bone::drawGeometry(unsigned)
{
    if (!hasDrawModeFlags(BoneShown))
        return;
    AttribScope lines(GL_LINE_BIT);
    glLineWidth(kLineWidth);
    const QX::Vector3 origin(0.0f, 0.0f, 0.0f);
    const float* at = m_bone + Geometry::kBoneEndParam;
    const QX::Vector3 end(at[0], at[1], at[2]);
    const float width = m_bone[Geometry::kBoneWidthParam];
    const float length = end.calcNorm();
    glBegin(GL_LINES);
    auto line = [](const QX::Vector3& a, const QX::Vector3& b) {
        glVertex3fv(a.data());
        glVertex3fv(b.data());
    };
    // Leaves before the division by the length below, which a zero-length bone could not survive.
    if (length <= kMinLength) {
        line(origin, end);
        glEnd();
        return;
    }
    const QX::Vector3 d = end * (1.0f / length);
    QX::Vector3 u = d.getOrthogonal();
    u.normalize();
    QX::Vector3 e = d.cross(u);
    e.normalize();
    const QX::Vector3 centre = d * width;
    // For an end at (10, 0, 0) and width 1, the centre is (1, 0, 0) and the four corners lie 1
    // away from the axis.
    const QX::Vector3 ring[4] = {centre + u * width, centre + e * width, centre - u * width, centre - e * width};
    for (const QX::Vector3& r : ring) {
        line(origin, r);
        line(r, end);
    }
    for (int i = 0; i < 4; ++i)
        line(ring[i], ring[(i + 1) % 4]);
    glEnd();
}

} // namespace Primitives
