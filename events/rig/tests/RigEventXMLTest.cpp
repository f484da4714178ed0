/*
 * Checks how a rig event is written to XML and read back. Literal texts pin the exact bytes that
 * are saved, and small hand-made elements cover absent, unknown and outdated values. Reading an
 * event also resolves its characters, rig type and tweak against the live scene and the project's
 * rig files, so the tests run on the characters and files that RigWorld sets up. A type that
 * cannot be used is tolerated on reading, whereas a target that names no character throws.
 */
#include "events/rig/tests/RigEventTestSupport.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "scene/model/document/SceneData.h"

using QXData::RigEventData;
using QXData::SceneData;
using rigtest::childNames;
using rigtest::Names;

namespace {

// Hero follows Villain through "Arm" with the tweak "Loose"; every setting
// differs from its default.
const std::string kHeroFollowsVillain =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<RigEvent typeName=\"Arm\" tweakName=\"Loose\" isLocked=\"false\" visibility=\"false\" "
    "isInitTargetPoseEnabled=\"false\" isUseSubTicksEnabled=\"true\" rootBias=\"0.25\" initialPhysicsTicks=\"12\" "
    "physicsTicks=\"3\" gravity=\"false\" friction=\"false\" retargetRefFrame=\"World\" name=\"Rig01\" "
    "visible=\"true\" addToFrameBuffer=\"false\" startFrameNumber=\"2\" endFrameNumber=\"30\" priority=\"4\" "
    "enabled=\"true\" character=\"Hero\">\n"
    "\t<Objects>\n"
    "\t\t<Object>Hero</Object>\n"
    "\t\t<Object>Villain</Object>\n"
    "\t</Objects>\n"
    "</RigEvent>";

// A new event: every attribute is written, defaults too.
const std::string kNewEvent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<RigEvent typeName=\"Standard Character Rig\" tweakName=\"Standard Motion Transfer\" isLocked=\"true\" "
    "visibility=\"true\" isInitTargetPoseEnabled=\"true\" isUseSubTicksEnabled=\"false\" rootBias=\"0.5\" "
    "initialPhysicsTicks=\"20\" physicsTicks=\"8\" gravity=\"true\" friction=\"true\" "
    "retargetRefFrame=\"Character\" name=\"Rig02\" visible=\"true\" addToFrameBuffer=\"false\" "
    "startFrameNumber=\"0\" endFrameNumber=\"10\" priority=\"4\" enabled=\"true\">\n"
    "\t<Objects>\n"
    "\t\t<Object></Object>\n"
    "\t\t<Object></Object>\n"
    "\t</Objects>\n"
    "</RigEvent>";

// Starts from an empty string on each call, so two results can be compared directly.
std::string saved(RigEventData& event)
{
    std::string text;
    event.saveToString(text, false);
    return text;
}

class RigEventXMLTest : public rigtest::RigWorld {};

// With no character set, the text has no "character" attribute but still has two empty Object
// elements, one for the target and one for the source.
TEST_F(RigEventXMLTest, SavesTheTwelveAttributesThenTheCommonPart)
{
    RigEventData fresh("Rig02", 0, 10, 4);
    EXPECT_EQ(kNewEvent, saved(fresh));

    // Name, frames and priority match those in the text, so the comparison at the end covers the
    // choices made by the setters together with the settings that were read.
    RigEventData event("Rig01", 2, 30, 4);
    event.setCharacter(hero);
    event.setCharacterByName("Hero");
    event.setSourceName("Villain");
    event.setRigTypeName("Arm");
    event.setTweakName("Loose", hero);
    event.loadFromString(kHeroFollowsVillain); // the settings; the choice stays
    EXPECT_EQ(kHeroFollowsVillain, saved(event));
}

// Two texts make the round trip: one with chosen characters and changed settings, and one from an
// event that was given nothing but its target.
TEST_F(RigEventXMLTest, LoadsWhatItSavesByteForByte)
{
    RigEventData ofHero("Rig03", 5, 6, 4);
    ofHero.setCharacter(hero);
    for (const std::string& text : {kHeroFollowsVillain, saved(ofHero)}) {
        // A new event for each text, so that nothing read from the first can hide a value the
        // second failed to set.
        RigEventData event("");
        event.loadFromString(text);
        EXPECT_EQ(text, saved(event));
        // Reading marks the event dirty, and writing it to a string in the line before does not
        // take the mark away.
        EXPECT_TRUE(event.isDirty());
    }
    RigEventData event("");
    event.loadFromString(kHeroFollowsVillain);
    EXPECT_EQ("Arm", event.getRigTypeName());
    EXPECT_EQ("Loose", event.getTweakName());
    EXPECT_EQ(hero, event.getCharacter());
    EXPECT_EQ(Names({"Hero", "Villain"}), event.getObjectNames());
    EXPECT_EQ("Villain", event.getSourceName());
    EXPECT_EQ(Names{"Shoulder"}, childNames(event.getRigRoot()));
    // The template's root hangs below the event itself, not below a character.
    EXPECT_EQ(&event, event.getRigRoot().getParent());
    // The target's rig nodes of the tweak, hidden as the event is.
    ASSERT_EQ(1u, event.getTargetRigNodes().size());
    // Compared by address: the event refers to the rig nodes in Hero's own characterization and
    // makes no copies of them.
    EXPECT_EQ(&characterization(*hero, "Arm", "Loose"), event.getTargetRigNodes().front()->getParent());
    EXPECT_FALSE(event.getTargetRigNodes().front()->getVisibility());
}

// Absent flags read as false and absent numbers as 0, whatever the constructor set: a new event
// has 20 initial ticks, yet 0 is expected here. The reference frame is the exception and reads as
// "Character".
TEST_F(RigEventXMLTest, AbsentAttributesReadAsEmptyText)
{
    RigEventData event("", 0, 1, 0);
    event.loadFromString("<RigEvent name=\"Bare\" startFrameNumber=\"1\" endFrameNumber=\"9\"/>");
    EXPECT_FALSE(event.isLocked());
    EXPECT_FALSE(event.isVisible());
    EXPECT_FALSE(event.isInitTargetPoseEnabled());
    EXPECT_FALSE(event.isUseSubTicksEnabled());
    EXPECT_FLOAT_EQ(0.0f, event.getRootBias());
    EXPECT_EQ(0, event.getInitialPhysicsTicks());
    EXPECT_EQ(0, event.getPhysicsTicks());
    EXPECT_FALSE(event.isGravityEnabled());
    EXPECT_FALSE(event.isFrictionEnabled());
    EXPECT_EQ("Character", event.getUserRetargetRefFrame());
    // There is no Objects element at all, yet the list keeps its two places, target and source.
    EXPECT_EQ(Names({"", ""}), event.getObjectNames());
    EXPECT_EQ("Unspecified Source", event.getSourceName());
    // Without characters every rig file is offered; the default one is read.
    EXPECT_EQ("Standard Character Rig", event.getRigTypeName());
    EXPECT_EQ(Names{"Hips"}, childNames(event.getRigRoot()));
    EXPECT_EQ("Standard Motion Transfer", event.getTweakName());
}

// Letter case is ignored, and an absent attribute differs from an empty one: absent gives 1
// (Character), while an empty or unknown name gives 2 (Parent).
TEST_F(RigEventXMLTest, TheReferenceFrameIsReadByName)
{
    struct Case {
        const char* attribute;
        int frame;
    };
    const Case cases[] = {
        {nullptr, 1},      {"World", 0},  {"WORLD", 0},     {"character", 1},
        {"Character", 1},  {"Parent", 2}, {"Sideways", 2}, {"", 2},
    };
    for (const Case& c : cases) {
        RigEventData event("");
        std::string text = "<RigEvent name=\"R\"";
        if (c.attribute)
            text += std::string(" retargetRefFrame=\"") + c.attribute + "\"";
        event.loadFromString(text + "/>");
        EXPECT_EQ(c.frame, event.getUserRetargetRefFrameIndex()) << (c.attribute ? c.attribute : "absent");
    }
    // The setter by name leaves the scene as it was; the one by number marks it.
    RigEventData event("R", 0, 1, 0);
    // Reset first, so that a mark seen below can come only from the two setters.
    world->getScene().setDirty(false);
    event.setUserRetargetRefFrame("world");
    EXPECT_EQ("World", event.getUserRetargetRefFrame());
    EXPECT_FALSE(world->getScene().isDirty());
    event.setUserRetargetRefFrameIndex(2);
    EXPECT_EQ("Parent", event.getUserRetargetRefFrame());
    EXPECT_TRUE(world->getScene().isDirty());
}

// "Leg" has no rig file. "Arm" has one and Villain carries it, but Extra does not, so it is not
// offered either. Both show the standard names while the template and the target's nodes stay
// empty.
TEST_F(RigEventXMLTest, ATypeThatNoFileGivesLoadsNothingAndTheSceneStillOpens)
{
    // Villain and Extra carry no common rig type: "n/a" alone is offered.
    struct Case {
        const char* typeName;
        const char* shownType;
        const char* shownTweak;
    };
    const Case cases[] = {{"n/a", "n/a", "n/a"},
                          {"Leg", "Standard Character Rig", "Standard Motion Transfer"},
                          {"Arm", "Standard Character Rig", "Standard Motion Transfer"}};
    for (const Case& c : cases) {
        RigEventData event("");
        event.loadFromString(std::string("<RigEvent name=\"R\" typeName=\"") + c.typeName +
                             "\" tweakName=\"Loose\"><Objects><Object>Villain</Object><Object>Extra</Object>"
                             "</Objects></RigEvent>");
        EXPECT_EQ(c.shownType, event.getRigTypeName()) << c.typeName;
        EXPECT_EQ(c.shownTweak, event.getTweakName()) << c.typeName;
        EXPECT_TRUE(event.getRigRoot().getChildren().empty()) << c.typeName;
        EXPECT_TRUE(event.getTargetRigNodes().empty()) << c.typeName;
    }
}

// The source, Villain, does exist, so the exception can only be about the target.
TEST_F(RigEventXMLTest, ATargetNamingNoCharacterIsRefusedWhateverTheType)
{
    // The target is checked before the type is looked at: a listed type, a
    // type of no rig file and "n/a" alike.
    for (const char* typeName : {"Arm", "Retired Rig", "n/a"}) {
        RigEventData event("");
        EXPECT_THROW(event.loadFromString(std::string("<RigEvent name=\"R\" typeName=\"") + typeName +
                                          "\"><Objects><Object>Nobody</Object><Object>Villain</Object>"
                                          "</Objects></RigEvent>"),
                     NotFoundException)
            << typeName;
    }
}

// A characterization of that name below the parent; returns it.
QXData::Characterization& addCharacterization(ObjectNode& parent, const std::string& name)
{
    // The reference is taken before the pointer is moved and stays valid, because the object
    // itself does not move and the parent now owns it.
    auto made = std::make_unique<QXData::Characterization>();
    made->setName(name);
    QXData::Characterization& added = *made;
    parent.addChild(std::move(made));
    return added;
}

// At release 16 the written type and tweak are ignored: the event "Old" gets the standard type and
// the tweak "Settings: Old". At 17 and 18 the written type counts, and a tweak the character
// lacks, such as "Wobbly", falls back to "Standard Motion Transfer".
TEST_F(RigEventXMLTest, OlderScenesAskForTheTweakNamedAfterTheEvent)
{
    struct Case {
        int release;
        const char* tweakName;
        std::string type;
        std::string tweak;
    };
    const Case cases[] = {
        {16, "Loose", "Standard Character Rig", "Settings: Old"},
        {17, "Loose", "Arm", "Loose"},
        {18, "Wobbly", "Arm", "Standard Motion Transfer"},
    };
    for (const Case& c : cases) {
        // The scene being read holds its own Hero, with a tweak for the event
        // under the standard rig type and "Loose" under "Arm".
        SceneData older;
        older.loadFromString("<Scene releaseVersion=\"" + std::to_string(c.release) + "\"/>");
        // The expected names depend on the release alone, so a scene that did not take it over
        // must stop the test here.
        ASSERT_EQ(c.release, older.getReleaseVersion());
        auto read = std::make_unique<QXData::CharacterData>();
        read->setName("Hero");
        // The inner call adds the rig type below the character, and the outer one adds the tweak
        // below that type.
        addCharacterization(addCharacterization(*read, "Standard Character Rig"), "Settings: Old");
        addCharacterization(addCharacterization(*read, "Arm"), "Loose");
        older.insertCharacter("Hero", std::move(read));

        // The event is not handed the scene, yet it reads its release and its Hero from it, so the
        // scene has to stay alive until the checks are done.
        RigEventData event("");
        event.loadFromString(std::string("<RigEvent name=\"Old\" typeName=\"Arm\" tweakName=\"") + c.tweakName +
                             "\"><Objects><Object>Hero</Object><Object/></Objects></RigEvent>");
        EXPECT_EQ(c.type, event.getRigTypeName()) << c.release;
        EXPECT_EQ(c.tweak, event.getTweakName()) << c.release;
    }
}

// The element name that the event writes is also the key under which the class factory makes it,
// so the two must stay the same.
TEST_F(RigEventXMLTest, TheSceneMakesTheKindByItsElement)
{
    AdvXMLParser::Document document("Events");
    RigEventData event("Rig01", 2, 30, 4);
    event.createXMLElement(document.getRootElement());
    EXPECT_EQ("RigEvent", document.getRootElement().getElement("RigEvent").getName());
    std::unique_ptr<QXData::TriggeredEventInterface> made =
        ClassFactory<QXData::TriggeredEventInterface>::getInstance().create("RigEvent", nullptr, true);
    ASSERT_NE(nullptr, dynamic_cast<RigEventData*>(made.get()));
    EXPECT_EQ("", made->getEventName());
    // An event from the factory starts with 30 initial ticks, whereas one constructed with a frame
    // range starts with 20.
    EXPECT_EQ(30, static_cast<RigEventData&>(*made).getInitialPhysicsTicks());
}

} // namespace
