/*
 * Ties a scene collision surface to a kit collider and keeps the record of what it touched. In
 * initialise the geometry calls back one of the make methods, which creates the collider; it is
 * then keyed and either attached to a body or placed on its own. Only place and enable put it into
 * the space. Contacts are read late, so queries of the record first let the bridge read any unread
 * pass. A model whose geometry made no collider stays valid, and most operations pass over it.
 */
#include "physics/sim/PhysicsCollisionModel.h"

#include "base/core/util/ConsoleLine.h"
#include "physics/sim/ContactBridge.h"
#include "physics/sim/KitTransform.h"
#include "physics/sim/PhysicsBody.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Space.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/RigidBody.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/KernelIncarnateException.h"

#include <algorithm>

namespace kit = platform::physics;

// Each model counts at most once, guarded by its own m_recordOffTheList flag; clearRecord and the
// destructor take it off again.
int PhysicsCollisionModel::recordsOffTheList = 0;

PhysicsCollisionModel::PhysicsCollisionModel() = default;

PhysicsCollisionModel::~PhysicsCollisionModel()
{
    // A pass not read yet may name this model.
    ContactBridge::readUnreadContacts();
    forgetContactsWithOthers();
    if (m_recordOffTheList)
        --recordsOffTheList;
}

bool PhysicsCollisionModel::isColliding() const
{
    ContactBridge::readUnreadContacts();
    return m_colliding;
}

const std::vector<PhysicsCollisionModel*>& PhysicsCollisionModel::getPartners() const
{
    ContactBridge::readUnreadContacts();
    return m_partners;
}

// Works on the record as it stands and reads no waiting pass; clearContacts does that beforehand.
void PhysicsCollisionModel::clearRecord()
{
    if (m_kitModel)
        m_kitModel->updateBounds();
    m_colliding = false;
    m_partners.clear();
    if (m_recordOffTheList) {
        m_recordOffTheList = false;
        --recordsOffTheList;
    }
}

void PhysicsCollisionModel::keepRecordOffTheList()
{
    // A model already counted, or one with nothing recorded, is passed over, so a second call does
    // not raise the count again.
    if (m_recordOffTheList || (!m_colliding && m_partners.empty()))
        return;
    m_recordOffTheList = true;
    ++recordsOffTheList;
}

void PhysicsCollisionModel::addPartner(PhysicsCollisionModel* partner)
{
    m_colliding = true;
    m_partners.push_back(partner);
}

void PhysicsCollisionModel::forgetPartner(const PhysicsCollisionModel* partner)
{
    // Removes every entry of this partner but leaves m_colliding as it is, so a model may still
    // report a collision with an empty partner list until its record is cleared.
    std::erase(m_partners, partner);
}

bool PhysicsCollisionModel::isInSpace() const
{
    return m_kitModel && m_kitModel->isInSpace();
}

// Needs a current physics world with a live space. The space is remembered because followsBody
// reads its attachment counter.
void PhysicsCollisionModel::makeKitModel(const kit::Shape& shape)
{
    Space& space = PhysicsWorld::current->getSpace();
    m_kitModel = space.getKitSpace()->createCollider(shape);
    m_kitSpace = space.getKitSpace();
    // An answer stored before this collider existed says nothing about it, so followsBody must ask
    // again.
    m_followsBodyKnown = false;
    space.addModel(this);
}

void PhysicsCollisionModel::makeSphere(float radius)
{
    makeKitModel(kit::Shape::sphere(radius));
}

void PhysicsCollisionModel::makeBox(const QX::Vector3& sides)
{
    makeKitModel(kit::Shape::box(sides[0], sides[1], sides[2]));
}

void PhysicsCollisionModel::makeCylinder(float radius, float length)
{
    makeKitModel(kit::Shape::cylinder(radius, length));
}

void PhysicsCollisionModel::makeCapsule(float radius, float length)
{
    makeKitModel(kit::Shape::capsule(radius, length));
}

void PhysicsCollisionModel::makePlane()
{
    makeKitModel(kit::Shape::plane());
}

void PhysicsCollisionModel::initialise(const QXData::CollisionModelData& data, const QXData::InertialBodyData* body,
                                       const QX::Matrix4& bodyTransform, int incarnationNumber)
{
    // Reading the surface's name and current transform leaves it unchanged.
    auto& surface = const_cast<QXData::CollisionModelData&>(data);
    m_shape = data.getOwnGeometry();
    // The surface's own geometry wins; the body's geometry is only the fallback.
    if (!m_shape && body)
        m_shape = &body->getGeometry();
    if (!m_shape)
        throw KernelIncarnateException("CollisionModel has no parent and no geometry!");
    // Calls back into makeSphere, makeBox or another make method, which sets m_kitModel. A kind
    // that calls none leaves it null, and the rest of the setup is skipped.
    m_shape->createCollisionModel(*this);
    if (!m_kitModel) {
        printConsoleLine("Collision model '" + surface.getName() + "' has a shape that cannot collide; it never will");
        return;
    }
    setMaterial(data.getMaterialName().empty() ? std::string(kFallbackMaterial) : data.getMaterialName());
    // Kept here because the space takes the owner word only later, when the collider is inserted.
    m_owner = static_cast<std::uintptr_t>(incarnationNumber);
    m_kitModel->setSortKey(PhysicsWorld::current->getSpace().takeModelKey());
    m_kitModel->setUserData(this);
    const QX::Matrix4 own = surface.getTMForBuffer(FrameBufferPositions::getCurrent());
    RuntimeBody* runtimeBody = body ? body->getRuntimeBody() : nullptr;
    // A body node may exist without a runtime body. The surface then stands alone at its own
    // transform combined with the body's, whereas a follower keeps only its own transform as the
    // relative one.
    if (runtimeBody)
        followBody(runtimeBody, own);
    else
        standAlone(own * bodyTransform);
}

void PhysicsCollisionModel::setMaterial(const std::string& materialName)
{
    if (m_kitModel)
        m_kitModel->setMaterial(PhysicsWorld::current->getBridge().getMaterialId(materialName));
}

// The cast is unchecked: the body must be a PhysicsBody that currently has a kit body, and this
// model must have a collider.
void PhysicsCollisionModel::followBody(RuntimeBody* body, const QX::Matrix4& relative)
{
    auto* physicsBody = static_cast<PhysicsBody*>(body);
    m_kitModel->attachTo(*physicsBody->getKitBody(), toKitPlacement(relative));
    // The matrix holds the placement the collider reports after attaching, not the relative one
    // passed in.
    m_transform.matrix() = fromKitTransform(m_kitModel->transform());
}

void PhysicsCollisionModel::standAlone(const QX::Matrix4& world)
{
    m_transform.matrix() = world;
    m_kitModel->place(toKitPlacement(world));
}

void PhysicsCollisionModel::pushPlacement()
{
    // Writes made through getTransform by a model that stands alone reach the collider here. A
    // follower is skipped, since its body decides where it is.
    if (standsAlone())
        m_kitModel->place(toKitPlacement(m_transform.matrix()));
}

bool PhysicsCollisionModel::standsAlone() const
{
    return m_kitModel && !m_kitModel->body();
}

void PhysicsCollisionModel::place(RuntimeBody* body, const QX::Matrix4& reference, const QX::Matrix4& ownRelative)
{
    if (!m_kitModel)
        return;
    if (body) {
        followBody(body, ownRelative);
    } else {
        // A model that followed a body gets a fresh kit model that keeps
        // its key, material and user data.
        if (m_kitModel->body()) {
            // The old kit model's contacts go with it.
            ContactBridge::readUnreadContacts();
            kit::CollisionSpace& space = m_kitModel->space();
            removeFromSpace();
            // The clone needs the old collider as its source, so that one is destroyed only
            // afterwards. The pointer moves over last, and from here the model has no body, as
            // standAlone expects.
            kit::Collider* fresh = space.cloneCollider(*m_kitModel);
            space.destroyCollider(m_kitModel);
            m_kitModel = fresh;
        }
        standAlone(ownRelative * reference);
    }
    insertIntoSpace();
}

bool PhysicsCollisionModel::insertIntoSpace()
{
    if (!m_kitModel)
        return false;
    if (!m_kitModel->isInSpace()) {
        Space& space = PhysicsWorld::current->getSpace();
        if (!space.getKitSpace()->insert(*m_kitModel, space.getPairMatrix(), m_owner))
            return false;
    }
    // A model already in the space gets here too, so a repeated enable refreshes its bounds and
    // still answers true.
    m_kitModel->updateBounds();
    return true;
}

void PhysicsCollisionModel::removeFromSpace()
{
    // Uses the collider's own space rather than the current world's. Without a collider, or
    // outside a space, nothing happens.
    if (m_kitModel && m_kitModel->isInSpace())
        m_kitModel->space().remove(*m_kitModel);
}

bool PhysicsCollisionModel::enable()
{
    return insertIntoSpace();
}

void PhysicsCollisionModel::disable()
{
    removeFromSpace();
}

void PhysicsCollisionModel::clearContacts()
{
    // The waiting pass has to be read before the record is cleared; read afterwards, it could fill
    // the record again with old partners.
    ContactBridge::readUnreadContacts();
    clearRecord();
}

void PhysicsCollisionModel::disablePairWith(RuntimeCollisionModel& other)
{
    auto& partner = static_cast<PhysicsCollisionModel&>(other);
    if (m_kitModel && partner.m_kitModel)
        m_kitModel->disableCollisionWith(*partner.m_kitModel);
}

void PhysicsCollisionModel::destroy()
{
    // Contacts are settled before the collider goes, because an unread pass may name this model. A
    // second call finds no collider and stops after this part.
    ContactBridge::readUnreadContacts();
    forgetContactsWithOthers();
    if (!m_kitModel)
        return;
    if (!PhysicsWorld::current || !PhysicsWorld::current->getSpace().getKitSpace()) {
        // The space went first and took its colliders with it.
        m_kitModel = nullptr;
        return;
    }
    PhysicsWorld::current->getSpace().removeModel(this);
    removeFromSpace();
    m_kitModel->space().destroyCollider(m_kitModel);
    m_kitModel = nullptr;
}

void PhysicsCollisionModel::release()
{
    destroy();
}

void PhysicsCollisionModel::forgetContactsWithOthers()
{
    // Once the world is gone there is no bridge left to tell.
    if (PhysicsWorld::current)
        PhysicsWorld::current->getBridge().forgetModel(this);
}

QX::Matrix4& PhysicsCollisionModel::getTransform()
{
    // For a follower the matrix is refreshed from the collider on every call, so a write through
    // the reference lasts only until the next call. For a model standing alone the write stays and
    // pushPlacement passes it on.
    if (m_kitModel && m_kitModel->body())
        m_transform.matrix() = fromKitTransform(m_kitModel->transform());
    return m_transform.matrix();
}

bool PhysicsCollisionModel::followsBody() const
{
    if (!m_kitModel)
        return false;
    // The stored answer holds while the space's attachment counter stands still. If it was stored
    // at 7 and the counter is still 7, the collider is not asked; at 8 it is asked once and 8 is
    // stored.
    if (!m_followsBodyKnown || m_attachmentsSeen != m_kitSpace->attachmentsVersion()) {
        m_followsBody = m_kitModel->body() != nullptr;
        m_attachmentsSeen = m_kitSpace->attachmentsVersion();
        m_followsBodyKnown = true;
    }
    return m_followsBody;
}

bool PhysicsCollisionModel::isCollidingWith(const RuntimeCollisionModel& other) const
{
    ContactBridge::readUnreadContacts();
    return std::find(m_partners.begin(), m_partners.end(), &other) != m_partners.end();
}
