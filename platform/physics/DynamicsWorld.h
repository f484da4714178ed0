#pragma once

#include "platform/physics/KitMath.h"
#include "platform/physics/KitObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::physics {

class Backend;
class CollisionSpace;
class Constraint;
class HingeJoint;
class RproJoint;
class TwistSwingJoint;
class RigidBody;

// About 100,000 g, four powers of ten under the 1e10 a lying figure still stepped (1e20 ended ODE's step).
constexpr float kLargestGravity = 1e6f;

// What a world is made with. The backend may have no use for some of them
// (the Open Dynamics Engine allocates on demand); they are kept all the same.
struct WorldSettings {
    int maxBodies = 0;
    int maxConstraints = 0;
    float unitLength = 1.0f;
    float unitMass = 1.0f;
    const void* memoryTable = nullptr;
};

// The dynamics world: owns its bodies and constraints and steps them.
// Collision spaces and contact tables over it go before it.
class DynamicsWorld : public KitObject {
public:
    explicit DynamicsWorld(const WorldSettings& settings = {});
    ~DynamicsWorld() override;

    const WorldSettings& settings() const { return m_settings; }
    Backend& backend() const { return *m_backend; }

    void setOption(int value);
    int option() const { return m_option; }

    // Refused with a warning, keeping the gravity it had, when it is not
    // finite or stronger than kLargestGravity.
    void setGravity(Vec3 gravity);
    Vec3 gravity() const { return m_gravity; }

    // Advances every enabled body by `timeStep` seconds. A step that is not
    // a positive finite number is refused with a warning.
    void step(float timeStep);
    // The time step of the last step (0 before the first).
    float lastTimeStep() const { return m_lastTimeStep; }
    // How many steps the world has taken.
    std::uint64_t stepCount() const { return m_stepCount; }

    // Clears the force, torque and impulse accumulators of every body.
    void clearAccumulators();

    RigidBody* createBody();
    // Constraints on the body are let go of it (its end joins the world)
    // and collision models on it stay where they are, standing alone.
    void destroyBody(RigidBody* body);
    const std::vector<std::unique_ptr<RigidBody>>& bodies() const { return m_bodies; }

    // New constraints are off until enabled.
    HingeJoint* createHinge();
    RproJoint* createRpro();
    TwistSwingJoint* createTwistSwing();
    void destroyConstraint(Constraint* constraint);
    const std::vector<std::unique_ptr<Constraint>>& constraints() const { return m_constraints; }

    // Spaces over this world; they must be destroyed before it.
    void addSpace(CollisionSpace* space);
    void removeSpace(CollisionSpace* space);

private:
    std::shared_ptr<Backend> m_backend;
    WorldSettings m_settings;
    int m_option = 0;
    Vec3 m_gravity{0, 0, 0};
    float m_lastTimeStep = 0;
    std::uint64_t m_stepCount = 0;
    std::vector<std::unique_ptr<RigidBody>> m_bodies;
    std::vector<std::unique_ptr<Constraint>> m_constraints;
    std::vector<CollisionSpace*> m_spaces;

    template <class T>
    T* addConstraint();
};

} // namespace platform::physics
