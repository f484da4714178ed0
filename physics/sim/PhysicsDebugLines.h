#pragma once

#include "base/math/Vector3.h"
#include "platform/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace platform::physics {
class CollisionSpace;
class ContactTable;
class DynamicsWorld;
} // namespace platform::physics

// The debug picture of the physics world as coloured world-space lines:
// every collision shape as a wire frame, its bounding box, each contact
// point with its normal and each joint's frame. Which parts are drawn comes
// from the adapter's debug-draw switches.
class PhysicsDebugLines {
public:
    struct Line {
        QX::Vector3 start;
        QX::Vector3 end;
        QX::Vector3 colour;
    };

    // The switches, as the adapter keeps them.
    struct Parts {
        bool geometry = true;
        bool boundingBoxes = true;
        bool contacts = true;
        // Models of disabled bodies and disabled joints are left out.
        bool enabledOnly = true;
    };

    // Segments of a full circle; arcs of half a circle take half.
    static constexpr int kCircleSegments = 16;
    // Half the side of the square that stands for an unbounded plane.
    static constexpr float kPlaneHalfSize = 2.0f;
    static constexpr float kPlaneNormalLength = 0.5f;
    // The arms of a contact point's cross and the length of its normal.
    static constexpr float kContactCrossHalfSize = 0.02f;
    static constexpr float kContactNormalLength = 0.1f;
    static constexpr float kJointAxisLength = 0.1f;

    inline static const QX::Vector3 kMovingColour{0.0f, 1.0f, 0.0f};
    inline static const QX::Vector3 kStillColour{0.6f, 0.6f, 0.6f};
    inline static const QX::Vector3 kBoundsColour{1.0f, 1.0f, 0.0f};
    inline static const QX::Vector3 kContactColour{1.0f, 0.0f, 0.0f};
    inline static const QX::Vector3 kJointPrimaryColour{0.0f, 1.0f, 1.0f};
    inline static const QX::Vector3 kJointOrthogonalColour{1.0f, 0.0f, 1.0f};
    inline static const QX::Vector3 kJointThirdColour{1.0f, 1.0f, 1.0f};

    // The lines of one shape's wire frame and of a bounding box, a contact
    // point and a joint.
    static int shapeLineCount(platform::physics::ShapeType type);
    static constexpr int kBoundsLineCount = 12;
    static constexpr int kContactLineCount = 4;
    static constexpr int kJointLineCount = 3;

    // Appends the lines of the space's models (with the contacts of its
    // table, when given) and of the world's joints.
    static void collect(const platform::physics::CollisionSpace& space, const platform::physics::ContactTable* contacts,
                        const platform::physics::DynamicsWorld& world, const Parts& parts, std::vector<Line>& out);
};
