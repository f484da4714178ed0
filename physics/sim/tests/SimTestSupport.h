#pragma once

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/SimRegistration.h"
#include "platform/physics/Backend.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/MaterialInteraction.h"
#include "scene/model/document/MaterialPair.h"
#include "scene/nodes/bodies/tests/SimulationTestSupport.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace simtest {

// The simulation layer's registration, once per test program.
inline void registerSimOnce()
{
    static std::once_flag once;
    std::call_once(once, registerSimClasses);
}

// Scene settings built by hand: the "Default" interaction and the given
// materials in list order; pairs and interactions added on request.
struct Settings {
    explicit Settings(std::vector<std::string> materials = {})
    {
        engine.m_materialNames = std::move(materials);
        engine.m_interactions.add(std::make_unique<QXData::MaterialInteraction>(
            QXData::MaterialInteraction::makeDefault()));
    }

    QXData::MaterialInteraction& interaction(const std::string& name, float restitution, float friction)
    {
        auto made = std::make_unique<QXData::MaterialInteraction>(name);
        made->restitution = restitution;
        made->friction = friction;
        made->primarySlip = 0.25f;
        made->secondarySlip = 0.5f;
        made->maxAdhesiveForce = 0.0f;
        made->softness = 0.125f;
        QXData::MaterialInteraction& kept = *made;
        engine.m_interactions.add(std::move(made));
        return kept;
    }

    void pair(const std::string& name, const std::string& a, const std::string& b, const std::string& interaction)
    {
        auto made = std::make_unique<QXData::MaterialPair>();
        made->setName(name);
        made->setMaterialA(a);
        made->setMaterialB(b);
        made->setInteraction(interaction);
        engine.m_pairs.add(std::move(made));
    }

    QXData::EngineData engine;
};

// A physics world on ODE with the default settings, made the live scene's
// before the deriving fixture sets up what it simulates.
struct OdeSceneWorld {
    OdeSceneWorld()
    {
        platform::physics::installBackend(nullptr);
        adapter.create(settings.engine);
        world.adapter = &adapter;
    }

    Settings settings;
    MainPhysicsAdapter adapter;
    nodetest::SimulationWorld world;
};

// Loads the adapter from an "Engine" element given as text.
inline void load(MainPhysicsAdapter& adapter, const std::string& engineText)
{
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(engineText);
    adapter.loadFromElement(document->getRootElement());
}

// The debug-draw properties, published once for the whole test program.
inline void registerOnce()
{
    static const bool kRegistered = (MainPhysicsAdapter::registerProperties(), true);
    (void)kRegistered;
}

} // namespace simtest
