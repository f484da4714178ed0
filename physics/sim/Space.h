#pragma once

#include "base/core/persist/LoadableFromXML.h"

#include <cstdint>
#include <memory>
#include <vector>

struct KitMemoryTable;
class PhysicsCollisionModel;

namespace platform::physics {
class CollisionSpace;
class DynamicsWorld;
} // namespace platform::physics

// The collision side of the physics world: the kit's collision framework and
// space while created, and the pair bit matrix handed to the kit with every
// model inserted into the space.
//
// The pair bit matrix: two 32-bit header words, n (the number of collision
// objects) and w (the number of words that follow), then w words of a
// lower-triangular bit matrix over model indices; the pair (i, j), j <= i,
// is bit i(i+1)/2 + j. At create the diagonal is set, everything else clear.
class Space : public LoadableFromXML {
public:
    // Enough for a scene's collision models when no settings name any.
    static constexpr int kDefaultMaxNumCollisionObjects = 1024;
    static constexpr int kDefaultMaxNumCollisionPairs = 8192;
    static constexpr int kHeaderWords = 2;

    Space();
    ~Space() override;

    // A "SpaceParams" element; the null element changes nothing.
    void loadFromElement(AdvXMLParser::Element& element) override;

    void create(platform::physics::DynamicsWorld& world, const KitMemoryTable& memory);
    // Stand-alone models take their placements, then every model's bounds
    // and the candidate pairs are updated.
    void update();
    // Releases the framework's contents: every model leaves the space.
    void release();
    // The kit space first, then the pair bit matrix.
    void destroy();

    platform::physics::CollisionSpace* getKitSpace() const { return m_kitSpace.get(); }
    const std::uint32_t* getPairMatrix() const { return m_pairMatrix; }
    // The words of the matrix for n objects, header not counted.
    static std::uint32_t pairMatrixWords(int n);
    // The next collision model's sort key; wraps at 65536.
    std::uint16_t takeModelKey() { return nextModelKey++; }

    // The runtime models with a kit model. The kit keeps a copy of a
    // stand-alone model's placement, not a pointer, so those are placed
    // again before every collision pass. A model can stand alone without
    // asking: the kit detaches it when its body goes. Which models stand
    // alone is worked out again only when the kit's attachments or this
    // list changed: in a crowd nearly every model follows a body, and asking
    // each one on every pass fetched two cold objects to learn nothing.
    void addModel(PhysicsCollisionModel* model);
    void removeModel(PhysicsCollisionModel* model);

    int maxNumCollisionObjects = kDefaultMaxNumCollisionObjects;
    int maxNumCollisionPairs = kDefaultMaxNumCollisionPairs;
    float unitLength = 1.0f;
    std::uint16_t nextModelKey = 0;

private:
    void freePairMatrix();
    void findStandAloneModels();

    std::unique_ptr<platform::physics::CollisionSpace> m_kitSpace;
    std::uint32_t* m_pairMatrix = nullptr;
    const KitMemoryTable* m_memory = nullptr;
    std::vector<PhysicsCollisionModel*> m_models;
    std::vector<PhysicsCollisionModel*> m_standAlone;
    std::uint64_t m_standAloneVersion = 0;
    bool m_standAloneKnown = false;
};
