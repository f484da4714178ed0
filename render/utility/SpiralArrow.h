#pragma once

#include "base/math/Vector3.h"
#include "render/gl/Quadric.h"
#include "scene/nodes/renderer/Renderable.h"

#include <vector>

namespace UtilityGraphics {

// A helix rising along +Z with a cone on its last segment: the mark of a
// rotation.
class SpiralArrow : public Renderable {
public:
    // 2 pi and degrees per radian as the drawing computes them.
    static constexpr double kTwoPi = 6.2831854820251465;
    static constexpr double kDegreesPerRadian = 57.29577951308232;
    // The head: base radius per unit of the helix radius, length per unit of
    // the last segment's length, slices.
    static constexpr float kHeadRadiusFactor = 0.4f;
    static constexpr float kHeadLengthFactor = 2.0f;
    static constexpr int kHeadSlices = 8;
    static constexpr float kDefaultHeight = 1.0f;
    static constexpr float kDefaultRadius = 1.0f;
    static constexpr int kDefaultTurns = 10;
    static constexpr int kDefaultPointsPerTurn = 10;

    SpiralArrow();

    // turns * pointsPerTurn points of a helix of the radius, rising by
    // height over them. With fewer than two points there is no last segment
    // and so no head.
    void build(float height, float radius, int turns, int pointsPerTurn);
    void draw(unsigned pass) override;

    int getPointCount() const { return m_pointCount; }
    // x, y, z of each point.
    const std::vector<float>& getPoints() const { return m_points; }
    float getHeadLength() const { return m_headLength; }
    float getRadius() const { return m_radius; }
    float getHeadAngle() const { return m_headAngle; }
    const QX::Vector3& getHeadAxis() const { return m_headAxis; }

private:
    Quadric m_quadric;
    int m_pointCount = 0;
    float m_headLength = 0.0f;
    float m_radius = 0.0f;
    float m_headAngle = 0.0f;
    QX::Vector3 m_headAxis{0.0f, 0.0f, 1.0f};
    std::vector<float> m_points;
};

} // namespace UtilityGraphics
