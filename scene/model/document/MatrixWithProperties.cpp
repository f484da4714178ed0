#include "scene/model/document/MatrixWithProperties.h"

#include "base/core/xml/XMLNames.h"
#include "base/math/NearlyEqual.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <array>
#include <cmath>
#include <optional>

namespace {

using M = MatrixWithProperties;

constexpr double kSphericalDegreesPerRadian = 57.29577951308232;
// Pi / 180 rounded to single precision.
constexpr float kSphericalRadiansPerDegree = 0.0174532924f;

// The World's renderer, or null while there is no World or it has none.
Renderer* worldRenderer()
{
    World* world = World::getInstance();
    return world ? world->getRenderer().renderer : nullptr;
}

// Holds the World's renderer lock while the drawing thread could read the
// matrix, and asks for a redraw before letting go.
class RedrawingChange {
public:
    RedrawingChange() : m_renderer(worldRenderer())
    {
        if (m_renderer)
            m_lock.emplace(*m_renderer);
    }
    RedrawingChange(const RedrawingChange&) = delete;
    RedrawingChange& operator=(const RedrawingChange&) = delete;
    ~RedrawingChange()
    {
        if (m_renderer)
            m_renderer->requestRedraw();
    }

private:
    Renderer* m_renderer;
    std::optional<RendererLock> m_lock;
};

template <auto Getter, auto Setter>
using Binding = ExprParser::ReadWriteMethodType<M, float, Getter, float, Setter>;

// A name's binding as scripts read and write it (the Euler angles in
// radians, the direction in degrees) and, where it differs, as the property
// grid shows it (the five angles in the user's unit).
struct NamedBinding {
    const char* name;
    ExprParser::ValuePtrType* (*binding)();
    ExprParser::ValuePtrType* (*shownBinding)();
};

template <typename B>
ExprParser::ValuePtrType* instanceOf()
{
    return B::instance();
}

const std::array<NamedBinding, 9> kNamedBindings = {{
    {"tx", &instanceOf<Binding<&M::getX, &M::setX>>, nullptr},
    {"ty", &instanceOf<Binding<&M::getY, &M::setY>>, nullptr},
    {"tz", &instanceOf<Binding<&M::getZ, &M::setZ>>, nullptr},
    {"rx", &instanceOf<Binding<&M::getAlpha, &M::setAlpha>>, &instanceOf<Binding<&M::getUserAlpha, &M::setUserAlpha>>},
    {"ry", &instanceOf<Binding<&M::getBeta, &M::setBeta>>, &instanceOf<Binding<&M::getUserBeta, &M::setUserBeta>>},
    {"rz", &instanceOf<Binding<&M::getGamma, &M::setGamma>>, &instanceOf<Binding<&M::getUserGamma, &M::setUserGamma>>},
    {"theta", &instanceOf<Binding<&M::getTheta, &M::setTheta>>, &instanceOf<Binding<&M::getUserTheta, &M::setUserTheta>>},
    {"phi", &instanceOf<Binding<&M::getPhi, &M::setPhi>>, &instanceOf<Binding<&M::getUserPhi, &M::setUserPhi>>},
    {"magnitude", &instanceOf<Binding<&M::getMagnitude, &M::setMagnitude>>, nullptr},
}};

ExprParser::ValuePtr boundValue(MatrixWithProperties& matrix, int token, bool shown)
{
    for (const NamedBinding& named : kNamedBindings) {
        if (XMLNames::getToken(named.name) != token)
            continue;
        ExprParser::ValuePtr h;
        h.setTypeWord(shown && named.shownBinding ? named.shownBinding() : named.binding());
        h.setPayloadPointer(&matrix);
        return h;
    }
    return ExprParser::ValuePtr();
}

} // namespace

float MatrixWithProperties::getAlpha() const
{
    return turnAngles()[0];
}

float MatrixWithProperties::getBeta() const
{
    return turnAngles()[1];
}

float MatrixWithProperties::getGamma() const
{
    return turnAngles()[2];
}

void MatrixWithProperties::setAlpha(float radians)
{
    setTurnAngle(0, radians);
}

void MatrixWithProperties::setBeta(float radians)
{
    setTurnAngle(1, radians);
}

void MatrixWithProperties::setGamma(float radians)
{
    setTurnAngle(2, radians);
}

QX::Vector3 MatrixWithProperties::turnAngles() const
{
    // The angles of the axes' directions: their lengths say nothing of the
    // turn.
    QX::Matrix3 block = getRotation();
    for (int row = 0; row < 3; ++row)
        block.setRow(row, block.getRow(row).normalize());
    return block.toEulers(kEulerOrder);
}

void MatrixWithProperties::setTurnAngle(int index, float radians)
{
    // Only the turn changes: each axis keeps its length, so a force arrow
    // keeps its magnitude.
    QX::Vector3 angles = turnAngles();
    angles[index] = radians;
    const QX::Matrix3 block = getRotation();
    QX::Matrix3 turned;
    turned.fromEulers(kEulerOrder, angles);
    for (int row = 0; row < 3; ++row)
        turned.setRow(row, turned.getRow(row) * block.getRow(row).calcNorm());
    setRotation(turned);
}

float MatrixWithProperties::getMagnitude() const
{
    const float* m = m_elements;
    const float length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    return length == 0.0f ? kZeroAxisMagnitude : length;
}

float MatrixWithProperties::getTheta() const
{
    return static_cast<float>(std::acos(m_elements[1] / getMagnitude()) * kSphericalDegreesPerRadian);
}

float MatrixWithProperties::getPhi() const
{
    return static_cast<float>(std::atan2(m_elements[2], m_elements[0]) * kSphericalDegreesPerRadian);
}

void MatrixWithProperties::setTheta(float degrees)
{
    setSpherical(getMagnitude(), degrees * kSphericalRadiansPerDegree, std::atan2(m_elements[2], m_elements[0]));
}

void MatrixWithProperties::setPhi(float degrees)
{
    const float magnitude = getMagnitude();
    setSpherical(magnitude, std::acos(m_elements[1] / magnitude), degrees * kSphericalRadiansPerDegree);
}

void MatrixWithProperties::setSpherical(float magnitude, float theta, float phi)
{
    RedrawingChange change;
    const QX::Vector3 aimed(magnitude * std::sin(theta) * std::cos(phi), magnitude * std::cos(theta),
                            magnitude * std::sin(theta) * std::sin(phi));
    QX::Matrix3 block = getRotation();
    QX::Vector3 from = block.getRow(0);
    if (from.calcNorm() == 0.0f) {
        // No direction to turn from: the frame is built from the new X axis
        // alone.
        block.setRow(0, aimed);
        block.frameFromXAxis();
        setRotation(block);
        scaleRotation(magnitude);
        return;
    }
    // The whole frame turns the shortest way onto the new direction, so the
    // turn about the X axis and each axis's length stay, and the old
    // direction set again gives the frame back.
    from.normalize();
    QX::Vector3 to = aimed;
    to.normalize();
    QX::Vector3 axis = from.cross(to);
    float angle = std::atan2(axis.calcNorm(), from.dot(to));
    if (axis.calcNorm() <= kParallelAxesSine) {
        // On one line: no turn, or straight back along itself, a half turn
        // about the frame's own Y axis (about any axis across X when the
        // frame has none).
        angle = from.dot(to) > 0.0f ? 0.0f : QX::kPi;
        axis = block.getRow(1).cross(from).calcNorm() > kParallelAxesSine ? block.getRow(1) : from.getOrthogonal();
    }
    if (angle != 0.0f) {
        axis.normalize();
        for (int row = 1; row < 3; ++row) {
            QX::Vector3 turned = block.getRow(row);
            turned.rotateAroundAxis(axis, angle);
            block.setRow(row, turned);
        }
    }
    block.setRow(0, aimed);
    setRotation(block);
}

void MatrixWithProperties::setMagnitude(float magnitude)
{
    RedrawingChange change;
    scaleRotation(magnitude / getMagnitude());
}

float MatrixWithProperties::getUserAlpha() const
{
    return WorldAccessor::displayUnits().toDisplayAngle(getAlpha());
}

void MatrixWithProperties::setUserAlpha(float value)
{
    setAlpha(WorldAccessor::displayUnits().fromDisplayAngle(value));
}

float MatrixWithProperties::getUserBeta() const
{
    return WorldAccessor::displayUnits().toDisplayAngle(getBeta());
}

void MatrixWithProperties::setUserBeta(float value)
{
    setBeta(WorldAccessor::displayUnits().fromDisplayAngle(value));
}

float MatrixWithProperties::getUserGamma() const
{
    return WorldAccessor::displayUnits().toDisplayAngle(getGamma());
}

void MatrixWithProperties::setUserGamma(float value)
{
    setGamma(WorldAccessor::displayUnits().fromDisplayAngle(value));
}

float MatrixWithProperties::getUserTheta() const
{
    return WorldAccessor::displayUnits().degreesToDisplayAngle(getTheta());
}

void MatrixWithProperties::setUserTheta(float value)
{
    setTheta(WorldAccessor::displayUnits().displayAngleToDegrees(value));
}

float MatrixWithProperties::getUserPhi() const
{
    return WorldAccessor::displayUnits().degreesToDisplayAngle(getPhi());
}

void MatrixWithProperties::setUserPhi(float value)
{
    setPhi(WorldAccessor::displayUnits().displayAngleToDegrees(value));
}

void MatrixWithProperties::getEulerAngles(int orderCode, float& a, float& b, float& c) const
{
    const QX::Vector3 angles = getRotation().toEulers(orderCode);
    a = angles[0];
    b = angles[1];
    c = angles[2];
}

ExprParser::ValuePtr MatrixWithProperties::getPropertyValue(MatrixWithProperties& matrix, int token)
{
    return boundValue(matrix, token, false);
}

ExprParser::ValuePtr MatrixWithProperties::getShownPropertyValue(MatrixWithProperties& matrix, int token)
{
    return boundValue(matrix, token, true);
}

PropertyIterator MatrixWithProperties::getPropertyIterator()
{
    return Properties::GetTerminalParent<MatrixWithProperties>::get(this);
}
