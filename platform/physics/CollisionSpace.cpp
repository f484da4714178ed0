/*
 * Keeps the collision models of one dynamics world and decides which pairs of them are tested. A
 * model is made by createCollider(), enters the space with insert() and leaves it with remove(),
 * but stays owned here until destroyCollider(). Changes are passed to the world's backend as small
 * operation values. Besides sharing a body, two things can rule a pair out: the partner lists kept
 * by disablePair() and the caller's pair matrix. testsPairInSpace() reads both.
 */
#include "platform/physics/CollisionSpace.h"

#include "platform/physics/Backend.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/KitMessages.h"

#include <algorithm>
#include <string>

namespace platform::physics {
// The matrix is symmetric, so only pairs with i >= j are stored, row i starting at bit i * (i + 1)
// / 2. For (3, 8) the swap gives i = 8 and j = 3, so bit 36 + 3 = 39, which is bit 7 of matrix[3],
// the second word after the header.
bool pairBit(const std::uint32_t* matrix, int i, int j)
{
    if (!matrix || i < 0 || j < 0)
        return false;
    if (j > i)
        std::swap(i, j);
    std::uint64_t n = matrix[0], words = matrix[1];
    if (std::uint64_t(i) >= n)
        return false;
    std::uint64_t bit = std::uint64_t(i) * (i + 1) / 2 + j;
    if (bit / 32 >= words)
        return false;
    return (matrix[2 + bit / 32] >> (bit % 32)) & 1u;
}

CollisionSpace::CollisionSpace(DynamicsWorld& world, const SpaceSettings& settings)
    : m_world(world), m_settings(settings)
{
    m_world.addSpace(this);
    backend().applySpace(*this, spaceop::Create{});
}

CollisionSpace::~CollisionSpace()
{
    // Goes through destroyCollider() so that the backend drops each model before the space itself;
    // taking the last one keeps the erase from shifting the rest.
    while (!m_colliders.empty())
        destroyCollider(m_colliders.back().get());
    backend().applySpace(*this, spaceop::Destroy{});
    m_world.removeSpace(this);
}

Backend& CollisionSpace::backend() const { return m_world.backend(); }

void CollisionSpace::registerShapeTypes() { backend().applySpace(*this, spaceop::RegisterShapeTypes{}); }

void CollisionSpace::setContactCallback(const void* callback)
{
    m_contactCallback = callback;
    backend().applySpace(*this, spaceop::ContactCallback{callback});
}

void CollisionSpace::release()
{
    // Models only leave the space here and stay owned, so pointers to them remain valid and they
    // can be inserted again.
    for (auto& model : m_colliders)
        remove(*model);
    backend().applySpace(*this, spaceop::Release{});
}

void CollisionSpace::update() { backend().applySpace(*this, spaceop::Update{}); }

Collider* CollisionSpace::createCollider(const Shape& shape)
{
    if (!shape.isValid()) {
        reportMessage(MessageLevel::Warning, "refused collision shape with sizes (" + std::to_string(shape.a) + ", " +
                                                 std::to_string(shape.b) + ", " + std::to_string(shape.c) + ")");
        return nullptr;
    }
    m_colliders.push_back(std::make_unique<Collider>(*this, shape));
    Collider* model = m_colliders.back().get();
    if (shape.type == ShapeType::Plane)
        m_planes.push_back(model);
    ++m_attachmentsVersion;
    backend().applyCollider(*model, colliderop::Create{});
    return model;
}

Collider* CollisionSpace::cloneCollider(const Collider& old)
{
    Collider* fresh = createCollider(old.shape());
    if (!fresh)
        return nullptr;
    fresh->setUserData(old.userData());
    fresh->setSortKey(old.sortKey());
    fresh->setMaterial(old.material());
    // The same part: the neighbours it was kept from touching (a limb and
    // the limb it hangs from overlap at their joint) stay apart.
    for (Collider* partner : old.m_disabledPartners)
        disablePair(*fresh, *partner);
    return fresh;
}

void CollisionSpace::destroyCollider(Collider* model)
{
    auto it = std::find_if(m_colliders.begin(), m_colliders.end(), [&](auto& c) { return c.get() == model; });
    if (it == m_colliders.end())
        return;
    // Everything that points at the model lets go first: its matrix index, the contact records and
    // the partners' lists. The backend is told while the object still exists, and only the erase
    // from m_colliders frees it.
    remove(*model);
    for (ContactTable* table : m_tables)
        table->forget(*model);
    for (Collider* partner : model->m_disabledPartners)
        std::erase(partner->m_disabledPartners, model);
    backend().applyCollider(*model, colliderop::Destroy{});
    std::erase(m_planes, model);
    m_colliders.erase(it);
    ++m_attachmentsVersion;
}

bool CollisionSpace::insert(Collider& model, const std::uint32_t* pairMatrix, std::uintptr_t owner)
{
    if (model.m_inSpace)
        return false;
    int index = -1;
    if (pairMatrix) {
        // The header's count is the caller's word: the table grows one index
        // at a time, so it never holds more than the models inserted.
        auto n = std::size_t(pairMatrix[0]);
        // The lowest free index is reused first. With n = 3 and indices 0 to 2 taken, removing the
        // holder of 1 gives 1 to the next model, so the order of inserts and removals decides
        // which matrix row a model gets.
        for (std::size_t i = 0; i < n && i < m_usedIndices.size(); ++i)
            if (!m_usedIndices[i]) {
                index = int(i);
                break;
            }
        if (index < 0 && m_usedIndices.size() < n) {
            index = int(m_usedIndices.size());
            m_usedIndices.push_back(false);
        }
        if (index < 0) {
            reportMessage(MessageLevel::Warning,
                          "collision space is full: " + std::to_string(n) + " models already in it");
            return false;
        }
        m_usedIndices[std::size_t(index)] = true;
    }
    model.m_inSpace = true;
    model.m_pairMatrix = pairMatrix;
    model.m_owner = owner;
    model.m_pairIndex = index;
    backend().applyCollider(model, colliderop::Insert{pairMatrix, owner});
    model.updateBounds();
    return true;
}

void CollisionSpace::remove(Collider& model)
{
    if (!model.m_inSpace)
        return;
    if (model.m_pairIndex >= 0)
        m_usedIndices[std::size_t(model.m_pairIndex)] = false;
    model.m_inSpace = false;
    model.m_pairIndex = -1;
    backend().applyCollider(model, colliderop::Remove{});
}

void CollisionSpace::disablePair(Collider& a, Collider& b)
{
    // Both lists get an entry, so looking in one is enough to spot a repeat, and destroyCollider()
    // can find the lists that name a model from that model's own list.
    if (&a != &b && std::find(a.m_disabledPartners.begin(), a.m_disabledPartners.end(), &b) ==
                        a.m_disabledPartners.end()) {
        a.m_disabledPartners.push_back(&b);
        b.m_disabledPartners.push_back(&a);
    }
    backend().applyCollider(a, colliderop::DisablePair{b});
}

void CollisionSpace::addTable(ContactTable* table) { m_tables.push_back(table); }

void CollisionSpace::removeTable(ContactTable* table) { std::erase(m_tables, table); }

bool CollisionSpace::mayCollide(const Collider& a, const Collider& b) const
{
    return a.isInSpace() && b.isInSpace() && testsPairInSpace(a, b);
}

bool CollisionSpace::testsPairInSpace(const Collider& a, const Collider& b) const
{
    // Two models on the same body are not tested against each other. Two models without a body
    // have equal null pointers and must not be taken for such a pair, hence the test of a.body()
    // first.
    if (&a == &b || (a.body() && a.body() == b.body()))
        return false;
    // Each list holds the other side of the pair as well: the shorter one
    // answers. A model with none (the ground) answers without reading any.
    const std::vector<Collider*>& fewer =
        a.m_disabledPartners.size() <= b.m_disabledPartners.size() ? a.m_disabledPartners : b.m_disabledPartners;
    const Collider* other = &fewer == &a.m_disabledPartners ? &b : &a;
    if (std::find(fewer.begin(), fewer.end(), other) != fewer.end())
        return false;
    // Indices mean something only within one matrix, so a bit counts only when both models were
    // inserted with the same block.
    return !(a.pairMatrix() && a.pairMatrix() == b.pairMatrix() &&
             pairBit(a.pairMatrix(), a.pairIndex(), b.pairIndex()));
}

} // namespace platform::physics
