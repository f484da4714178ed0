#pragma once

#include "platform/physics/ConstraintFeedback.h"
#include "platform/physics/KitMath.h"
#include "platform/physics/KitObject.h"

#include <cstdint>

namespace platform::physics {

class DynamicsWorld;
class RigidBody;

// An attachment frame: an origin and two unit axes.
struct ConstraintFrame {
    Vec3 origin;
    Vec3 primary{1, 0, 0};
    Vec3 orthogonal{0, 1, 0};
};

// What every constraint shares: two bodies (the first, the child, and a
// second one or none for the world), its switch, its sort key and one
// attachment frame per body. Made and destroyed by its world. What the
// steps read of it comes last, and a kind's own values follow.
class Constraint : public KitObject {
public:
    enum class Kind : int { Hinge = 0, Rpro = 1, TwistSwing = 2 };

    Constraint(DynamicsWorld& world, Kind kind);

    DynamicsWorld& world() const { return m_world; }
    Kind kind() const { return m_kind; }

    void setBodies(RigidBody* first, RigidBody* second);
    // 0 the first body, 1 the second; null for the world.
    RigidBody* body(int end) const { return m_bodies[end & 1]; }

    // Without bodies, enabling has no effect.
    void enable();
    void disable();
    bool isEnabled() const { return m_enabled; }

    void setSortKey(int key);
    int sortKey() const { return m_sortKey; }

    // Given in world coordinates and kept relative to the end's body, so it
    // moves with it. Axes must be unit vectors within 0.001 and at right
    // angles; anything else is refused with a warning (false).
    bool setFrame(int end, const ConstraintFrame& world);
    // Read back in world coordinates, where the body is now.
    ConstraintFrame frame(int end) const;
    const ConstraintFrame& localFrame(int end) const { return m_local[end & 1]; }

    // Force and torque the constraint applied to its first body in the
    // world's last step; none when it was off at the end of that step.
    Vec3 lastForce() const { return lastFeedback().force; }
    Vec3 lastTorque() const { return lastFeedback().torque; }

    // The backend's handles of the parts it makes the constraint of, kept
    // beside the values each step reads; the kit handle holds the rest.
    static constexpr int kKitParts = 3;
    void* kitPart(int i) const { return m_kitParts[i]; }
    void setKitPart(int i, void* part) { m_kitParts[i] = part; }

private:
    // Not read by the steps: first, so that what they read runs on into a
    // kind's own values without a gap.
    DynamicsWorld& m_world;
    int m_sortKey = 0;
    // The switch as it stood at the end of the world's last step, kept by
    // the first change after that step (the step count it was kept at).
    bool m_enabledAtLastStep = false;
    std::uint64_t m_switchKeptAtStep = kNoStepKept;

    void* m_kitParts[kKitParts] = {nullptr, nullptr, nullptr};
    Kind m_kind;
    bool m_enabled = false;
    RigidBody* m_bodies[2] = {nullptr, nullptr};
    ConstraintFrame m_local[2];

    static constexpr std::uint64_t kNoStepKept = ~std::uint64_t{0};

    ConstraintFeedback lastFeedback() const;
    bool wasEnabledAtLastStep() const;
    void setEnabled(bool enabled);
};

} // namespace platform::physics
