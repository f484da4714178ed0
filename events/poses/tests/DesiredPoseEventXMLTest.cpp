/*
 * Checks the XML form of a desired-pose event by comparing whole saved texts and by loading into
 * events that already hold other data. Two texts serve as fixtures: one with its fields filled in
 * and one for a newly made event. They are compared byte for byte, so the order of attributes, the
 * indentation and the number format are all part of what is checked. The last test loads poses
 * from files, by path and by the name of a project import.
 */
#include "events/poses/DesiredPoseEventData.h"

#include "base/core/persist/FileProject.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "events/poses/tests/PoseTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

using posetest::PoseRig;
using posetest::rotationAboutZ;
using QXData::DesiredPoseEventData;

namespace {

// The declaration that both fixtures start with, including the line break after it.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// An event with objects, a pose and tool options that differ from the
// defaults.
const std::string kFullEvent =
    kHeader +
    "<DesiredPoseEvent name=\"Reach\" visible=\"true\" addToFrameBuffer=\"false\" startFrameNumber=\"10\" "
    "endFrameNumber=\"40\" priority=\"2\" enabled=\"false\" character=\"Hero\" strength=\"0.5 * 2\" "
    "bentryBlendPeriod=\"3e800000\" entryBlendPeriod=\"0.25\">\n"
    "\t<Objects>\n"
    "\t\t<Object>Hero.Joints.Knee</Object>\n"
    "\t</Objects>\n"
    "\t<Pose character=\"Hero\" refFrame=\"World\">\n"
    "\t\t<MetaBodies/>\n"
    "\t\t<Relationships>\n"
    "\t\t\t<Relationship name=\"Knee\">\n"
    "\t\t\t\t<TransformMatrix>\n"
    "\t\t\t\t\t<Vi bx=\"3f60a940\" x=\"0.877583\" by=\"3ef57744\" y=\"0.479426\" bz=\"00000000\" z=\"0.0\"/>\n"
    "\t\t\t\t\t<Vj bx=\"bef57744\" x=\"-0.479426\" by=\"3f60a940\" y=\"0.877583\" bz=\"00000000\" z=\"0.0\"/>\n"
    "\t\t\t\t\t<Vk bx=\"00000000\" x=\"0.0\" by=\"00000000\" y=\"0.0\" bz=\"3f800000\" z=\"1.0\"/>\n"
    "\t\t\t\t\t<Vp bx=\"00000000\" x=\"0.0\" by=\"3f800000\" y=\"1.0\" bz=\"00000000\" z=\"0.0\"/>\n"
    "\t\t\t\t</TransformMatrix>\n"
    "\t\t\t</Relationship>\n"
    "\t\t</Relationships>\n"
    "\t\t<Character/>\n"
    "\t</Pose>\n"
    "\t<PoseToolOptions groundEnabled=\"false\" collisionEnabled=\"true\" gravityEnabled=\"true\" "
    "behavioursEnabled=\"false\" projectRootEnabled=\"true\" frictionEnabled=\"true\"/>\n"
    "</DesiredPoseEvent>";

// A new event of the (name, range, priority) constructor: strength "1", an
// empty pose, default tool options.
const std::string kNewEvent =
    kHeader +
    "<DesiredPoseEvent name=\"Bare\" visible=\"true\" addToFrameBuffer=\"false\" startFrameNumber=\"0\" "
    "endFrameNumber=\"1\" priority=\"2\" enabled=\"true\" strength=\"1\" bentryBlendPeriod=\"00000000\" "
    "entryBlendPeriod=\"0.0\">\n"
    "\t<Objects/>\n"
    "\t<Pose character=\"\" refFrame=\"World\">\n"
    "\t\t<MetaBodies/>\n"
    "\t\t<Relationships/>\n"
    "\t\t<Character/>\n"
    "\t</Pose>\n"
    "\t<PoseToolOptions groundEnabled=\"true\" collisionEnabled=\"true\" gravityEnabled=\"false\" "
    "behavioursEnabled=\"false\" projectRootEnabled=\"false\" frictionEnabled=\"false\"/>\n"
    "</DesiredPoseEvent>";

// Takes a non-const event and returns the whole text, so a mismatch prints both documents in full.
std::string saved(DesiredPoseEventData& event)
{
    std::string text;
    event.saveToString(text, false);
    return text;
}

// An event whose every stored field differs from what the fixtures hold.
std::unique_ptr<DesiredPoseEventData> staleEvent()
{
    // Loading into an event full of other values reveals a field that the loader forgets to
    // overwrite, which a fresh event with matching defaults would hide.
    auto event = std::make_unique<DesiredPoseEventData>("Stale", 3, 4, 9);
    event->setStrength("7");
    event->setEntryBlendPeriod(3.0f);
    event->getPose().addRelationship("Elbow", rotationAboutZ(0.1f));
    event->getPose().characterName = "Other";
    // Both switches are the opposite of their defaults, so a load that keeps them can be told from
    // one that resets them.
    event->getPoseToolOptions().collision = false;
    event->getPoseToolOptions().behaviours = true;
    return event;
}

// Sets the fields one by one to what the full fixture holds and compares the text, then does the
// same for an event left as constructed.
TEST(DesiredPoseEventXMLTest, SavesTheKindsPartAfterTheCommonOne)
{
    PoseRig rig;
    DesiredPoseEventData event("Reach", 10, 40, 2);
    event.setCharacter(rig.hero);
    event.setEnabled(false);
    // The strength is written as the expression itself, not as its value of 1.
    event.setStrength("0.5 * 2");
    event.setEntryBlendPeriod(0.25f);
    event.getObjectNames() = {"Hero.Joints.Knee"};
    event.getPose().characterName = "Hero";
    // The cosine and sine of 0.5 are 0.877583 and 0.479426, which fill the Vi and Vj rows of the
    // fixture; the offset of 1 along y appears in Vp.
    event.getPose().addRelationship("Knee", rotationAboutZ(0.5f, 0.0f, 1.0f, 0.0f));
    QXData::PoseToolOptions& options = event.getPoseToolOptions();
    options.groundCollision = false;
    options.gravity = true;
    options.projectRoot = true;
    options.friction = true;
    EXPECT_EQ(kFullEvent, saved(event));

    // No character is set, so the text has no character attribute at all, while the empty pose
    // still writes its own with an empty value.
    DesiredPoseEventData bare("Bare", 0, 1, 2);
    EXPECT_EQ(kNewEvent, saved(bare));

    // Into a parent: the kind's element.
    AdvXMLParser::Document document("Events");
    AdvXMLParser::Element& parent = document.getRootElement();
    // Saving into a parent adds a child under the kind's element name, which is then looked up to
    // show that it is there.
    bare.createXMLElement(parent);
    EXPECT_FALSE(AdvXMLParser::XMLNode::isNull(parent.getElement(DesiredPoseEventData::kElementName)));
}

TEST(DesiredPoseEventXMLTest, LoadsWhatItSavesByteForByte)
{
    // Without a character an event in a scene would take the scene's
    // default, so the new event goes both ways without a scene; the full
    // one names its character, which the scene holds.
    std::unique_ptr<DesiredPoseEventData> event = staleEvent();
    // Must run before the rig exists, since the rig brings a scene with a default character that
    // would then appear in the saved text.
    event->loadFromString(kNewEvent.c_str());
    EXPECT_EQ(kNewEvent, saved(*event));
    PoseRig rig;
    // A new stale event for each load, so nothing left by the previous one can make the comparison
    // pass.
    event = staleEvent();
    event->loadFromString(kFullEvent.c_str());
    EXPECT_EQ(kFullEvent, saved(*event));
    event = staleEvent();
    event->loadFromString(kFullEvent.c_str());
    EXPECT_EQ(rig.hero, event->getCharacter());
    EXPECT_EQ("0.5 * 2", event->getStrength());
    EXPECT_EQ(0.25f, event->getEntryBlendPeriod());
    EXPECT_EQ(rotationAboutZ(0.5f, 0.0f, 1.0f, 0.0f), *event->getPose().relationships.find("Knee"));
    EXPECT_TRUE(event->getPoseToolOptions().friction);
    EXPECT_FALSE(event->getPoseToolOptions().groundCollision);
}

// Each case loads a short element into a stale event, whose collision is off and behaviours on. An
// absent options element leaves that pair as it is, while an empty one turns both off.
TEST(DesiredPoseEventXMLTest, MissingPartsReadAsEmptyAndOptionsStayWithoutTheirElement)
{
    PoseRig rig;
    struct Case {
        const char* name;
        std::string text;
        const char* strength;
        float period;
        bool collision;
        bool behaviours;
    };
    // When both periods are present the bit pattern wins: 3f800000 is the float 1.0, so the result
    // is 1 and not the 0.5 of the decimal attribute.
    const Case cases[] = {
        // No strength, no period, no pose: empty, 0 and the empty pose; the
        // options keep what they had.
        {"bare", "<DesiredPoseEvent name=\"Bare\" startFrameNumber=\"1\" endFrameNumber=\"5\"/>", "", 0.0f, false,
         true},
        // Options without attributes: every switch off.
        {"empty options",
         "<DesiredPoseEvent strength=\"\"><PoseToolOptions/></DesiredPoseEvent>", "", 0.0f, false, false},
        // The decimal period alone, and the bit pattern before it.
        {"decimal period", "<DesiredPoseEvent entryBlendPeriod=\"0.5\"/>", "", 0.5f, false, true},
        {"both periods", "<DesiredPoseEvent bentryBlendPeriod=\"3f800000\" entryBlendPeriod=\"0.5\"/>", "", 1.0f,
         false, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DesiredPoseEventData> event = staleEvent();
        event->loadFromString(c.text.c_str());
        EXPECT_EQ(c.strength, event->getStrength()) << c.name;
        EXPECT_EQ(c.period, event->getEntryBlendPeriod()) << c.name;
        // The stale pose held an elbow, so an empty list shows that a missing pose element clears
        // the pose instead of keeping it.
        EXPECT_TRUE(event->getPose().relationships.empty()) << c.name;
        EXPECT_EQ("", event->getPose().characterName) << c.name;
        EXPECT_EQ(c.collision, event->getPoseToolOptions().collision) << c.name;
        EXPECT_EQ(c.behaviours, event->getPoseToolOptions().behaviours) << c.name;
    }
}

TEST(DesiredPoseEventXMLTest, PosesLoadFromAFileAndFromTheProjectsImports)
{
    PoseRig rig;
    TempDir dir;
    const std::string path = (dir / "reach.kpp").string();
    QXData::PoseData stored;
    stored.characterName = "Hero";
    stored.addRelationship("Knee", rotationAboutZ(0.7f));
    // Written by the pose's own save, so the file is in the format the event's loader reads.
    stored.save(path);

    DesiredPoseEventData event("Pose", 0, 10, 2);
    event.loadPoseDataFromFile(path);
    EXPECT_EQ(rotationAboutZ(0.7f), *event.getPose().relationships.find("Knee"));

    // The import is later looked up by name without passing the project, so the project has to be
    // loaded and alive by then.
    FileProject project;
    project.loadFromString(("<Project><Imports><File type=\"DesiredPose\" name=\"reach\" path=\"" + path +
                            "\"/></Imports></Project>")
                               .c_str());
    DesiredPoseEventData imported("Imported", 0, 10, 2);
    imported.loadPoseImport("reach");
    EXPECT_EQ("Hero", imported.getPose().characterName);
    // No import has this name, and the lookup reports that by throwing instead of leaving an empty
    // pose.
    EXPECT_THROW(imported.loadPoseImport("crouch"), NotFoundException);

    // A broken file names itself and leaves the pose as it was.
    const std::string broken = (dir / "broken.kpp").string();
    // The MetaBodies element is not closed, which makes the text malformed. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before it is
    // read.
    std::ofstream(broken) << "<Pose character=\"Hero\"><MetaBodies></Pose>";
    try {
        imported.loadPoseDataFromFile(broken);
        FAIL() << "no exception";
    } catch (const QXException& e) {
        // Only the path is searched for, so the rest of the message may change freely.
        EXPECT_NE(std::string::npos, std::string(e.what()).find(broken)) << e.what();
    }
    // The pose from the import is still there, so a failed load must not touch the pose before the
    // file has been read in full.
    EXPECT_EQ(rotationAboutZ(0.7f), *imported.getPose().relationships.find("Knee"));
}

} // namespace
