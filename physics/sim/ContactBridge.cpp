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

// The bridge whose last pass no model has read yet. One physics world
// exists at a time and its callers hold the runtime's lock, so one is
// enough: a second bridge's pass reads the first's records.
ContactBridge* unreadBridge = nullptr;

} // namespace

ContactBridge::ContactBridge(MeWorld& dynamics, Space& space) : m_dynamics(dynamics), m_space(space) {}

ContactBridge::~ContactBridge()
{
    // The models outlive the bridge with the records of its last pass.
    if (unreadBridge == this)
        collectContacts();
}

void ContactBridge::create(const QXData::EngineData& settings)
{
    const int materialCount = static_cast<int>(settings.m_materialNames.size());
    clearCollidingList();
    m_kitBridge = std::make_unique<platform::physics::ContactTable>(*m_space.getKitSpace(), materialCount + 1);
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
    if (unreadBridge && unreadBridge != this)
        unreadBridge->collectContacts();
    // Skipping the reading of a pass leaves every model as the next reading
    // finds it: it clears the models on the list, and any other model has no
    // record. A model that keeps a record off the list breaks that, so then
    // each pass is read at once.
    m_kitBridge->collide();
    unreadBridge = this;
    if (PhysicsCollisionModel::recordsKeptOffTheList())
        collectContacts();
}

void ContactBridge::readUnreadContacts()
{
    if (unreadBridge)
        unreadBridge->collectContacts();
}

void ContactBridge::clearListedModels()
{
    for (PhysicsCollisionModel* model : m_collidingList)
        model->clearRecord();
    m_collidingList.clear();
}

void ContactBridge::clearContacts()
{
    readUnreadContacts();
    clearListedModels();
}

const std::vector<PhysicsCollisionModel*>& ContactBridge::getCollidingList() const
{
    readUnreadContacts();
    return m_collidingList;
}

void ContactBridge::collectContacts()
{
    if (unreadBridge == this)
        unreadBridge = nullptr;
    clearListedModels();
    if (!m_kitBridge)
        return;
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
    readUnreadContacts();
    for (PhysicsCollisionModel* model : m_collidingList)
        model->keepRecordOffTheList();
    m_collidingList.clear();
}

void ContactBridge::forgetModel(PhysicsCollisionModel* model)
{
    readUnreadContacts();
    std::erase(m_collidingList, model);
    for (PhysicsCollisionModel* other : m_collidingList)
        other->forgetPartner(model);
    model->keepRecordOffTheList();
}

void ContactBridge::clearContactCallback()
{
    m_space.getKitSpace()->setContactCallback(reinterpret_cast<const void*>(&ignoreContact));
}

void ContactBridge::destroyKitBridge()
{
    readUnreadContacts();
    m_kitBridge.reset();
}
