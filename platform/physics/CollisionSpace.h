#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/KitObject.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform::physics {

class Backend;
class ContactTable;
class DynamicsWorld;

struct SpaceSettings {
    int maxModels = 0;
    int maxPairs = 0;
    float unitLength = 1.0f;
    const void* memoryTable = nullptr;
};

// The collision framework and its space over one dynamics world: owns the
// collision models and decides which pairs are tested.
class CollisionSpace : public KitObject {
public:
    CollisionSpace(DynamicsWorld& world, const SpaceSettings& settings);
    ~CollisionSpace() override;

    DynamicsWorld& world() const { return m_world; }
    const SpaceSettings& settings() const { return m_settings; }
    Backend& backend() const;

    void registerShapeTypes();
    // Kept only: contacts are reported through the contact table's records.
    void setContactCallback(const void* callback);
    const void* contactCallback() const { return m_contactCallback; }
    // Releases the framework's contents (every model leaves the space).
    void release();
    void update();

    // A model over a copy of `shape`; null, with a warning, for a shape with
    // negative or non-finite sizes.
    Collider* createCollider(const Shape& shape);
    // A fresh model over the same shape with the same user data, sort key,
    // material and pairs it does not test, outside the space and attached to
    // nothing.
    Collider* cloneCollider(const Collider& model);
    void destroyCollider(Collider* model);
    const std::vector<std::unique_ptr<Collider>>& colliders() const { return m_colliders; }
    // The plane models among them, which a backend may have to place on every
    // pass: kept apart so that the pass does not visit every model.
    const std::vector<Collider*>& planes() const { return m_planes; }
    // Changes whenever a model is made or destroyed or starts or stops
    // following a body, so a caller can keep its own list of the models that
    // stand alone without asking every model on every pass.
    std::uint64_t attachmentsVersion() const { return m_attachmentsVersion; }

    // Inserts the model unless it is in the space already. `pairMatrix` is a
    // block of two header words (n, word count) and the lower-triangular
    // bits over model indices below n; a set bit means "never test this
    // pair". False, with a warning, when the matrix has no free index left.
    bool insert(Collider& model, const std::uint32_t* pairMatrix, std::uintptr_t owner);
    void remove(Collider& model);
    void disablePair(Collider& a, Collider& b);

    // Whether the contact pass tests this pair at all.
    bool mayCollide(const Collider& a, const Collider& b) const;
    // The same for two models in the space, as the pass meets them: it reads
    // only the models' first cache lines and, when both have disabled
    // partners or share a pair matrix, one line more.
    bool testsPairInSpace(const Collider& a, const Collider& b) const;

    // Contact tables over this space; they must be destroyed before it.
    void addTable(ContactTable* table);
    void removeTable(ContactTable* table);

private:
    friend class Collider;

    DynamicsWorld& m_world;
    SpaceSettings m_settings;
    const void* m_contactCallback = nullptr;
    std::vector<std::unique_ptr<Collider>> m_colliders;
    std::vector<Collider*> m_planes;
    std::vector<bool> m_usedIndices;
    std::vector<ContactTable*> m_tables;
    std::uint64_t m_attachmentsVersion = 0;
};

// The bit of the pair (i, j) in a pair matrix, or false when out of range.
bool pairBit(const std::uint32_t* pairMatrix, int i, int j);

} // namespace platform::physics
