/*
 * Keeps each collision model's values and passes every change on to the backend of its space.
 * Setters store first and hand over the operation afterwards, so a backend reading the model sees
 * the new state. A model either follows a body or stands alone, and m_body tells which.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/Backend.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/KitMessages.h"
#include "platform/physics/RigidBody.h"

#include <cmath>

namespace platform::physics {
namespace {

// Zero passes; NaN and infinity do not.
bool sizeOk(float v) { return std::isfinite(v) && v >= 0; }

void apply(Collider& model, const ColliderOp& op) { model.space().backend().applyCollider(model, op); }

} // namespace

bool Shape::isValid() const { return sizeOk(a) && sizeOk(b) && sizeOk(c); }

Collider::Collider(CollisionSpace& space, const Shape& shape) : m_space(space), m_shape(shape) {}

void Collider::setUserData(void* data)
{
    m_userData = data;
    apply(*this, colliderop::UserData{data});
}

void Collider::setSortKey(std::uint16_t key)
{
    m_sortKey = key;
    apply(*this, colliderop::SortKey{key});
}

void Collider::setMaterial(std::uint32_t id)
{
    m_material = id;
    apply(*this, colliderop::Material{id});
}

void Collider::attachTo(RigidBody& body, const Matrix4& relative)
{
    if (!isPlacement(relative)) {
        reportMessage(MessageLevel::Warning, "refused collision model placement: not a rotation and position");
        return;
    }
    // Counts only a change of body; a new relative placement on the same body leaves the version
    // as it is.
    if (m_body != &body)
        ++m_space.m_attachmentsVersion;
    m_body = &body;
    m_relative = relative;
    apply(*this, colliderop::Attach{body, relative});
}

void Collider::place(const Matrix4& world)
{
    if (!isPlacement(world)) {
        reportMessage(MessageLevel::Warning, "refused collision model placement: not a rotation and position");
        return;
    }
    if (m_body)
        ++m_space.m_attachmentsVersion;
    m_body = nullptr;
    m_relative = Matrix4{};
    m_world = world;
    apply(*this, colliderop::Place{world});
}

// The relative placement applies first and the body's second, so the order of the factors matters.
Matrix4 Collider::transform() const { return m_body ? m_relative * m_body->transform() : m_world; }

void Collider::updateBounds() { apply(*this, colliderop::UpdateBounds{}); }

void Collider::disableCollisionWith(Collider& other) { m_space.disablePair(*this, other); }

} // namespace platform::physics
