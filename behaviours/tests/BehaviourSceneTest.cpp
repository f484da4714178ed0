/*
 * Loads scene text into a live World, then examines the behaviour events through the model or as
 * saved text. SetUp builds the world, loads a project that imports the behaviours and makes the
 * resolver over that world, all before a test calls open. One test demands a byte-exact save; the
 * other rewrites the same scene file into an older form and expects the behaviour and its
 * parameter to come through.
 */
#include "base/core/persist/FileProject.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrData.h"
#include "behaviours/BehaviourData.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "events/tests/EventSceneTestSupport.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::BehaviourData;

namespace {

const std::string kTestDataDir = std::string(KESTROVA_TEST_DATA_DIR);

// A live World and a project importing the behaviours "wave" and
// "windmill"; scenes are opened from and saved to a folder of the test.
class BehaviourSceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        behaviourtest::registerOnce();
        world = std::make_unique<World>();
        project = std::make_unique<FileProject>();
        std::string text = "<Project><Imports>";
        for (const char* name : {"wave", "windmill"})
            text += "<File type=\"BehaviourImport\" name=\"" + std::string(name) + "\" path=\"" + kTestDataDir +
                    "/events/" + name + ".xml\"/>";
        project->loadFromString(text + "</Imports></Project>");
        resolver = std::make_unique<SymbolResolver>(world.get());
    }
    // The resolver was made from the raw world pointer, so it goes first; the project is released
    // later, with the fixture itself.
    void TearDown() override
    {
        resolver.reset();
        world.reset();
    }

    std::string saved() { return eventtest::savedSceneText(world->getScene(), dir); }
    void open(const std::string& text) { eventtest::openSceneText(world->getScene(), dir, text); }
    BehaviourData& event(const std::string& name)
    {
        return eventtest::sceneEventOfKind<BehaviourData>(world->getScene(), name, "behaviour");
    }
    // A name that the active state lacks gives "(none)", so a comparison fails with readable text
    // instead of following a null pointer.
    static std::string parameter(BehaviourData& event, const std::string& name)
    {
        QXData::ValuePtrData* variable = event.getActiveState()->getVariables().find(name);
        return variable ? variable->getInitialValue() : "(none)";
    }

    TempDir dir;
    std::unique_ptr<FileProject> project;
    std::unique_ptr<World> world;
    std::unique_ptr<SymbolResolver> resolver;
};

TEST_F(BehaviourSceneTest, ASceneWithBehaviourEventsSavesBackByteExactly)
{
    const std::string text = TempDir::readFile(kTestDataDir + "/scenes/behaviour.kps");
    open(text);
    EXPECT_EQ(scenefile::onThisMachine(text), saved());

    // The events are the behaviour kind, with their behaviours and the
    // parameter values of the scene, not of the behaviour files.
    BehaviourData& windmill = event("Behaviour01");
    EXPECT_EQ(windmill.getBehaviourName(), "windmill");
    EXPECT_EQ(windmill.getTopLevelState().getName(), "Windmill");
    EXPECT_EQ(parameter(windmill, "Amplitude"), "3.5");
    EXPECT_EQ(windmill.getTargetSelection().getDependentNames(), (std::vector<std::string>{"LeftArm", "RightArm"}));
    BehaviourData& wave = event("Behaviour02");
    EXPECT_EQ(wave.getTopLevelState().getName(), "Wave");
    EXPECT_EQ(parameter(wave, "Urgency"), "0.75");
    EXPECT_FALSE(wave.isEnabled());
}

TEST_F(BehaviourSceneTest, OlderScenesNameTheBehaviourAndItsParametersInAttributes)
{
    // Release 4: events by kind, the behaviour by "name", a parameter as an
    // attribute.
    std::string text = TempDir::readFile(kTestDataDir + "/scenes/behaviour.kps");
    // The cut runs from the tab before the opening tag to just past the newline of the closing
    // one, hence the added size; the block put in ends in a newline too, so the surrounding lines
    // stay whole.
    const auto events = text.find("\t<Events>");
    const auto eventsEnd = text.find("\t</Events>\n") + std::string("\t</Events>\n").size();
    text.replace(events, eventsEnd - events,
                 "\t<SecondaryBehaviours>\n\t\t<SecondaryBehaviour name=\"windmill\" "
                 "priority=\"1\" Amplitude=\"4\"/>\n\t</SecondaryBehaviours>\n");
    // Were this text absent, find would give npos and replace would throw std::out_of_range, so
    // the test cannot go on with a scene still marked 18.
    text.replace(text.find("releaseVersion=\"18\""), std::string("releaseVersion=\"18\"").size(),
                 "releaseVersion=\"4\"");
    open(text);
    // Taken by position, since the old element's name attribute holds the behaviour and not an
    // event name; an event of another kind makes the reference cast throw.
    auto& found = dynamic_cast<BehaviourData&>(*world->getScene().getEvents().at(0));
    EXPECT_EQ(found.getBehaviourName(), "windmill");
    EXPECT_EQ(found.getTopLevelState().getName(), "Windmill");
    EXPECT_EQ(parameter(found, "Amplitude"), "4");
}

} // namespace
