/*
 * Measures how far a point lies from a plane that is rebuilt from the inputs at each call.
 * checkDistance() calls the kind's computePlane(), which takes its frame from readFrame() and
 * hands three points to setPlaneThrough(); the coefficients left in m_plane then give the
 * distance. The axis getters show the state of the last such call.
 */
#include "control/sensors/compound/CompoundSensorPlanes.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/FunctionType.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/nodes/bodies/MetaBodyData.h"

#include <cmath>

namespace Sensors {

bool CompoundSensorPlanes::readFrame(Frame& frame)
{
    if (!canComputePlane())
        return false;
    m_verticalAxis = input(0).getVector3();
    m_horizontalAxis = input(1).getVector3();
    const QX::Vector3 normal = m_verticalAxis.cross(m_horizontalAxis);
    frame.origin = m_referenceBody->getAbsolutePosition();
    frame.vertical = m_verticalAxis;
    // For V = (0, 2, 0) and H = (1, 1, 0) the normal is (0, 0, -2) and this gives (4, 0, 0): H's
    // slant along V is gone.
    frame.orthogonal = normal.cross(m_verticalAxis);
    return true;
}

void CompoundSensorPlanes::setPlaneThrough(const QX::Vector3& p1, const QX::Vector3& p2, const QX::Vector3& p3)
{
    const double x1 = p1[0], y1 = p1[1], z1 = p1[2];
    const double x2 = p2[0], y2 = p2[1], z2 = p2[2];
    const double x3 = p3[0], y3 = p3[1], z3 = p3[2];
    // The first three coefficients are (p2 - p1) x (p3 - p1), so the order of the points decides
    // which side is positive.
    m_plane[0] = y1 * (z2 - z3) + y2 * (z3 - z1) + y3 * (z1 - z2);
    m_plane[1] = z1 * (x2 - x3) + z2 * (x3 - x1) + z3 * (x1 - x2);
    m_plane[2] = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
    m_plane[3] = -(x1 * (y2 * z3 - y3 * z2) + x2 * (y3 * z1 - y1 * z3) + x3 * (y1 * z2 - y2 * z1));
}

float CompoundSensorPlanes::checkDistance(const QX::Vector3& point)
{
    // Checked here because computePlane() would leave an earlier plane in place.
    if (!canComputePlane())
        return 0.0f;
    computePlane();
    const auto [a, b, c, d] = m_plane;
    const double length = std::sqrt(a * a + b * b + c * c);
    // Axes that are parallel or zero span no plane: no side to be on.
    m_distance = length == 0.0 ? 0.0 : (a * point[0] + b * point[1] + c * point[2] + d) / length;
    m_normal = QX::Vector3(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c));
    return static_cast<float>(m_distance);
}

void CompoundSensorPlanes::registerBindings()
{
    using namespace ExprParser;
    using S = CompoundSensorPlanes;
    using V = QX::Vector3;
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<S>());
    addBinding(table, "checkDistance", FunctionType<S, float, V, &S::checkDistance>::instance());
    addBinding(table, "getVertAxis", ReadMethodType<S, const V&, &S::getVertAxis>::instance());
    addBinding(table, "getHorzAxis", ReadMethodType<S, const V&, &S::getHorzAxis>::instance());
}

} // namespace Sensors
