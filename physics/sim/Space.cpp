/*
 * Reads the collision capacities from settings, builds the kit's collision space and a pair bit
 * matrix sized from them, and keeps the list of models whose placements are pushed before a
 * collision pass. create has to run before update, which uses the kit space unchecked, while
 * release and destroy also work on a space that was not created. The matrix is taken from and
 * given back to the memory table passed to create, so that table must outlive it.
 */
#include "physics/sim/Space.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "physics/sim/KitMemoryTable.h"
#include "physics/sim/PhysicsCollisionModel.h"
#include "platform/physics/CollisionSpace.h"

#include <algorithm>
#include <new>

Space::Space() = default;

Space::~Space()
{
    destroy();
}

void Space::loadFromElement(AdvXMLParser::Element& element)
{
    if (AdvXMLParser::XMLNode::isNull(element))
        return;
    // Both capacities are assigned even when their attribute is absent, in which case they become
    // 0; unitLength below keeps its value instead.
    maxNumCollisionObjects = element.getAttribute("maxNumCollisionObjects").getIntValue();
    maxNumCollisionPairs = element.getAttribute("maxNumCollisionPairs").getIntValue();
    AdvXMLParser::Attribute& length = element.getAttribute("unitLength");
    if (!AdvXMLParser::XMLNode::isNull(length))
        unitLength = length.getFloatValue();
}

std::uint32_t Space::pairMatrixWords(int n)
{
    // A negative count is taken as 0. The product is formed in 64 bits because it passes 32 bits
    // at 65536 objects. For 3 objects it gives 6 bits, rounded up to 1 word; for 1024 objects
    // 524800 bits, which is 16400 words.
    const std::uint64_t objects = static_cast<std::uint64_t>(std::max(n, 0));
    return static_cast<std::uint32_t>((objects * (objects + 1) / 2 + 31) / 32);
}

void Space::create(platform::physics::DynamicsWorld& world, const KitMemoryTable& memory)
{
    nextModelKey = 0;
    m_memory = &memory;
    platform::physics::SpaceSettings settings;
    settings.maxModels = maxNumCollisionObjects;
    settings.maxPairs = maxNumCollisionPairs;
    settings.unitLength = unitLength;
    settings.memoryTable = &memory;
    m_kitSpace = std::make_unique<platform::physics::CollisionSpace>(world, settings);

    const int n = std::max(maxNumCollisionObjects, 0);
    const std::uint32_t words = pairMatrixWords(n);
    m_pairMatrix = static_cast<std::uint32_t*>(memory.allocateZeroed((kHeaderWords + words) * sizeof(std::uint32_t)));
    if (!m_pairMatrix)
        throw std::bad_alloc();
    m_pairMatrix[0] = static_cast<std::uint32_t>(n);
    m_pairMatrix[1] = words;

    // The kit registers all its shape kinds in one call.
    m_kitSpace->registerShapeTypes();

    std::uint32_t* bits = m_pairMatrix + kHeaderWords;
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(n); ++i) {
        // The last entry of row i: for i = 7 that is bit 28 + 7 = 35, so word 1, bit 3.
        const std::uint64_t bit = i * (i + 1) / 2 + i;
        bits[bit / 32] |= std::uint32_t(1) << (bit % 32);
    }
}

void Space::addModel(PhysicsCollisionModel* model)
{
    m_models.push_back(model);
    m_standAloneKnown = false;
}

void Space::removeModel(PhysicsCollisionModel* model)
{
    std::erase(m_models, model);
    m_standAloneKnown = false;
}

void Space::update()
{
    if (!m_standAloneKnown || m_standAloneVersion != m_kitSpace->attachmentsVersion())
        findStandAloneModels();
    for (PhysicsCollisionModel* model : m_standAlone)
        model->pushPlacement();
    m_kitSpace->update();
}

void Space::findStandAloneModels()
{
    m_standAlone.clear();
    for (PhysicsCollisionModel* model : m_models) {
        if (model->standsAlone())
            m_standAlone.push_back(model);
    }
    // Recording the version here lets update skip this search until the kit's attachments change.
    m_standAloneVersion = m_kitSpace->attachmentsVersion();
    m_standAloneKnown = true;
}

void Space::release()
{
    if (m_kitSpace)
        m_kitSpace->release();
}

void Space::destroy()
{
    m_models.clear();
    m_standAlone.clear();
    m_standAloneKnown = false;
    m_kitSpace.reset();
    freePairMatrix();
}

void Space::freePairMatrix()
{
    if (m_pairMatrix)
        m_memory->free(m_pairMatrix);
    m_pairMatrix = nullptr;
}
