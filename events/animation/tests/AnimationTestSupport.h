#pragma once

#include "base/expr/values/SymbolResolver.h"
#include "events/SimulationSuspender.h"
#include "events/animation/AnimationEventData.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/World.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/tree/Channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace animationtest {

// The runtime's side of the suspension scope, recording what it is told.
class RecordingEngine : public SimulationSuspender::Engine {
public:
    RecordingEngine() { SimulationSuspender::setEngine(this); }
    ~RecordingEngine() override { SimulationSuspender::setEngine(nullptr); }
    void setSuspended(bool suspended) override { log.push_back(suspended ? "suspended" : "resumed"); }
    void stop() override { log.push_back("stop"); }
    void requestStrobe() override { log.push_back("strobe"); }
    std::vector<std::string> log;
};

// A World whose scene holds the character "Bob": a root joint with the
// joint "arm" below it. The World's buffer runs at 30 frames a second.
class AnimationFixture : public ::testing::Test {
protected:
    static constexpr const char* kCharacterName = "Bob";
    static constexpr float kWorldRate = 30.0f;

    void SetUp() override
    {
        worldtest::registerOnce();
        eventtest::registerOnce();
        world = std::make_unique<World>();
        world->getFrameBuffer().setFrameRate(kWorldRate);
        auto made = std::make_unique<QXData::CharacterData>();
        made->setName(kCharacterName);
        bob = made.get();
        world->getScene().insertCharacter(kCharacterName, std::move(made));
        world->addCharacter(bob);
    }

    void TearDown() override
    {
        events.clear();
        world.reset();
    }

    // An event of Bob's kept by the fixture (not in the scene).
    QXData::AnimationEventData& makeEvent(int start, int end)
    {
        events.push_back(std::make_unique<QXData::AnimationEventData>("Walk", start, end, 0));
        events.back()->setCharacter(bob);
        return *events.back();
    }

    // An event of Bob's added to the scene.
    QXData::AnimationEventData* addEvent(int start, int end)
    {
        auto event = std::make_unique<QXData::AnimationEventData>("Walk", start, end, 0);
        event->setCharacter(bob);
        QXData::AnimationEventData* added = event.get();
        world->getScene().addEvent(std::move(event));
        return added;
    }

    // A real channel keyed 0 at time 0 and the value at the end time.
    static QXData::Channel& addChannel(QXData::AnimationEventData& event, const std::string& name, float endTime,
                                       float endValue = 1.0f)
    {
        QXData::Channel* channel = event.getAnimation().getOrCreateChannel(QXData::CHANNEL_REAL, name);
        channel->setKeyFrameAt(0.0f, 0.0f);
        channel->setKeyFrameAt(endTime, endValue);
        return *channel;
    }

    characterfile::FileJointCreator joints;
    std::unique_ptr<World> world;
    QXData::CharacterData* bob = nullptr;
    std::vector<std::unique_ptr<QXData::AnimationEventData>> events;
};

// The same World, whose objects the events' names resolve from.
class ResolvingAnimationFixture : public AnimationFixture {
protected:
    void SetUp() override
    {
        AnimationFixture::SetUp();
        resolver = std::make_unique<SymbolResolver>(world.get());
    }
    void TearDown() override
    {
        resolver.reset();
        AnimationFixture::TearDown();
    }

    std::unique_ptr<SymbolResolver> resolver;
};

} // namespace animationtest
