#include "scene/model/document/MatrixWithProperties.h"

#include "base/core/xml/XMLNames.h"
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
    return getRotation().toEulers(kEulerOrder)[0];
}

float MatrixWithProperties::getBeta() const
{
    return getRotation().toEulers(kEulerOrder)[1];
}

float MatrixWithProperties::getGamma() const
{
    return getRotation().toEulers(kEulerOrder)[2];
}

void MatrixWithProperties::setAlpha(float radians)
{
    QX::Vector3 angles = getRotation().toEulers(kEulerOrder);
    angles[0] = radians;
    setRotationEulers(kEulerOrder, angles);
}

void MatrixWithProperties::setBeta(float radians)
{
    QX::Vector3 angles = getRotation().toEulers(kEulerOrder);
    angles[1] = radians;
    setRotationEulers(kEulerOrder, angles);
}

void MatrixWithProperties::setGamma(float radians)
{
    QX::Vector3 angles = getRotation().toEulers(kEulerOrder);
    angles[2] = radians;
    setRotationEulers(kEulerOrder, angles);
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
    m_elements[0] = magnitude * std::sin(theta) * std::cos(phi);
    m_elements[1] = magnitude * std::cos(theta);
    m_elements[2] = magnitude * std::sin(theta) * std::sin(phi);
    frameFromXAxis();
    scaleRotation(magnitude);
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
