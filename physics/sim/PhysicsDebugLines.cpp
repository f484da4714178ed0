/*
 * Turns the state of a collision space and a dynamics world into coloured line segments. The
 * collect method appends to the caller's list without clearing it: first the wire shape and
 * bounding box of each collider, then the contacts, then the joint axes, as the chosen parts
 * allow. Shapes are drawn in their own frame and placed by the collider's transform, while boxes,
 * contacts and joints already lie in world coordinates and use an identity placement.
 */
#include "physics/sim/PhysicsDebugLines.h"

#include "platform/physics/CollisionSpace.h"
#include "platform/physics/Constraint.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace pp = platform::physics;

namespace {

// These counts must match what shapeWire draws, since shapeLineCount answers from them. The
// plane's five are four sides and the normal.
constexpr int kBoxEdges = 12;
constexpr int kCylinderSideLines = 4;
constexpr int kPlaneLines = 5;
constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;

QX::Vector3 toVector(pp::Vec3 v)
{
    return QX::Vector3(v.x, v.y, v.z);
}

// Lines in a shape's own frame, placed by its world transform.
class Pen {
public:
    // The placement and the output list are held by reference, so both must outlive the pen.
    Pen(const pp::Matrix4& placement, QX::Vector3 colour, std::vector<PhysicsDebugLines::Line>& out)
        : m_placement(placement), m_colour(colour), m_out(out)
    {
    }

    void line(pp::Vec3 a, pp::Vec3 b)
    {
        m_out.push_back({toVector(pp::transformPoint(a, m_placement)), toVector(pp::transformPoint(b, m_placement)),
                         m_colour});
    }

    // An arc about `centre` in the plane of the unit axes u and v, from the
    // angle `from` over `segments` of the full circle's segments.
    void arc(pp::Vec3 centre, pp::Vec3 u, pp::Vec3 v, float radius, float from, int segments)
    {
        // The step depends on the full circle's segment count, not on `segments`, so half that
        // count covers half a turn at the same fineness.
        const float step = kTurn / PhysicsDebugLines::kCircleSegments;
        auto at = [&](int i) {
            const float angle = from + step * float(i);
            return centre + u * (radius * std::cos(angle)) + v * (radius * std::sin(angle));
        };
        // Neighbouring segments share a point, and a full circle ends one whole turn after its
        // start, which closes it.
        for (int i = 0; i < segments; ++i)
            line(at(i), at(i + 1));
    }

    void circle(pp::Vec3 centre, pp::Vec3 u, pp::Vec3 v, float radius)
    {
        arc(centre, u, v, radius, 0.0f, PhysicsDebugLines::kCircleSegments);
    }

private:
    const pp::Matrix4& m_placement;
    QX::Vector3 m_colour;
    std::vector<PhysicsDebugLines::Line>& m_out;
};

const pp::Vec3 kX{1, 0, 0};
const pp::Vec3 kY{0, 1, 0};
const pp::Vec3 kZ{0, 0, 1};

// The twelve edges between the corners of a box of half sides h about c.
void boxEdges(Pen& pen, pp::Vec3 c, pp::Vec3 h)
{
    // Each bit of the index picks the sign on one axis: corner 5, binary 101, lies at +x, -y, +z.
    auto corner = [&](int i) {
        return c + pp::Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    };
    // An edge joins two corners that differ in one bit. Starting only where that bit is clear
    // draws each edge once: 8 corners times 3 bits, halved, gives 12.
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit))
                pen.line(corner(i), corner(i | bit));
}

void shapeWire(const pp::Shape& shape, Pen& pen)
{
    const pp::Vec3 origin;
    switch (shape.type) {
    case pp::ShapeType::Sphere:
        pen.circle(origin, kX, kY, shape.a);
        pen.circle(origin, kY, kZ, shape.a);
        pen.circle(origin, kZ, kX, shape.a);
        return;
    case pp::ShapeType::Box:
        // Box sides are full lengths, while boxEdges takes half sides.
        boxEdges(pen, origin, {shape.a * 0.5f, shape.b * 0.5f, shape.c * 0.5f});
        return;
    case pp::ShapeType::Cylinder:
    case pp::ShapeType::Capsule: {
        const float r = shape.a;
        // The length runs between the two circles, so a capsule's caps lie beyond it: with length
        // 2 and radius 0.5 the circles are at z = 1 and -1 and the tips at 1.5 and -1.5.
        const pp::Vec3 top = kZ * (shape.b * 0.5f);
        const pp::Vec3 bottom = kZ * (-shape.b * 0.5f);
        pen.circle(top, kX, kY, r);
        pen.circle(bottom, kX, kY, r);
        for (pp::Vec3 side : {kX * r, kX * -r, kY * r, kY * -r})
            pen.line(bottom + side, top + side);
        if (shape.type == pp::ShapeType::Capsule) {
            // Half circles over each cap, in the two planes through the axis.
            const int half = PhysicsDebugLines::kCircleSegments / 2;
            pen.arc(top, kX, kZ, r, 0.0f, half);
            pen.arc(top, kY, kZ, r, 0.0f, half);
            // Starting half a turn on makes the sine negative, so these arcs bulge towards -z,
            // away from the top cap.
            pen.arc(bottom, kX, kZ, r, kTurn / 2, half);
            pen.arc(bottom, kY, kZ, r, kTurn / 2, half);
        }
        return;
    }
    case pp::ShapeType::Plane: {
        const float s = PhysicsDebugLines::kPlaneHalfSize;
        const pp::Vec3 corners[] = {{-s, -s, 0}, {s, -s, 0}, {s, s, 0}, {-s, s, 0}};
        for (int i = 0; i < 4; ++i)
            pen.line(corners[i], corners[(i + 1) % 4]);
        pen.line(origin, kZ * PhysicsDebugLines::kPlaneNormalLength);
        return;
    }
    }
}

// Half the extent along each world axis of the shape at its placement;
// false for the unbounded plane.
bool halfExtents(const pp::Shape& shape, const pp::Matrix4& t, pp::Vec3& extent)
{
    // The rows are the shape's own axes in world coordinates. A box with half sides 1, 2, 3 turned
    // a quarter about z has its x axis along world y and its y axis along world x, so its extents
    // become 2, 1, 3.
    const pp::Vec3 axes[3] = {t.row(0), t.row(1), t.row(2)};
    auto along = [&](int world, pp::Vec3 half) {
        return std::fabs(axes[0][world]) * half.x + std::fabs(axes[1][world]) * half.y +
               std::fabs(axes[2][world]) * half.z;
    };
    pp::Vec3 e;
    switch (shape.type) {
    case pp::ShapeType::Sphere:
        e = {shape.a, shape.a, shape.a};
        break;
    case pp::ShapeType::Box: {
        const pp::Vec3 half{shape.a * 0.5f, shape.b * 0.5f, shape.c * 0.5f};
        e = {along(0, half), along(1, half), along(2, half)};
        break;
    }
    case pp::ShapeType::Cylinder:
    case pp::ShapeType::Capsule: {
        const float r = shape.a;
        const float h = shape.b * 0.5f;
        for (int w = 0; w < 3; ++w) {
            const float a = std::fabs(axes[2][w]);
            // A disc reaches r times the sine of the angle between its axis and the world axis.
            // Upright with radius 1 and length 4, a cylinder extends 2 along z and 1 along x; a
            // capsule extends 3 along z. The max keeps rounding from putting a negative number
            // under the root.
            const float disc = shape.type == pp::ShapeType::Capsule ? r : r * std::sqrt(std::max(0.0f, 1.0f - a * a));
            (w == 0 ? e.x : w == 1 ? e.y : e.z) = a * h + disc;
        }
        break;
    }
    case pp::ShapeType::Plane:
        // The extent is left unwritten, so callers must check the answer before using it.
        return false;
    }
    extent = e;
    return true;
}

bool isMoving(const pp::RigidBody* body)
{
    // A collider without a body counts as still, as does one whose body is disabled or immovable.
    return body && body->isEnabled() && !body->isImmovable();
}

} // namespace

// Must be kept in step with shapeWire: a line added there has to be counted here.
int PhysicsDebugLines::shapeLineCount(platform::physics::ShapeType type)
{
    switch (type) {
    case pp::ShapeType::Sphere:
        return 3 * kCircleSegments;
    case pp::ShapeType::Box:
        return kBoxEdges;
    case pp::ShapeType::Cylinder:
        return 2 * kCircleSegments + kCylinderSideLines;
    case pp::ShapeType::Capsule:
        // Two full circles plus four half circles make four circles' worth of segments, provided
        // the segment count is even.
        return 4 * kCircleSegments + kCylinderSideLines;
    case pp::ShapeType::Plane:
        return kPlaneLines;
    }
    return 0;
}

void PhysicsDebugLines::collect(const pp::CollisionSpace& space, const pp::ContactTable* contacts,
                                const pp::DynamicsWorld& world, const Parts& parts, std::vector<Line>& out)
{
    const pp::Matrix4 identity;
    for (const auto& model : space.colliders()) {
        const pp::RigidBody* body = model->body();
        // Only a disabled body hides its collider; colliders without a body are drawn either way.
        if (parts.enabledOnly && body && !body->isEnabled())
            continue;
        const pp::Matrix4 placement = model->transform();
        if (parts.geometry) {
            Pen pen(placement, isMoving(body) ? kMovingColour : kStillColour, out);
            shapeWire(model->shape(), pen);
        }
        pp::Vec3 extent;
        // An unbounded plane answers false and gets no box.
        if (parts.boundingBoxes && halfExtents(model->shape(), placement, extent)) {
            Pen pen(identity, kBoundsColour, out);
            boxEdges(pen, placement.position(), extent);
        }
    }
    if (parts.contacts && contacts) {
        Pen pen(identity, kContactColour, out);
        const float s = kContactCrossHalfSize;
        for (const pp::ContactPoint& point : contacts->points()) {
            // Each contact yields four lines: three arms crossing at the point and the normal.
            for (pp::Vec3 arm : {kX * s, kY * s, kZ * s})
                pen.line(point.position - arm, point.position + arm);
            pen.line(point.position, point.position + point.normal * kContactNormalLength);
        }
    }
    for (const auto& joint : world.constraints()) {
        if (parts.enabledOnly && !joint->isEnabled())
            continue;
        const pp::ConstraintFrame frame = joint->frame(0);
        // The frame gives two axes; their cross product supplies the third, perpendicular to both.
        const pp::Vec3 third = pp::cross(frame.primary, frame.orthogonal);
        const std::pair<pp::Vec3, QX::Vector3> axes[] = {{frame.primary, kJointPrimaryColour},
                                                          {frame.orthogonal, kJointOrthogonalColour},
                                                          {third, kJointThirdColour}};
        for (const auto& [axis, colour] : axes) {
            Pen pen(identity, colour, out);
            pen.line(frame.origin, frame.origin + axis * kJointAxisLength);
        }
    }
}
