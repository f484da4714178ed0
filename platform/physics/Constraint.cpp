/*
 * Holds what the constraint kinds have in common and forwards accepted changes to the world's
 * backend. Bodies come before frames: setFrame() converts world coordinates against the body held
 * at that moment, and setBodies() leaves stored frames untouched. Switching goes through
 * setEnabled(), which also remembers the state the last step ended with, so that lastFeedback()
 * can tell whether there is anything to measure.
 */
#include "platform/physics/Constraint.h"

#include "platform/physics/Backend.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/KitMessages.h"
#include "platform/physics/RigidBody.h"

#include <cmath>

namespace platform::physics {
namespace {

bool unit(Vec3 v) { return isFinite(v) && std::fabs(length(v) - 1.0f) <= 0.001f; }

void apply(Constraint& c, const ConstraintOp& op) { c.world().backend().applyConstraint(c, op); }

} // namespace

Constraint::Constraint(DynamicsWorld& world, Kind kind) : m_world(world), m_kind(kind) {}

void Constraint::setBodies(RigidBody* first, RigidBody* second)
{
    if (first && first == second) {
        reportMessage(MessageLevel::Warning, "refused constraint between a body and itself");
        return;
    }
    m_bodies[0] = first;
    m_bodies[1] = second;
    // Keeps the rule that a constraint without bodies is off, which enable() guards from the other
    // side.
    if (!first && !second)
        setEnabled(false);
    apply(*this, constraintop::Bodies{first, second});
}

void Constraint::enable()
{
    if (!m_bodies[0] && !m_bodies[1])
        return;
    setEnabled(true);
    apply(*this, constraintop::Enable{});
}

void Constraint::disable()
{
    setEnabled(false);
    apply(*this, constraintop::Disable{});
}

void Constraint::setSortKey(int key)
{
    m_sortKey = key;
    apply(*this, constraintop::SortKey{key});
}

bool Constraint::setFrame(int end, const ConstraintFrame& w)
{
    end &= 1;
    if (!isFinite(w.origin) || !unit(w.primary) || !unit(w.orthogonal) ||
        std::fabs(dot(w.primary, w.orthogonal)) > 0.001f) {
        reportMessage(MessageLevel::Warning, "refused constraint frame: axes must be unit vectors at right angles");
        return false;
    }
    if (const RigidBody* b = m_bodies[end]) {
        m_local[end] = {pointInFrame(w.origin, b->transform()), directionInFrame(w.primary, b->transform()),
                        directionInFrame(w.orthogonal, b->transform())};
    } else {
        m_local[end] = w;
    }
    // The backend gets the frame in world coordinates, not the local copy.
    apply(*this, constraintop::Frame{end, w});
    return true;
}

ConstraintFrame Constraint::frame(int end) const
{
    end &= 1;
    const ConstraintFrame& l = m_local[end];
    const RigidBody* b = m_bodies[end];
    if (!b)
        return l;
    return {transformPoint(l.origin, b->transform()), transformDirection(l.primary, b->transform()),
            transformDirection(l.orthogonal, b->transform())};
}

void Constraint::setEnabled(bool enabled)
{
    const std::uint64_t step = m_world.stepCount();
    // Only the first switch after a step saves the old state. Take a constraint that is on at step
    // 5, then gets disable() and enable(): the first call keeps true with count 5, the second
    // finds 5 already kept and leaves it. Once the world reaches step 6, the kept count no longer
    // matches and m_enabled itself is the answer.
    if (m_switchKeptAtStep != step) {
        m_enabledAtLastStep = m_enabled;
        m_switchKeptAtStep = step;
    }
    m_enabled = enabled;
}

bool Constraint::wasEnabledAtLastStep() const
{
    return m_switchKeptAtStep == m_world.stepCount() ? m_enabledAtLastStep : m_enabled;
}

ConstraintFeedback Constraint::lastFeedback() const
{
    if (m_world.stepCount() == 0 || !wasEnabledAtLastStep())
        return {};
    return m_world.backend().measureFeedback(*this).value_or(ConstraintFeedback{});
}

} // namespace platform::physics
