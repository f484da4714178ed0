/*
 * Owns bodies and constraints and passes their creation, stepping and destruction to one backend,
 * taken at construction and kept for the world's life. Creation stores the object first and then
 * tells the backend; destruction tells the backend first and then frees the object. Spaces are
 * only listed, not owned, so that destroyBody() can reach the models that follow a body. The step
 * count rises once per accepted step, and constraints use it to tell what state the last step left
 * them in.
 */
#include "platform/physics/DynamicsWorld.h"

#include "platform/physics/Backend.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/KitMessages.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/RproJoint.h"
#include "platform/physics/TwistSwingJoint.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform::physics {

DynamicsWorld::DynamicsWorld(const WorldSettings& settings)
    : m_backend(installedBackend()), m_settings(settings)
{
    m_backend->applyWorld(*this, worldop::Create{});
}

DynamicsWorld::~DynamicsWorld()
{
    // Constraints go first, so that destroying the bodies finds none to detach.
    while (!m_constraints.empty())
        destroyConstraint(m_constraints.back().get());
    while (!m_bodies.empty())
        destroyBody(m_bodies.back().get());
    m_backend->applyWorld(*this, worldop::Destroy{});
}

void DynamicsWorld::setOption(int value)
{
    m_option = value;
    m_backend->applyWorld(*this, worldop::Option{value});
}

void DynamicsWorld::setGravity(Vec3 g)
{
    if (!isFinite(g)) {
        reportMessage(MessageLevel::Warning, "refused gravity: not finite numbers");
        return;
    }
    // In doubles: the square of a finite float may overflow a float.
    const double strength = std::sqrt(double(g.x) * g.x + double(g.y) * g.y + double(g.z) * g.z);
    // The limit is on the length, not on each component: (600000, 800000, 0) comes to exactly
    // 1000000 and is accepted, while (800000, 800000, 0) is about 1131371 and is refused.
    if (strength > kLargestGravity) {
        reportMessage(MessageLevel::Warning, "refused gravity (" + numberText(g.x) + ", " + numberText(g.y) + ", " +
                                                 numberText(g.z) + "): stronger than " +
                                                 numberText(kLargestGravity));
        return;
    }
    m_gravity = g;
    m_backend->applyWorld(*this, worldop::Gravity{g});
}

void DynamicsWorld::step(float h)
{
    if (!(std::isfinite(h) && h > 0)) {
        reportMessage(MessageLevel::Warning, "refused time step " + std::to_string(h) + ": not a positive number");
        return;
    }
    // The backend begins and ends every body's step in its own passes.
    m_backend->applyWorld(*this, worldop::Step{h});
    // Updated only after the backend is done, so during the step stepCount() still gives the
    // number of finished steps.
    m_lastTimeStep = h;
    ++m_stepCount;
}

void DynamicsWorld::clearAccumulators()
{
    m_backend->applyWorld(*this, worldop::ClearAccumulators{});
    for (auto& body : m_bodies)
        body->clearAccumulators();
}

void DynamicsWorld::addSpace(CollisionSpace* space) { m_spaces.push_back(space); }

void DynamicsWorld::removeSpace(CollisionSpace* space) { std::erase(m_spaces, space); }

RigidBody* DynamicsWorld::createBody()
{
    m_bodies.push_back(std::make_unique<RigidBody>(*this));
    RigidBody* body = m_bodies.back().get();
    m_backend->applyBody(*body, bodyop::Create{});
    return body;
}

void DynamicsWorld::destroyBody(RigidBody* body)
{
    auto it = std::find_if(m_bodies.begin(), m_bodies.end(), [&](auto& b) { return b.get() == body; });
    if (it == m_bodies.end())
        return;
    // An end on the body becomes null and the other is passed as it was. For an enabled constraint
    // between A and B, destroying A leaves it on with B alone; destroying B as well leaves no
    // body, and setBodies() switches it off.
    for (auto& c : m_constraints) {
        if (c->body(0) == body || c->body(1) == body)
            c->setBodies(c->body(0) == body ? nullptr : c->body(0), c->body(1) == body ? nullptr : c->body(1));
    }
    for (CollisionSpace* space : m_spaces)
        for (auto& model : space->colliders())
            if (model->body() == body) {
                // The model stays where the body left it; a body that flew
                // off to no finite placement leaves it at the origin, since
                // place() refuses such a placement and the model would keep
                // following the destroyed body.
                const Matrix4 left = model->transform();
                model->place(isPlacement(left) ? left : Matrix4{});
            }
    // Told only now, after the constraints and models have been moved off the body.
    m_backend->applyBody(*body, bodyop::Destroy{});
    m_bodies.erase(it);
}

template <class T>
T* DynamicsWorld::addConstraint()
{
    auto owned = std::make_unique<T>(*this);
    // The raw pointer is taken before the move, which empties owned.
    T* constraint = owned.get();
    m_constraints.push_back(std::move(owned));
    m_backend->applyConstraint(*constraint, constraintop::Create{});
    return constraint;
}

HingeJoint* DynamicsWorld::createHinge() { return addConstraint<HingeJoint>(); }

RproJoint* DynamicsWorld::createRpro() { return addConstraint<RproJoint>(); }

TwistSwingJoint* DynamicsWorld::createTwistSwing() { return addConstraint<TwistSwingJoint>(); }

void DynamicsWorld::destroyConstraint(Constraint* constraint)
{
    // Compares addresses without following them, so null or a pointer this world does not own is
    // ignored.
    auto it = std::find_if(m_constraints.begin(), m_constraints.end(), [&](auto& c) { return c.get() == constraint; });
    if (it == m_constraints.end())
        return;
    m_backend->applyConstraint(*constraint, constraintop::Destroy{});
    m_constraints.erase(it);
}

} // namespace platform::physics
