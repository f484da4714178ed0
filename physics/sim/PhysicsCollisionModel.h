#pragma once

#include <vector>

// The runtime collision model of a collision surface. Holds its contact
// record: whether it touched something in the last contact pass and what,
// one partner entry per touching pair.
class PhysicsCollisionModel {
public:
    PhysicsCollisionModel() = default;
    PhysicsCollisionModel(const PhysicsCollisionModel&) = delete;
    PhysicsCollisionModel& operator=(const PhysicsCollisionModel&) = delete;
    virtual ~PhysicsCollisionModel() = default;

    bool isColliding() const { return m_colliding; }
    const std::vector<PhysicsCollisionModel*>& getPartners() const { return m_partners; }

    // The contact pass's bookkeeping.
    void clearContacts();
    void addPartner(PhysicsCollisionModel* partner);
    // Takes the model off the partner list (it is going away).
    void forgetPartner(const PhysicsCollisionModel* partner);

private:
    bool m_colliding = false;
    std::vector<PhysicsCollisionModel*> m_partners;
};
