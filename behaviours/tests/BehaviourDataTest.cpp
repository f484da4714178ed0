#include "behaviours/BehaviourData.h"

#include "base/core/FileProject.h"
#include "base/core/NotFoundException.h"
#include "base/expr/values/ValuePtrData.h"
#include "behaviours/BehaviourCompatibilityTable.h"
#include "behaviours/BehaviourConstants.h"
#include "behaviours/StateMachineState.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "events/TriggeredEventFactory.h"
#include "scene/model/CharacterData.h"
#include "scene/model/SceneData.h"
#include "scene/model/World.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/UserInterfaceFlagScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::BehaviourData;
using QXData::TopLevelState;
using QXData::ValuePtrData;
using testsupport::UserInterfaceFlagScope;

namespace {

const std::string dataDir = std::string(KESTROVA_TEST_DATA_DIR) + "/events/";
const std::string defaultName(BehaviourConstants::defaultBehaviourName);

// The current file project while it lasts: "wave" and "windmill" as
// behaviour imports, and, when asked, the default behaviour (the windmill's
// file again) as a state import.
class EventProject {
public:
    explicit EventProject(bool withDefault)
    {
        std::string text = "<Project><Imports>";
        for (const char* name : {"wave", "windmill"})
            text += "<File type=\"BehaviourImport\" name=\"" + std::string(name) + "\" path=\"" + dataDir + name +
                    ".xml\"/>";
        if (withDefault)
            text += "<File type=\"StateImport\" name=\"" + defaultName + "\" path=\"" + dataDir + "windmill.xml\"/>";
        text += "</Imports></Project>";
        m_project.loadFromString(text);
    }

private:
    FileProject m_project;
};

// The compatibility table of the fixtures while it lasts.
class TableScope {
public:
    TableScope()
    {
        m_table.load(dataDir + "walker.csv", false);
        BehaviourData::setCompatibilityTable(&m_table);
    }
    ~TableScope() { BehaviourData::setCompatibilityTable(nullptr); }

private:
    BehaviourCompatibilityTable m_table;
};

ValuePtrData* variable(BehaviourData& event, const std::string& name)
{
    return event.getActiveState()->getVariables().find(name);
}

std::vector<std::string> behaviourList(BehaviourData& event)
{
    std::vector<std::string> list;
    for (int i = 0; i < event.getNumCompatibleBehaviours(); ++i)
        list.push_back(event.getCompatibleBehaviourDescription(i));
    return list;
}

std::string saved(BehaviourData& event)
{
    std::string text;
    event.saveToString(text, false);
    return text;
}

class BehaviourDataTest : public testing::Test {
protected:
    void SetUp() override { behaviourtest::registerOnce(); }

    UserInterfaceFlagScope flag{false};
};

TEST_F(BehaviourDataTest, CreationWithoutTheDefaultBehaviourFailsWithItsMessage)
{
    EventProject project(false);
    EXPECT_EQ(testsupport::messageOf<NotFoundException>([] {
                  QXData::TriggeredEventFactory::createTriggeredEvent("Behaviour01",
                                                                      QXData::TriggeredEventInterface::BEHAVIOUR, 0, 10, 1);
              }),
              "BehaviourImport with the name '" + defaultName + "' could not be found.");
}

TEST_F(BehaviourDataTest, CreationLoadsTheDefaultBehaviourAndMarksItsParameters)
{
    EventProject project(true);
    std::unique_ptr<QXData::TriggeredEventData> made =
        QXData::TriggeredEventFactory::createTriggeredEvent("Behaviour01", QXData::TriggeredEventInterface::BEHAVIOUR, 3, 10, 1);
    auto* event = dynamic_cast<BehaviourData*>(made.get());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getBehaviourName(), defaultName);
    EXPECT_EQ(event->getStartFrameNumber(), 3);
    EXPECT_EQ(event->getEndFrameNumber(), 10);
    EXPECT_EQ(event->getTopLevelState().getName(), "Windmill");
    EXPECT_EQ(event->getActiveState(), &event->getTopLevelState());
    // Only the parameter names take their own property type.
    EXPECT_EQ(variable(*event, "Amplitude")->getPropertyType(), "Amplitude");
    EXPECT_EQ(variable(*event, "turns")->getPropertyType(), "");
    ASSERT_NE(event->getActiveState()->getAliases()->find(BehaviourData::characterAlias), nullptr);
}

TEST_F(BehaviourDataTest, ACopyLoadsItsBehaviourAfresh)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    variable(event, "Amplitude")->setInitialValue("7");
    std::unique_ptr<ObjectNode> copy = event.clone();
    auto& twin = dynamic_cast<BehaviourData&>(*copy);
    EXPECT_EQ(twin.getBehaviourName(), "windmill");
    EXPECT_EQ(variable(twin, "Amplitude")->getInitialValue(), "2");
    EXPECT_EQ(variable(event, "Amplitude")->getInitialValue(), "7");
    EXPECT_NE(&twin.getTopLevelState(), &event.getTopLevelState());
}

TEST_F(BehaviourDataTest, TheBehaviourListFollowsTheCharactersType)
{
    EventProject project(true);
    TableScope table;
    QXData::CharacterData walker;
    walker.setTypeName("walker");
    QXData::CharacterData flyer;
    flyer.setTypeName("flyer");
    QXData::CharacterData stranger;
    stranger.setTypeName("stranger");

    // The default behaviour is a legacy one for walkers: an extra entry.
    BehaviourData event("Behaviour01", 0, 10, 1, defaultName);
    event.setCharacter(&walker);
    EXPECT_EQ(behaviourList(event), (std::vector<std::string>{"Waving", "Arms windmill", "Default windmill"}));
    EXPECT_EQ(event.getBehaviourNameIndex(), 2);
    EXPECT_EQ(event.getLegacyIndex(), 0);

    event.setBehaviourNameIndex(0);
    EXPECT_EQ(event.getBehaviourName(), "wave");
    EXPECT_EQ(event.getName(), "Waving");
    EXPECT_EQ(event.getTopLevelState().getName(), "Wave");
    EXPECT_EQ(event.getBehaviourNameIndex(), 0);
    EXPECT_EQ(behaviourList(event), (std::vector<std::string>{"Waving", "Arms windmill"}));

    // A behaviour the type does not offer falls back to its first one.
    BehaviourData other("Behaviour02", 0, 10, 1, "windmill");
    other.setCharacter(&flyer);
    EXPECT_EQ(other.getBehaviourName(), "wave");
    EXPECT_EQ(other.getBehaviourNameIndex(), 0);

    // A type the table does not know offers nothing.
    other.setCharacter(&stranger);
    EXPECT_EQ(other.getNumCompatibleBehaviours(), 0);
}

TEST_F(BehaviourDataTest, TheWorldsBehavioursAreOfferedOnlyWithoutTheUserInterface)
{
    EventProject project(true);
    TableScope table;
    QXData::CharacterData walker;
    walker.setTypeName("walker");
    World world;
    auto own = std::make_unique<TopLevelState>();
    own->setName("Sketch");
    TopLevelState* sketch = own.get();
    world.addBehaviour(std::move(own));

    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    event.setCharacter(&walker);
    EXPECT_EQ(behaviourList(event), (std::vector<std::string>{"***DevBehaviour*** Sketch", "Waving", "Arms windmill"}));
    EXPECT_EQ(event.getBehaviourNameIndex(), 2);
    event.setBehaviourNameIndex(0);
    EXPECT_EQ(event.getActiveState(), sketch);
    EXPECT_EQ(event.getBehaviourName(), std::string(BehaviourConstants::developmentStateName));
    EXPECT_EQ(event.getName(), "***DevBehaviour*** Sketch");
    EXPECT_EQ(event.getBehaviourNameIndex(), 0);

    UserInterfaceFlagScope interactive(true);
    BehaviourData shown("Behaviour02", 0, 10, 1, "windmill");
    shown.setCharacter(&walker);
    EXPECT_EQ(behaviourList(shown), (std::vector<std::string>{"Waving", "Arms windmill"}));
}

TEST_F(BehaviourDataTest, IncarnationBuildsAMachineOverTheActiveBehaviourAndStopFreesIt)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    event.incarnate();
    ASSERT_NE(event.getRuntimeState(), nullptr);
    EXPECT_TRUE(event.getTopLevelState().isDrivenByEvent());
    EXPECT_EQ(event.getTopLevelState().getRuntimeState(), event.getRuntimeState());
    event.getRuntimeState()->enter();
    EXPECT_TRUE(event.getRuntimeState()->isActive());
    // Incarnating again replaces the machine; the stored links follow.
    event.incarnate();
    EXPECT_FALSE(event.getRuntimeState()->isActive());
    EXPECT_EQ(event.getTopLevelState().getRuntimeState(), event.getRuntimeState());
    event.stopSimulation();
    EXPECT_EQ(event.getRuntimeState(), nullptr);
    EXPECT_EQ(event.getTopLevelState().getRuntimeState(), nullptr);
}

TEST_F(BehaviourDataTest, UpdateWithoutAMachineOrWhileDisabledDoesNothing)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    // No machine yet, no World: nothing is looked up.
    EXPECT_NO_THROW(event.update(0));
    event.incarnate();
    event.setEnabled(false);
    EXPECT_NO_THROW(event.update(0));
    EXPECT_FALSE(event.getRuntimeState()->isActive());
    event.setEnabled(true);
    // Enabled, the character must exist.
    World world;
    EXPECT_THROW(event.update(0), NotFoundException);
}

TEST_F(BehaviourDataTest, ACharacterBelowFullSimulationIsLeftAlone)
{
    EventProject project(true);
    World world;
    auto owned = std::make_unique<QXData::CharacterData>();
    owned->setName("Robot");
    QXData::CharacterData* character = owned.get();
    world.getScene().insertCharacter("Robot", std::move(owned));
    world.addCharacter(character);
    ASSERT_NE(character->getPhysicsLevel(), BehaviourData::fullSimulationLevel);
    BehaviourData event("Behaviour01", 0, 10, 1, "windmill");
    event.setCharacterByName("Robot");
    EXPECT_EQ(event.getCharacterName(), "Robot");
    event.incarnate();
    for (int frame : {-1, 0, 5, 10}) {
        event.update(frame);
        EXPECT_FALSE(event.getRuntimeState()->isActive()) << frame;
    }
}

TEST_F(BehaviourDataTest, TheElementRoundTripsByteForByte)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 2, 30, 1, "windmill");
    variable(event, "Amplitude")->setInitialValue("3");
    event.getTargetSelection().setTargetName("LeftArm");
    // Without a character the index settles on the first entry, as it does
    // when the event is read.
    event.setCharacter(nullptr);
    const std::string text = saved(event);
    EXPECT_NE(text.find("<SecondaryBehaviour"), std::string::npos);
    EXPECT_NE(text.find("behaviourName=\"windmill\""), std::string::npos);
    EXPECT_NE(text.find("<Parameters>"), std::string::npos);
    EXPECT_NE(text.find("<TargetSelection"), std::string::npos);

    BehaviourData read("");
    read.loadFromString(text);
    EXPECT_EQ(read.getBehaviourName(), "windmill");
    EXPECT_EQ(variable(read, "Amplitude")->getInitialValue(), "3");
    EXPECT_EQ(read.getTargetSelection().getDependentNames(), (std::vector<std::string>{"LeftArm"}));
    EXPECT_EQ(saved(read), text);
}

TEST_F(BehaviourDataTest, LegacyParameterAttributesSetTheParameters)
{
    EventProject project(true);
    BehaviourData event("Behaviour01", 2, 30, 1, "windmill");
    std::string text = saved(event);
    // The older layout: no parameters, the value as an attribute.
    const auto open = text.find("<Parameters>");
    const auto close = text.find("</Parameters>");
    ASSERT_NE(close, std::string::npos);
    text.erase(open, close + std::string("</Parameters>").size() - open);
    text.replace(text.find("behaviourName="), 0, "Amplitude=\"5\" ");
    BehaviourData read("");
    read.loadFromString(text);
    EXPECT_EQ(variable(read, "Amplitude")->getInitialValue(), "5");
    EXPECT_EQ(variable(read, "Amplitude")->getPropertyType(), "Amplitude");
}

} // namespace
