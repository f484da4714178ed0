#pragma once

#include "platform/physics/KitMath.h"
#include "platform/physics/KitObject.h"

#include <cstdint>
#include <vector>

namespace platform::physics {

class CollisionSpace;
class RigidBody;

enum class ShapeType : int { Sphere = 0, Box = 1, Cylinder = 2, Capsule = 3, Plane = 4 };

// A collision shape. Cylinders and capsules lie along their local z axis;
// a plane is its local XY plane through its origin, normal +z.
struct Shape {
    ShapeType type = ShapeType::Sphere;
    float a = 0, b = 0, c = 0;

    static Shape sphere(float radius) { return {ShapeType::Sphere, radius}; }
    static Shape box(float sideX, float sideY, float sideZ) { return {ShapeType::Box, sideX, sideY, sideZ}; }
    static Shape cylinder(float radius, float height) { return {ShapeType::Cylinder, radius, height}; }
    // `length` is the distance between the centres of the end caps.
    static Shape capsule(float radius, float length) { return {ShapeType::Capsule, radius, length}; }
    static Shape plane() { return {ShapeType::Plane}; }

    // Sizes are finite and not negative.
    bool isValid() const;
};

// One collision model over a shape. Made and destroyed by its space.
class Collider : public KitObject {
public:
    Collider(CollisionSpace& space, const Shape& shape);

    CollisionSpace& space() const { return m_space; }
    const Shape& shape() const { return m_shape; }

    void setUserData(void* data);
    void* userData() const { return m_userData; }
    void setSortKey(std::uint16_t key);
    std::uint16_t sortKey() const { return m_sortKey; }
    void setMaterial(std::uint32_t id);
    std::uint32_t material() const { return m_material; }

    // Follows `body` at `relative` (a placement in the body's frame).
    void attachTo(RigidBody& body, const Matrix4& relative);
    // Stands alone at a world placement that the caller keeps up to date.
    void place(const Matrix4& world);
    RigidBody* body() const { return m_body; }
    const Matrix4& relativeTransform() const { return m_relative; }
    // The current world placement.
    Matrix4 transform() const;

    void updateBounds();
    // Never test this model against `other` again.
    void disableCollisionWith(Collider& other);

    bool isInSpace() const { return m_inSpace; }
    std::uintptr_t owner() const { return m_owner; }
    const std::uint32_t* pairMatrix() const { return m_pairMatrix; }
    // Index of the model in the pair bit matrix while in the space.
    int pairIndex() const { return m_pairIndex; }

private:
    friend class CollisionSpace;

    // What the contact pass reads of every near pair, together after the
    // handle: in a crowd the pass meets over a thousand pairs a step, most of
    // them ruled out by these fields alone, and the material of each
    // touching pair.
    RigidBody* m_body = nullptr;
    const std::uint32_t* m_pairMatrix = nullptr;
    // The models this one is never tested against, kept on both sides: the
    // contact pass asks about every near pair, so the answer is a short scan
    // of one model's own list rather than a search of the whole space's.
    std::vector<Collider*> m_disabledPartners;
    int m_pairIndex = -1;
    std::uint32_t m_material = 0;

    bool m_inSpace = false;
    std::uint16_t m_sortKey = 0;
    CollisionSpace& m_space;
    Shape m_shape;
    void* m_userData = nullptr;
    std::uintptr_t m_owner = 0;
    Matrix4 m_relative;
    Matrix4 m_world;
};

} // namespace platform::physics
