/*
 * Supplies the physics and outline behaviour of each shape kind: mass and inertia, collision
 * shape, volume, nearest point, projected area and outline points. The base methods give neutral
 * answers, and the solid kinds replace them with formulas over the parameters p0 to p2, read from
 * the geometry on each call so that a resize needs no refresh here. Mass runs through one path:
 * massOf takes the volume from the geometry and scales it by the body's density, and boxInertia or
 * the sphere formula turns it into a diagonal inertia. Solids are centred on the origin with their
 * length along z. The kind template is also defined and instantiated here.
 */
#include "scene/nodes/tree/GeometryType.h"

#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/tree/CollisionHolder.h"
#include "scene/nodes/tree/Primitive.h"
#include "scene/nodes/tree/PrimitiveFactory.h"
#include "scene/nodes/tree/RuntimeBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Single-precision constants, as every shape formula uses them.
constexpr float kPi = 3.14159274f;
constexpr float kTwoPi = 6.28318548f;
constexpr float kFourThirdsPi = 4.18879032f;
constexpr float kFourThirds = 4.0f / 3.0f;
// The 2/5 in the inertia of a solid sphere, 2/5 * m * r².
constexpr float kSolidSphereFactor = 0.4f;
// Applied in massOf alone, so the kinds that set a mass share one scale: volume 2 at density 1
// gives mass 2000.
constexpr float kMassPerVolumeAndDensity = 1000.0f;

// The upper bound is tested first, which gives a defined result even when low exceeds high, as it
// does for a negative side; std::clamp has undefined behaviour there. With low 1 and high -1, a
// value of 0 becomes -1.
float clampTo(float value, float low, float high)
{
    if (value > high)
        return high;
    if (value < low)
        return low;
    return value;
}

// Only x, y and z count; the fourth component is ignored. The result is never negative, so it does
// not tell whether the point lay inside or outside.
float distanceBetween(const QX::Vector4& point, const QX::Vector4& nearest)
{
    const float dx = point[0] - nearest[0];
    const float dy = point[1] - nearest[1];
    const float dz = point[2] - nearest[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The solid box of the sides: m/12 * (b² + c²) and so on.
QX::Vector3 boxInertia(float mass, float a, float b, float c)
{
    // The sides are full lengths, not halves. Mass 12 with sides 1, 2, 3 makes this factor 1 and
    // gives (4 + 9, 1 + 9, 1 + 4) = (13, 10, 5).
    const float twelfth = mass / 12.0f;
    return QX::Vector3(twelfth * (b * b + c * c), twelfth * (a * a + c * c), twelfth * (a * a + b * b));
}

// Needs the body's density to be set beforehand. A kind without a volume of its own would come out
// with no mass, so a new kind that calls this must override getVolume too.
float massOf(const Geometry& geometry, const RuntimeBody& body)
{
    return geometry.getVolume() * body.getDensity() * kMassPerVolumeAndDensity;
}

// One ring of points at height z, segments points around the z axis.
void appendRing(std::vector<QX::Vector3>& points, float radius, float z, int segments)
{
    // The first point is not repeated at the end: 4 segments give 0, 90, 180 and 270 degrees. With
    // zero or fewer segments the loop body never runs, so nothing is divided by zero and nothing
    // is added. Points are appended, so clearing the list is left to the caller.
    for (int j = 0; j < segments; ++j) {
        const float angle = static_cast<float>(j) * kTwoPi / static_cast<float>(segments);
        points.emplace_back(std::cos(angle) * radius, std::sin(angle) * radius, z);
    }
}

// The radius of a sphere's circle at height z: none for a sphere of no
// radius, where z / r is no number, and none at or past its poles, where a
// rounded z / r may pass 1; outlines are written to files, which must hold
// numbers.
float capRadius(float z, float r)
{
    // This must come before the division below, which would yield 0/0 for a sphere of no radius.
    if (r == 0.0f)
        return 0.0f;
    // Equals sqrt(r² - z²). For z = 3 and r = 5 the ratio is 0.6, the cosine of its arcsine is
    // 0.8, and the radius is 4. Without the clamp, a ratio rounded to just over 1 would make asin
    // return NaN.
    return std::cos(std::asin(std::clamp(z / r, -1.0f, 1.0f))) * r;
}

} // namespace

// Base: display-only kinds.

void Geometry::GeometryType::setBodyMassProperties(RuntimeBody&, const Geometry&) const {}

// The holder is left as it was, so a kind that does not override this adds no shape to it.
void Geometry::GeometryType::createCollisionModel(CollisionHolder&, const Geometry&) const {}

float Geometry::GeometryType::getVolume(const Geometry&) const
{
    return 0.0f;
}

float Geometry::GeometryType::getDistanceToPoint(QX::Vector4&, const Geometry&, const QX::Vector4&) const
{
    // The largest finite float, so a search for the smallest distance never prefers it to a
    // shorter real one.
    return std::numeric_limits<float>::max();
}

float Geometry::GeometryType::getAreaToNormal(const Geometry&, const QX::Vector4&) const
{
    return 0.0f;
}

std::unique_ptr<Primitives::Primitive> Geometry::GeometryType::createPrimitive() const
{
    return nullptr;
}

// The parameter is returned whole, not halved; kinds whose parameters are full lengths must
// override this. The axis has to lie in 0 to 3, since the array is indexed without a check.
float Geometry::GeometryType::getHalfExtent(int axis, const std::array<float, 4>& params) const
{
    return params[static_cast<std::size_t>(axis)];
}

// The source is dropped here, so a later getAnimationSource on such a kind still returns the
// default one.
void Geometry::GeometryType::setAnimationSource(const AnimationSource&) {}

const Geometry::AnimationSource& Geometry::GeometryType::getAnimationSource() const
{
    static const AnimationSource kNone;
    return kNone;
}

namespace {
const std::vector<QX::Vector3>& emptyVectors()
{
    // Allocated once and never deleted, so references handed out stay valid even while other
    // static objects are being destroyed at exit. All three vector getters of the base share this
    // one list.
    static const std::vector<QX::Vector3>* const kEmpty = new std::vector<QX::Vector3>;
    return *kEmpty;
}
} // namespace

const std::vector<QX::Vector3>& Geometry::GeometryType::getVertices() const
{
    return emptyVectors();
}

const std::vector<QX::Vector3>& Geometry::GeometryType::getNormals() const
{
    return emptyVectors();
}

const std::vector<QX::Vector3>& Geometry::GeometryType::getTextureCoords() const
{
    return emptyVectors();
}

const std::vector<Geometry::MeshFace>& Geometry::GeometryType::getFaces() const
{
    static const std::vector<MeshFace>* const kEmpty = new std::vector<MeshFace>;
    return *kEmpty;
}

void Geometry::GeometryType::getSurfacePoints(const Geometry&, std::vector<QX::Vector3>&, int, int) const {}

ExprParser::ValuePtr& Geometry::GeometryType::getSymbol(ExprParser::ValuePtr& out, const std::string&,
                                                        Geometry&) const
{
    // Overwrites whatever the caller's value held before, so a failed lookup cannot pass for an
    // earlier result.
    out = ExprParser::ValuePtr();
    return out;
}

template <Geometry::Kind K>
std::unique_ptr<Primitives::Primitive> GeometryTypeOfKind<K>::createPrimitive() const
{
    // The kind is fixed at compile time and is the only input; the shape's parameters play no part
    // in this call.
    return PrimitiveFactory::getInstance().create(K);
}

template <Geometry::Kind K>
ExprParser::ValuePtr& GeometryTypeOfKind<K>::getSymbol(ExprParser::ValuePtr& out, const std::string& name,
                                                       Geometry& geometry) const
{
    // A static inside a template member exists once per kind, so each kind builds its table name
    // on its first lookup and reuses it afterwards.
    static const std::string kTable = symbolTableName();
    // Reset before the search: when the registry has no binding for the name, the null value is
    // what the caller gets.
    out = ExprParser::ValuePtr();
    if (ExprParser::ValuePtrType* binding = ReflectionRegistry::getInstance().findBinding(kTable, name))
        binding->bind(out, &geometry);
    return out;
}

// The template's members are defined in this source file, so other files can link against them
// only through these instantiations. A new kind class needs its own line here; without it the link
// fails on createPrimitive and getSymbol.
template class GeometryTypeOfKind<Geometry::Null>;
template class GeometryTypeOfKind<Geometry::Sphere>;
template class GeometryTypeOfKind<Geometry::Cuboid>;
template class GeometryTypeOfKind<Geometry::Plane>;
template class GeometryTypeOfKind<Geometry::Cylinder>;
template class GeometryTypeOfKind<Geometry::Sphyl>;
template class GeometryTypeOfKind<Geometry::Frustum>;
template class GeometryTypeOfKind<Geometry::Marker>;
template class GeometryTypeOfKind<Geometry::Sensor>;
template class GeometryTypeOfKind<Geometry::Root>;
template class GeometryTypeOfKind<Geometry::Hinge>;
template class GeometryTypeOfKind<Geometry::SkeletalJoint>;
template class GeometryTypeOfKind<Geometry::RPRO>;
template class GeometryTypeOfKind<Geometry::File>;
template class GeometryTypeOfKind<Geometry::Arrow>;
template class GeometryTypeOfKind<Geometry::Mesh>;
template class GeometryTypeOfKind<Geometry::SwingLimit>;
template class GeometryTypeOfKind<Geometry::TwistLimit>;
template class GeometryTypeOfKind<Geometry::HingeLimit>;
template class GeometryTypeOfKind<Geometry::RadiusLimit>;
template class GeometryTypeOfKind<Geometry::CameraFrustum>;
template class GeometryTypeOfKind<Geometry::Bone>;
template class GeometryTypeOfKind<Geometry::NullRelationship>;
template class GeometryTypeOfKind<Geometry::Animation>;

// Sphere: r = p0.

void Geometry::SphereType::setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const
{
    const float mass = massOf(geometry, body);
    const float r = geometry.getParam0();
    // The same about every axis. With r = 1 and density 1 the mass is about 4188.8 and the inertia
    // 0.4 of that, about 1675.5.
    const float inertia = kSolidSphereFactor * mass * r * r;
    body.setMass(mass);
    body.setDiagonalInertia(QX::Vector3(inertia, inertia, inertia));
}

void Geometry::SphereType::createCollisionModel(CollisionHolder& holder, const Geometry& geometry) const
{
    holder.makeSphere(geometry.getParam0());
}

float Geometry::SphereType::getVolume(const Geometry& geometry) const
{
    const float r = geometry.getParam0();
    return kFourThirdsPi * r * r * r;
}

float Geometry::SphereType::getDistanceToPoint(QX::Vector4& nearest, const Geometry& geometry,
                                               const QX::Vector4& point) const
{
    QX::Vector3 direction(point[0], point[1], point[2]);
    // The point is pushed along its ray from the centre onto the surface, from inside as well as
    // outside. For r = 2, a point at (1, 0, 0) has its nearest point at (2, 0, 0) and a distance
    // of 1, not 0.
    direction.normalize();
    const float r = geometry.getParam0();
    nearest = QX::Vector4(direction[0] * r, direction[1] * r, direction[2] * r, 1.0f);
    return distanceBetween(point, nearest);
}

float Geometry::SphereType::getAreaToNormal(const Geometry& geometry, const QX::Vector4&) const
{
    // A sphere shows the same circle from every side, so the direction is not used.
    const float r = geometry.getParam0();
    return std::fabs(kPi * r * r);
}

float Geometry::SphereType::getHalfExtent(int, const std::array<float, 4>& params) const
{
    return params[0];
}

void Geometry::SphereType::getSurfacePoints(const Geometry& geometry, std::vector<QX::Vector3>& points, int rings,
                                            int segments) const
{
    points.clear();
    // Returns with the list already cleared, so the caller sees no stale points, and keeps the
    // step below from dividing by zero.
    if (rings <= 0)
        return;
    const float r = geometry.getParam0();
    const float step = (r + r) / static_cast<float>(rings);
    // Rings are numbered from below the centre. With 4 rings and r = 2 the step is 1 and the first
    // ring is k = -2, at z = -2, where the circle shrinks to practically a point. The loop adds
    // rings * segments points in total.
    const int first = -(rings / 2);
    for (int k = first; k < first + rings; ++k) {
        const float z = static_cast<float>(k) * step;
        appendRing(points, capRadius(z, r), z, segments);
    }
}

// Cuboid: sides p0 (x), p1 (y), p2 (z).

void Geometry::CuboidType::setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const
{
    const float mass = massOf(geometry, body);
    body.setMass(mass);
    body.setDiagonalInertia(boxInertia(mass, geometry.getParam0(), geometry.getParam1(), geometry.getParam2()));
}

void Geometry::CuboidType::createCollisionModel(CollisionHolder& holder, const Geometry& geometry) const
{
    holder.makeBox(QX::Vector3(geometry.getParam0(), geometry.getParam1(), geometry.getParam2()));
}

float Geometry::CuboidType::getVolume(const Geometry& geometry) const
{
    return geometry.getParam1() * geometry.getParam0() * geometry.getParam2();
}

float Geometry::CuboidType::getDistanceToPoint(QX::Vector4& nearest, const Geometry& geometry,
                                               const QX::Vector4& point) const
{
    // The fourth component stays 1, since the loop sets only the three axes.
    nearest = QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    for (int axis = 0; axis < 3; ++axis) {
        const float half = geometry.getParam(axis) / 2.0f;
        // Each axis is clamped on its own. With side 2 the half is 1, so a coordinate of 3 becomes
        // 1 while 0.5 stays. A point inside the box is therefore its own nearest point, at
        // distance 0.
        nearest[axis] = clampTo(point[axis], -half, half);
    }
    return distanceBetween(point, nearest);
}

float Geometry::CuboidType::getAreaToNormal(const Geometry& geometry, const QX::Vector4& direction) const
{
    const float p0 = geometry.getParam0();
    const float p1 = geometry.getParam1();
    const float p2 = geometry.getParam2();
    return std::fabs(p1 * p2 * direction[0]) + p0 * p2 * direction[1] + p0 * p1 * direction[2];
}

float Geometry::CuboidType::getHalfExtent(int axis, const std::array<float, 4>& params) const
{
    return params[static_cast<std::size_t>(axis)] * 0.5f;
}

void Geometry::CuboidType::getSurfacePoints(const Geometry& geometry, std::vector<QX::Vector3>& points, int,
                                            int) const
{
    // Unit-cube corners, scaled by the sides below. The four of the upper face come first, then
    // the lower four in the same order, so entry i + 4 lies directly under entry i. The ring and
    // segment counts have no effect: there are 8 points whatever is asked.
    static constexpr float kCorners[8][3] = {
        {-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {-0.5f, -0.5f, 0.5f},
        {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f},
    };
    points.clear();
    for (const auto& corner : kCorners)
        points.emplace_back(corner[0] * geometry.getParam0(), corner[1] * geometry.getParam1(),
                            corner[2] * geometry.getParam2());
}

// Plane: only a collision shape.

void Geometry::PlaneType::createCollisionModel(CollisionHolder& holder, const Geometry&) const
{
    // A plane takes no size from the geometry. It inherits the base's volume of 0 and mass method,
    // so the body's mass properties stay untouched.
    holder.makePlane();
}

// Cylinder: r = p0, L = p1 along z.

void Geometry::CylinderType::setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const
{
    const float mass = massOf(geometry, body);
    const float diameter = geometry.getParam0() * 2.0f;
    body.setMass(mass);
    // The inertia is that of the box enclosing the cylinder, with sides 2r, 2r and L, not that of
    // a round solid. The mass still comes from the round volume.
    body.setDiagonalInertia(boxInertia(mass, diameter, diameter, geometry.getParam1()));
}

void Geometry::CylinderType::createCollisionModel(CollisionHolder& holder, const Geometry& geometry) const
{
    holder.makeCylinder(geometry.getParam0(), geometry.getParam1());
}

float Geometry::CylinderType::getVolume(const Geometry& geometry) const
{
    const float r = geometry.getParam0();
    return geometry.getParam1() * (r * (kPi * r));
}

float Geometry::CylinderType::getDistanceToPoint(QX::Vector4& nearest, const Geometry& geometry,
                                                 const QX::Vector4& point) const
{
    const float r = geometry.getParam0();
    const float halfLength = geometry.getParam1() / 2.0f;
    float x = point[0];
    float y = point[1];
    const float d = std::sqrt(x * x + y * y);
    // Only points outside the radius are pulled in, so with r of zero or more a point on the axis,
    // where d is 0, never reaches the division. For r = 2 and (3, 4), d is 5 and both are scaled
    // by 0.4 to (1.2, 1.6). Inside the cylinder the point is its own nearest, at distance 0.
    if (d > r) {
        x *= r / d;
        y *= r / d;
    }
    nearest = QX::Vector4(x, y, clampTo(point[2], -halfLength, halfLength), 1.0f);
    return distanceBetween(point, nearest);
}

float Geometry::CylinderType::getAreaToNormal(const Geometry& geometry, const QX::Vector4& direction) const
{
    const float r = geometry.getParam0();
    const float side = geometry.getParam1() * (r + r);
    const float cap = std::fabs(kPi * r * r * direction[2]);
    return side * direction[0] + cap + side * direction[1];
}

float Geometry::CylinderType::getHalfExtent(int axis, const std::array<float, 4>& params) const
{
    // p1 is a full length and is halved; p0 is a radius, already a half extent across x and y.
    if (axis == 2)
        return params[1] * 0.5f;
    return params[0];
}

void Geometry::CylinderType::getSurfacePoints(const Geometry& geometry, std::vector<QX::Vector3>& points, int rings,
                                              int segments) const
{
    points.clear();
    // No rings would make a step of L/0.
    if (rings <= 0)
        return;
    const float r = geometry.getParam0();
    const float step = geometry.getParam1() / static_cast<float>(rings);
    const int first = -(rings / 2);
    // One ring more than the count, because that many steps have one more boundary. With 4 rings
    // and L = 8 the step is 2 and k runs from -2 to 2, giving z from -4 to 4, both ends included.
    for (int k = first; k < first + rings + 1; ++k)
        appendRing(points, r, static_cast<float>(k) * step, segments);
}

// Sphyl: a capsule of radius r = p0 whose straight part L = p1 runs along z.

void Geometry::SphylType::setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const
{
    const float mass = massOf(geometry, body);
    const float diameter = geometry.getParam0() * 2.0f;
    body.setMass(mass);
    // The enclosing box again, this time with both caps in its length: r = 1 and L = 2 give sides
    // 2, 2 and 4.
    body.setDiagonalInertia(boxInertia(mass, diameter, diameter, diameter + geometry.getParam1()));
}

void Geometry::SphylType::createCollisionModel(CollisionHolder& holder, const Geometry& geometry) const
{
    // The second argument is the straight part only, the same meaning as p1, not the overall
    // length of L + 2r.
    holder.makeCapsule(geometry.getParam0(), geometry.getParam1());
}

float Geometry::SphylType::getVolume(const Geometry& geometry) const
{
    const float r = geometry.getParam0();
    // A cylinder of length L plus the two caps, which together make one sphere: πr² * 4r/3 is 4/3
    // * πr³. With L = 0 this is the sphere's volume.
    return (geometry.getParam1() + kFourThirds * r) * (kPi * r * r);
}

float Geometry::SphylType::getDistanceToPoint(QX::Vector4& nearest, const Geometry& geometry,
                                              const QX::Vector4& point) const
{
    const float r = geometry.getParam0();
    const float halfLength = geometry.getParam1() / 2.0f;
    // First finds the closest point on the straight part's axis, then goes r from there towards
    // the point. With r = 1, L = 4 and (3, 0, 6), axisZ is 2, the offset (3, 0, 4) becomes (0.6,
    // 0, 0.8), the nearest point is (0.6, 0, 2.8) and the distance 4. As with the sphere, inside
    // points are moved out to the surface.
    const float axisZ = clampTo(point[2], -halfLength, halfLength);
    QX::Vector3 offset(point[0], point[1], point[2] - axisZ);
    offset.normalize();
    nearest = QX::Vector4(offset[0] * r, offset[1] * r, axisZ + offset[2] * r, 1.0f);
    return distanceBetween(point, nearest);
}

float Geometry::SphylType::getAreaToNormal(const Geometry& geometry, const QX::Vector4& direction) const
{
    const float r = geometry.getParam0();
    // Seen from the side, the two caps show as half circles that add up to one full circle beside
    // the 2r by L rectangle.
    const float side = geometry.getParam1() * (r + r) + kPi * r * r;
    const float cap = std::fabs(kPi * r * r * direction[2]);
    return side * direction[0] + cap + side * direction[1];
}

float Geometry::SphylType::getHalfExtent(int axis, const std::array<float, 4>& params) const
{
    // Axis 2 is the straight part only, without the caps.
    if (axis == 2)
        return params[1] * 0.5f;
    return params[0];
}

void Geometry::SphylType::getSurfacePoints(const Geometry& geometry, std::vector<QX::Vector3>& points, int rings,
                                           int segments) const
{
    points.clear();
    const float r = geometry.getParam0();
    const float halfLength = geometry.getParam1() / 2.0f;
    const int half = rings / 2;
    // A count of 1 or less leaves no ring for the caps and would make the step r/0. Unlike the
    // sphere and cylinder, the outline is then a single middle ring, not an empty list.
    if (half <= 0) {
        appendRing(points, r, 0.0f, segments);
        return;
    }
    const float step = r / static_cast<float>(half);
    for (int k = -half; k <= -1; ++k) {
        const float height = static_cast<float>(k) * step;
        // The radius is taken from the height within the cap, before the shift by half the
        // straight length. With r = 2, L = 6 and 4 rings, the heights -2 and -1 land at z = -5 and
        // -4, and the upper cap mirrors them at 4 and 5.
        appendRing(points, capRadius(height, r), height - halfLength, segments);
    }
    // The middle ring makes the total 2 * half + 1, so counts of 4 and 5 both give 5 rings,
    // ordered from bottom to top.
    appendRing(points, r, 0.0f, segments);
    for (int k = 1; k <= half; ++k) {
        const float height = static_cast<float>(k) * step;
        appendRing(points, capRadius(height, r), height + halfLength, segments);
    }
}

// Frustum: radius0 = p0, radius1 = p1, length = p2.

void Geometry::FrustumType::setBodyMassProperties(RuntimeBody& body, const Geometry& geometry) const
{
    const float mass = massOf(geometry, body);
    body.setMass(mass);
    body.setDiagonalInertia(boxInertia(mass, geometry.getParam0(), geometry.getParam1(), geometry.getParam2()));
}

float Geometry::FrustumType::getVolume(const Geometry& geometry) const
{
    // Radii 1 and 3 average to 2, so a length of 2 gives π * 4 * 2, about 25.1.
    const float meanRadius = (geometry.getParam0() + geometry.getParam1()) * 0.5f;
    return kPi * meanRadius * meanRadius * geometry.getParam2();
}
