#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/expr/values/SymbolResolver.h"
#include "events/tests/EventTestSupport.h"
#include "events/tests/PhysicsKitTestSupport.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/RelationshipDataCreator.h"
#include "physics/sim/tests/RuntimeJointSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace transitionstest {

// A live World on the kit's recording backend with one character, "Bob".
// Each body part hangs from a joint of its own below the character; the
// simulated ones have runtime bodies, placed one metre apart along x.
// "pelvis" is the root joint's body. Names resolve from the World. A figure
// made for the dynamics kit runs on ODE instead.
class Figure : public testing::Test {
public:
    static constexpr const char* kCharacterName = "Bob";
    enum class Kit { Recording, Dynamics };

    explicit Figure(Kit kit = Kit::Recording)
    {
        eventtest::setUpPhysicsKit(recording, kit == Kit::Recording);
        // Other tests install creators of their own and take them away.
        QXData::StoredJointCreator::setInstance(&jointCreator);
        adapter.create(settings.engine);
        world = std::make_unique<World>();
        auto made = std::make_unique<QXData::CharacterData>();
        made->setName(kCharacterName);
        character = made.get();
        world->getScene().insertCharacter(kCharacterName, std::move(made));
        world->addCharacter(character);
        resolver = std::make_unique<SymbolResolver>(world.get());
        float x = 0.0f;
        for (const char* name : {"pelvis", "a", "b", "c"}) {
            addBody(name, true, testsupport::translation(x, 1.0f, 0.0f));
            x += 1.0f;
        }
        addBody("ghost", false, testsupport::translation(0.0f, 0.0f, 0.0f));
        character->getRoot()->setMetaBody1(body("pelvis"));
    }

    ~Figure() override
    {
        // Runs end before the bodies they hold lose their runtime bodies.
        events.clear();
        for (const auto& [name, part] : character->getMetaBodies()) {
            if (part->getInertialBody()->getRuntimeBody())
                part->getInertialBody()->disincarnate();
        }
        resolver.reset();
        world.reset();
        QXData::StoredJointCreator::setInstance(nullptr);
    }

    QXData::MetaBodyData* body(const std::string& name) { return character->findMetaBody(name); }
    std::string fullName(const std::string& name) { return body(name)->getFullName(); }
    QXData::RelationshipData* jointOf(const std::string& name) { return joints.at(name); }
    FrameBufferIterator* position() { return FrameBufferPositions::getCurrent(); }
    platform::physics::DynamicsWorld& kitWorld() { return *adapter.getWorld().getDynamics().getKitWorld(); }
    std::size_t kitConstraintCount() { return kitWorld().constraints().size(); }

    // Keeps the event alive for the fixture's life.
    template <class Event>
    Event& keep(std::unique_ptr<Event> event)
    {
        Event& kept = *event;
        events.push_back(std::move(event));
        return kept;
    }

    QXData::RelationshipDataCreator jointCreator;
    std::optional<platform::physics::ScopedRecordingBackend> recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    std::unique_ptr<World> world;
    QXData::CharacterData* character = nullptr;
    std::unique_ptr<SymbolResolver> resolver;
    std::map<std::string, QXData::RelationshipData*> joints;
    std::vector<std::unique_ptr<QXData::TriggeredEventData>> events;

private:
    void addBody(const std::string& name, bool simulated, const QX::Matrix4& place)
    {
        std::unique_ptr<QXData::MetaBodyData> part = jointsim::makeBodyPart(name);
        QXData::MetaBodyData* kept = part.get();
        character->addMetaBody(name, std::move(part));
        std::unique_ptr<QXData::RelationshipData> joint =
            ClassFactory<QXData::RelationshipData>::getInstance().create("Null", nullptr, true);
        joint->setName(name + "Joint");
        joint->setMetaBody1(kept);
        joints[name] = joint.get();
        character->addTopLevelRelationship(std::move(joint));
        if (simulated)
            kept->getInertialBody()->incarnate(place);
    }
};

} // namespace transitionstest
