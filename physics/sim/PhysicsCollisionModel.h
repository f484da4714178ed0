#pragma once

#include "base/core/containers/MatrixHandle.h"
#include "scene/nodes/tree/CollisionHolder.h"
#include "scene/nodes/bodies/RuntimeCollisionModel.h"

#include <cstdint>
#include <string>
#include <vector>

class Geometry;

namespace platform::physics {
class Collider;
class CollisionSpace;
struct Shape;
} // namespace platform::physics

// The runtime collision model of a collision surface over a kit collider of
// the current physics world's space. Holds its contact record: whether it
// touched something in the last contact pass and what, one partner entry
// per touching pair. A surface whose shape kind makes no kit shape gets a
// model without a collider: it never collides and every kit step passes
// over it.
class PhysicsCollisionModel : public RuntimeCollisionModel, public CollisionHolder {
public:
    // The material of surfaces that name none.
    static constexpr const char* kFallbackMaterial = "default";

    PhysicsCollisionModel();
    PhysicsCollisionModel(const PhysicsCollisionModel&) = delete;
    PhysicsCollisionModel& operator=(const PhysicsCollisionModel&) = delete;
    ~PhysicsCollisionModel() override;

    bool isColliding() const;
    const std::vector<PhysicsCollisionModel*>& getPartners() const;

    // The contact bridge's bookkeeping, on the record as it stands.
    void addPartner(PhysicsCollisionModel* partner);
    // Takes the model off the partner list (it is going away).
    void forgetPartner(const PhysicsCollisionModel* partner);
    // Forgets the last pass's partners.
    void clearRecord();
    // The model keeps its record while the bridge's colliding list no longer
    // holds it: until a reading clears it again, the bridge reads every pass
    // at once.
    void keepRecordOffTheList();
    static bool recordsKeptOffTheList() { return recordsOffTheList > 0; }

    platform::physics::Collider* getKitModel() const { return m_kitModel; }
    const Geometry* getShape() const { return m_shape; }
    std::uintptr_t getOwner() const { return m_owner; }
    bool isInSpace() const;

    // Into the space with the pair bit matrix and the owner word, unless it
    // is in one already; false when the space refuses it.
    bool insertIntoSpace();
    void removeFromSpace();
    // A model without a body takes the world placement held in its matrix;
    // the space does this before every collision pass.
    void pushPlacement();
    // A kit model that follows no body.
    bool standsAlone() const;

    // CollisionHolder: the shape kind makes the kit model here.
    void makeSphere(float radius) override;
    void makeBox(const QX::Vector3& sides) override;
    void makeCylinder(float radius, float length) override;
    void makeCapsule(float radius, float length) override;
    void makePlane() override;

    // RuntimeCollisionModel.
    void initialise(const QXData::CollisionModelData& data, const QXData::InertialBodyData* body,
                    const QX::Matrix4& bodyTransform, int incarnationNumber) override;
    void setMaterial(const std::string& materialName) override;
    bool enable() override;
    void disable() override;
    // Updates the kit model's bounds, then forgets the last pass's partners.
    void clearContacts() override;
    void place(RuntimeBody* body, const QX::Matrix4& reference, const QX::Matrix4& ownRelative) override;
    void disablePairWith(RuntimeCollisionModel& other) override;
    void destroy() override;
    void release() override;
    QX::Matrix4& getTransform() override;
    bool followsBody() const override;
    bool isCollidingWith(const RuntimeCollisionModel& other) const override;

private:
    void makeKitModel(const platform::physics::Shape& shape);
    void followBody(RuntimeBody* body, const QX::Matrix4& relative);
    void standAlone(const QX::Matrix4& world);
    void forgetContactsWithOthers();

    // How many models keep a record off the colliding list.
    static int recordsOffTheList;

    // First after the base classes' tables: the recording asks every model
    // on every frame whether it follows a body, and the answer lies here
    // rather than on the kit model.
    platform::physics::Collider* m_kitModel = nullptr;
    // Whether the kit model follows a body, as it stood when the space's
    // attachments were at `m_attachmentsSeen`: the kit detaches a model when
    // its body goes, and the space counts every such change.
    platform::physics::CollisionSpace* m_kitSpace = nullptr;
    mutable std::uint64_t m_attachmentsSeen = 0;
    mutable bool m_followsBody = false;
    mutable bool m_followsBodyKnown = false;

    bool m_colliding = false;
    bool m_recordOffTheList = false;
    std::vector<PhysicsCollisionModel*> m_partners;
    const Geometry* m_shape = nullptr;
    MatrixHandle m_transform;
    std::uintptr_t m_owner = 0;
};
