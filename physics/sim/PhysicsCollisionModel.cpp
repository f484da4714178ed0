#include "physics/sim/PhysicsCollisionModel.h"

#include <algorithm>

void PhysicsCollisionModel::clearContacts()
{
    m_colliding = false;
    m_partners.clear();
}

void PhysicsCollisionModel::addPartner(PhysicsCollisionModel* partner)
{
    m_colliding = true;
    m_partners.push_back(partner);
}

void PhysicsCollisionModel::forgetPartner(const PhysicsCollisionModel* partner)
{
    std::erase(m_partners, partner);
}
