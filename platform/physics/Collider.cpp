#include "platform/physics/Collider.h"

#include "platform/physics/CollisionSpace.h"
#include "platform/physics/KitMessages.h"
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <cstdint>

namespace platform::physics {
namespace {

bool sizeOk(float v) { return std::isfinite(v) && v >= 0; }

double address(const void* p) { return double(reinterpret_cast<std::uintptr_t>(p)); }

} // namespace

bool Shape::isValid() const { return sizeOk(a) && sizeOk(b) && sizeOk(c); }

Collider::Collider(CollisionSpace& space, const Shape& shape) : m_space(space), m_shape(shape) {}

void Collider::call(Op op, std::initializer_list<double> args) { m_space.backend().call(op, *this, args); }

void Collider::setUserData(void* data)
{
    m_userData = data;
    call(Op::ColliderUserData, {address(data)});
}

void Collider::setSortKey(std::uint16_t key)
{
    m_sortKey = key;
    call(Op::ColliderSortKey, {double(key)});
}

void Collider::setMaterial(std::uint32_t id)
{
    m_material = id;
    call(Op::ColliderMaterial, {double(id)});
}

void Collider::attachTo(RigidBody& body, const Matrix4& relative)
{
    if (!isPlacement(relative)) {
        reportMessage(MessageLevel::Warning, "refused collision model placement: not a rotation and position");
        return;
    }
    m_body = &body;
    m_relative = relative;
    const float* m = relative.m;
    call(Op::ColliderAttach, {address(&body), m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10],
                              m[11], m[12], m[13], m[14], m[15]});
}

void Collider::place(const Matrix4& world)
{
    if (!isPlacement(world)) {
        reportMessage(MessageLevel::Warning, "refused collision model placement: not a rotation and position");
        return;
    }
    m_body = nullptr;
    m_relative = Matrix4{};
    m_world = world;
    const float* m = world.m;
    call(Op::ColliderPlace, {m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13],
                             m[14], m[15]});
}

Matrix4 Collider::transform() const { return m_body ? m_relative * m_body->transform() : m_world; }

void Collider::updateBounds() { call(Op::ColliderUpdateBounds, {}); }

void Collider::disableCollisionWith(Collider& other) { m_space.disablePair(*this, other); }

} // namespace platform::physics
