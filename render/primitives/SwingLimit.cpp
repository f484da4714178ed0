/*
 * Draws a cone whose opening varies around its axis between two swing limits. At each draw
 * rimPoints turns the limits into a closed ring of points, and drawGeometry joins the ring to the
 * apex twice, once for each side. Length and segment count are set at initialisation, and derived
 * limits may replace them afterwards.
 */
#include "render/primitives/SwingLimit.h"

#include "render/gl/AttribScope.h"
#include "render/renderer/RenderProperties.h"
#include "render/primitives/JointDisplay.h"
#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

using namespace RenderGlobals;

namespace Primitives {

void SwingLimit::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeBits(Overlay, Strobe);
    m_segments = properties ? properties->swingLimitSlices : RenderProperties::kDefaultSwingLimitSlices;
    m_length = kLengthShare * JointDisplay::hingeSize(properties);
}

bool SwingLimit::update(RenderableTypes shownTypes)
{
    return updateLeavingGeometryDirty(shownTypes);
}

QX::Color SwingLimit::getColour(DrawModeBits flags)
{
    return JointDisplay::unghostedColour(*this, flags);
}

// At theta 0 the point lies in the XY plane at half of swing1 from +X; a quarter turn on, it lies
// in the XZ plane at half of swing2.
std::vector<QX::Vector3> SwingLimit::rimPoints(float swing1, float swing2, float length, int segments)
{
    // The lower bound also keeps sa and sb above zero, so the division for k never meets a zero
    // denominator.
    const float a = std::clamp(swing1 / 2, kMinHalfAngle, kMaxHalfAngle);
    const float b = std::clamp(swing2 / 2, kMinHalfAngle, kMaxHalfAngle);
    const float sa = std::sin(a / 2);
    const float sb = std::sin(b / 2);
    std::vector<QX::Vector3> points;
    for (int i = 0; i < segments; ++i) {
        const float theta = kTwoPi * i / segments;
        const float phi = std::atan2(sb * std::sin(theta), sa * std::cos(theta));
        const float cosPhi = std::cos(phi);
        const float sinPhi = std::sin(phi);
        // The squared sine of half the cone's angle in this direction, on
        // the ellipse of the two limits.
        const float k = sa * sa * sb * sb / (sb * sb * cosPhi * cosPhi + sa * sa * sinPhi * sinPhi);
        // Double-angle formulas: with k the squared sine of the half angle, 1 - 2k is the cosine
        // and this is the sine, so each point lies at exactly length. Two swings of pi give k =
        // 0.5, x = 0 and side = 1: the cone opens into a flat disc.
        const float side = 2 * std::sqrt(k) * std::sqrt(1 - k);
        points.emplace_back(length * (1 - 2 * k), length * side * cosPhi, length * side * sinPhi);
    }
    return points;
}

void SwingLimit::drawGeometry(unsigned)
{
    Geometry* geometry = getGeometry();
    if (!geometry)
        return;
    const std::vector<QX::Vector3> p = rimPoints(geometry->getParam(0), geometry->getParam(1), m_length, m_segments);
    const int n = static_cast<int>(p.size());
    // Wraps indices around the ring. The added n is needed because C++ remainders keep the sign:
    // with n = 8, -1 becomes 7. For an empty ring the loops don't run, so there is no remainder by
    // zero.
    auto at = [&](int i) -> const QX::Vector3& { return p[static_cast<std::size_t>((i % n + n) % n)]; };
    auto unit = [](QX::Vector3 v) { return v.normalize(); };
    const QX::Vector3 apex(0.0f, 0.0f, 0.0f);
    AttribScope polygons(GL_POLYGON_BIT);
    // Each vertex with its normal and the flag of the edge it starts; only
    // the rim edges are flagged, so line mode shows the rim alone.
    auto emit = [](const QX::Vector3& v, const QX::Vector3& normal, bool edge) {
        glEdgeFlag(edge ? GL_TRUE : GL_FALSE);
        glNormal3fv(normal.data());
        glVertex3fv(v.data());
    };
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < n; ++i) {
        emit(apex, -unit(at(i).cross(at(i + 1))), false);
        // A rim normal comes from the two neighbouring points, so adjoining triangles share it and
        // the shading runs smoothly around.
        emit(at(i), -unit(at(i - 1).cross(at(i + 1))), true);
        emit(at(i + 1), -unit(at(i).cross(at(i + 2))), false);
    }
    glEnd();
    const QX::Vector3 inward(-kInnerOffset, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < n; ++i) {
        // The same triangles in reverse order with opposite normals, shifted so that the two
        // surfaces don't coincide.
        emit(apex + inward, unit(at(i).cross(at(i + 1))), false);
        emit(at(i + 1) + inward, unit(at(i).cross(at(i + 2))), true);
        emit(at(i) + inward, unit(at(i - 1).cross(at(i + 1))), false);
    }
    glEnd();
    // The edge flag is current vertex state, which GL_POLYGON_BIT does not save, so it is put back
    // by hand.
    glEdgeFlag(GL_TRUE);
}

} // namespace Primitives
