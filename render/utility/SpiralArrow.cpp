/*
 * Precomputes a helix as a line strip with a cone at its end, then draws both from the stored
 * values. build fills the points and derives the head's length, axis and angle from the last
 * segment; draw only reads them, so a new shape needs another build.
 */
#include "render/utility/SpiralArrow.h"

#include "base/math/Quat.h"
#include "render/gl/ClientAttribScope.h"
#include "render/gl/GLMatrixPush.h"

#include <GL/gl.h>

#include <cmath>

namespace UtilityGraphics {

SpiralArrow::SpiralArrow()
{
    build(kDefaultHeight, kDefaultRadius, kDefaultTurns, kDefaultPointsPerTurn);
}

void SpiralArrow::build(float height, float radius, int turns, int pointsPerTurn)
{
    const int count = turns * pointsPerTurn;
    m_pointCount = count > 0 ? count : 0;
    m_radius = radius;
    m_points.assign(static_cast<std::size_t>(m_pointCount) * 3, 0.0f);
    m_headLength = 0.0f;
    m_headAngle = 0.0f;
    m_headAxis.set(0.0f, 0.0f, 1.0f);
    // Also keeps a zero pointsPerTurn from reaching the division below.
    if (m_pointCount == 0)
        return;
    const double step = kTwoPi / pointsPerTurn;
    // Dividing by the count, not count - 1, leaves the last point one step below height: the
    // defaults give 100 points, a dz of 0.01 and a top at 0.99.
    const float dz = height / m_pointCount;
    for (int i = 0; i < m_pointCount; ++i) {
        m_points[i * 3] = radius * static_cast<float>(std::cos(i * step));
        m_points[i * 3 + 1] = radius * static_cast<float>(std::sin(i * step));
        m_points[i * 3 + 2] = i * dz;
    }
    if (m_pointCount < 2)
        return;
    const float* last = &m_points[(m_pointCount - 1) * 3];
    const float* secondLast = last - 3;
    QX::Vector3 d(last[0] - secondLast[0], last[1] - secondLast[1], last[2] - secondLast[2]);
    m_headLength = kHeadLengthFactor * d.calcNorm();
    d.normalize();
    QX::Quat::fromVectorPair(QX::Vector3(0.0f, 0.0f, 1.0f), d, m_headAxis, m_headAngle);
}

void SpiralArrow::draw(unsigned)
{
    if (m_pointCount >= 2) {
        // The cone's base sits on the second-last point; at twice the segment's length, its tip
        // lies one segment beyond the last point.
        const float* secondLast = &m_points[(m_pointCount - 2) * 3];
        GLMatrixPush push;
        glTranslatef(secondLast[0], secondLast[1], secondLast[2]);
        glRotatef(static_cast<float>(m_headAngle * kDegreesPerRadian), m_headAxis.getX(), m_headAxis.getY(),
                  m_headAxis.getZ());
        gluCylinder(m_quadric.get(), kHeadRadiusFactor * m_radius, 0.0, m_headLength, kHeadSlices, 1);
    }
    if (m_pointCount == 0)
        return;
    ClientAttribScope vertexArray(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_points.data());
    glDrawArrays(GL_LINE_STRIP, 0, m_pointCount);
}

} // namespace UtilityGraphics
