#include "physics/sim/ContactBridge.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsCollisionModel.h"
#include "physics/sim/Space.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/ContactTable.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/MaterialInteraction.h"
#include "scene/model/document/MaterialPair.h"

#include <algorithm>

namespace {

// The collision framework's own contact callback: contacts reach the layer
// through the contact table's records instead.
void ignoreContact() {}

bool byName(const ContactBridge::MaterialEntry& entry, const std::string& name)
{
    return entry.first < name;
}

} // namespace

ContactBridge::ContactBridge(MeWorld& dynamics, Space& space) : m_dynamics(dynamics), m_space(space) {}

ContactBridge::~ContactBridge() = default;

void ContactBridge::create(const QXData::EngineData& settings)
{
    const int materialCount = static_cast<int>(settings.m_materialNames.size());
    m_kitBridge = std::make_unique<platform::physics::ContactTable>(*m_space.getKitSpace(), materialCount + 1);
    m_collidingList.clear();
    clearContactCallback();
    setMaterials(settings);
}

void ContactBridge::setMaterials(const QXData::EngineData& settings)
{
    m_materials.clear();
    m_materials.emplace_back(kDefaultMaterial, kDefaultMaterialId);
    setPairParameters(kDefaultMaterialId, kDefaultMaterialId,
                      settings.getInteraction(QXData::MaterialInteraction::kDefaultName));

    for (const std::string& name : settings.m_materialNames) {
        auto at = std::lower_bound(m_materials.begin(), m_materials.end(), name, byName);
        if (at != m_materials.end() && at->first == name)
            throw DuplicateNameException(kMaterialKind, name);
        m_materials.emplace(at, name, m_kitBridge->newMaterial());
    }

    for (const auto& pair : settings.m_pairs) {
        auto find = [this](const std::string& name) {
            auto at = std::lower_bound(m_materials.begin(), m_materials.end(), name, byName);
            if (at == m_materials.end() || at->first != name)
                throw NotFoundException(kMaterialKind, name);
            return at->second;
        };
        const std::uint32_t a = find(pair->getMaterialA());
        const std::uint32_t b = find(pair->getMaterialB());
        setPairParameters(a, b, settings.getInteraction(pair->getInteraction()));
    }
}

void ContactBridge::setPairParameters(std::uint32_t a, std::uint32_t b,
                                      const QXData::MaterialInteraction& interaction)
{
    platform::physics::ContactTable& table = *m_kitBridge;
    table.resetPair(a, b);
    table.setRestitution(a, b, interaction.restitution);
    table.setFriction(a, b, interaction.friction);
    table.setSlip1(a, b, interaction.primarySlip);
    table.setSlip2(a, b, interaction.secondarySlip);
    table.setMaxAdhesiveForce(a, b, interaction.maxAdhesiveForce);
    table.setSoftness(a, b, interaction.softness);
    table.setContactType(a, b, kContactTypeFriction);
}

std::uint32_t ContactBridge::getMaterialId(const std::string& name) const
{
    auto at = std::lower_bound(m_materials.begin(), m_materials.end(), name, byName);
    if (at != m_materials.end() && at->first == name)
        return at->second;
    printConsoleLine("Warning: could not find Material '" + name + "'");
    return kDefaultMaterialId;
}

void ContactBridge::handleCollisions()
{
    m_kitBridge->collide();
    collectContacts();
}

void ContactBridge::clearContacts()
{
    for (PhysicsCollisionModel* model : m_collidingList)
        model->clearContacts();
    m_collidingList.clear();
}

void ContactBridge::collectContacts()
{
    clearContacts();
    for (const platform::physics::ContactRecord& record : m_kitBridge->records()) {
        if (record.contactCount == 0)
            continue;
        auto* a = static_cast<PhysicsCollisionModel*>(record.a->userData());
        auto* b = static_cast<PhysicsCollisionModel*>(record.b->userData());
        // Kit models that no runtime model owns have no record to keep.
        if (!a || !b)
            continue;
        a->addPartner(b);
        m_collidingList.push_back(a);
        b->addPartner(a);
        m_collidingList.push_back(b);
    }
}

void ContactBridge::setContactTypeOfAllPairs(int type)
{
    for (const MaterialEntry& first : m_materials)
        for (const MaterialEntry& second : m_materials)
            m_kitBridge->setContactType(first.second, second.second, type);
}

void ContactBridge::disableFriction()
{
    setContactTypeOfAllPairs(kContactTypeFrictionless);
}

void ContactBridge::enableFriction()
{
    setContactTypeOfAllPairs(kContactTypeFriction);
}

void ContactBridge::setDefaultFriction(float value)
{
    m_kitBridge->setFriction(kDefaultMaterialId, kDefaultMaterialId, value);
}

void ContactBridge::clearCollidingList()
{
    m_collidingList.clear();
}

void ContactBridge::forgetModel(const PhysicsCollisionModel* model)
{
    std::erase(m_collidingList, model);
    for (PhysicsCollisionModel* other : m_collidingList)
        other->forgetPartner(model);
}

void ContactBridge::clearContactCallback()
{
    m_space.getKitSpace()->setContactCallback(reinterpret_cast<const void*>(&ignoreContact));
}

void ContactBridge::destroyKitBridge()
{
    m_kitBridge.reset();
}
