/*
 * Checks how a stored character is turned into its run-time form and taken apart again, mostly by
 * the order in which the calls arrive. Joints, sensors, effectors, creators and the run-time
 * character are doubles that append a line of text to one shared journal. A test builds a Figure,
 * clears the journal where earlier entries would be in the way, drives the character and compares
 * the journal with the expected list. The creator doubles install themselves as the library-wide
 * instance, so they have to exist before the character asks for a root joint or a run-time
 * character.
 */
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/errors/QXException.h"
#include "base/math/Matrix4.h"
#include "scene/model/services/CharacterCreator.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/RuntimeCalibration.h"
#include "scene/model/characters/RuntimeDesiredPose.h"
#include "scene/model/characters/tests/StoredEffectorDouble.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/StoredJointCreator.h"
#include "scene/nodes/bodies/tests/RecordingRuntimeBody.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using Journal = std::vector<std::string>;

namespace {

// A joint that notes when it is incarnated and disincarnated.
class IncarnationJoint : public nodetest::TestStoredJoint {
public:
    IncarnationJoint(const std::string& name, Journal& journal, bool virtualMuscle = false)
        : TestStoredJoint(name), m_journal(journal), m_virtualMuscle(virtualMuscle)
    {
    }
    void incarnate(Character* runtime, FrameBufferIterator*) override
    {
        // A null character adds a suffix to the entry, so a joint incarnated too early breaks the
        // comparison with the expected journal.
        m_journal.push_back("joint " + getName() + (runtime ? "" : " without character"));
    }
    void disincarnate(FrameBufferIterator*) override { m_journal.push_back("unjoint " + getName()); }
    void setPhysicsLevel(int level, FrameBufferIterator*) override
    {
        m_journal.push_back(getName() + " level " + std::to_string(level));
    }
    bool getIsVirtualMuscle() const override { return m_virtualMuscle; }

private:
    // Held by reference: the journal has to be declared before whatever owns the joint.
    Journal& m_journal;
    bool m_virtualMuscle;
};

// The root as the joint library makes it: named "root" again by its reset.
class IncarnationRoot : public IncarnationJoint {
public:
    explicit IncarnationRoot(Journal& journal) : IncarnationJoint("root", journal) {}
    bool isRootJoint() const override { return true; }
    void reset() override
    {
        // The name is set after the base reset, so the joint ends up as "root" whatever that reset
        // does to the name.
        IncarnationJoint::reset();
        setName("root");
    }
};

// A run-time character that notes what it is handed and owns the
// calibrations and desired poses from the hand-over on.
class HandOverCharacter : public Character {
public:
    HandOverCharacter(int number, Journal& journal) : m_number(number), m_journal(journal) {}
    // Runs when the owner lets go of the character, so the entry's place in the journal shows when
    // that happened relative to other calls. The journal must still exist then.
    ~HandOverCharacter() override { m_journal.push_back("runtime " + std::to_string(m_number) + " gone"); }
    void reset() override {}
    void updateEffectors() override {}
    // The sensor pointer is ignored, because the sensor doubles hand over null; the name alone
    // proves the call.
    void addSensor(const std::string& name, Sensor*) override { m_journal.push_back("sensor " + name); }
    void addEffector(const std::string& name, EffectorBase*) override { m_journal.push_back("effector " + name); }
    void addCalibration(const std::string& name, std::unique_ptr<RuntimeCalibration>&& calibration) override
    {
        m_journal.push_back("calibration " + name);
        // The pointer is kept even when it is null, so the size of the vector counts hand-overs
        // rather than usable calibrations.
        calibrations.push_back(std::move(calibration));
    }
    void addDesiredPose(const std::string& name, std::unique_ptr<RuntimeDesiredPose>&& pose) override
    {
        m_journal.push_back("desired pose " + name);
        poses.push_back(std::move(pose));
    }

    std::vector<std::unique_ptr<RuntimeCalibration>> calibrations;
    std::vector<std::unique_ptr<RuntimeDesiredPose>> poses;

private:
    int m_number;
    Journal& m_journal;
};

// The control library's creator for these tests; installed for its lifetime.
class HandOverCreator : public CharacterCreator {
public:
    explicit HandOverCreator(Journal& journal) : m_journal(journal) { CharacterCreator::setInstance(this); }
    // Clears the instance instead of putting an earlier one back, so two of these must not overlap
    // in time. This is also why copying is deleted: a destroyed copy would uninstall the original.
    ~HandOverCreator() override { CharacterCreator::setInstance(nullptr); }
    HandOverCreator(const HandOverCreator&) = delete;
    HandOverCreator& operator=(const HandOverCreator&) = delete;
    std::unique_ptr<Character> create() override
    {
        // Incremented before use, so the first run-time character is number 1 and its later "gone"
        // entry carries the same number.
        m_journal.push_back("new runtime " + std::to_string(++made));
        return std::make_unique<HandOverCharacter>(made, m_journal);
    }
    int made = 0;

private:
    Journal& m_journal;
};

// A stored effector that notes its incarnation; a group when asked.
class NotingEffector : public charactertest::StoredEffectorDouble {
public:
    NotingEffector(Journal& journal, bool group) : m_journal(journal), m_group(group) {}
    EffectorBase* incarnate(const CharacterData&, int index) override
    {
        // The index is written into the entry, which lets the tests check the numbering as well as
        // the order.
        m_journal.push_back("make effector " + getName() + " " + std::to_string(index));
        // The caller still passes this null on to addEffector, as the "effector" entries in the
        // expected journal show.
        return nullptr;
    }
    bool isGroup() const override { return m_group; }

private:
    Journal& m_journal;
    bool m_group;
};

// A stored sensor that notes its incarnation; compound when asked.
class NotingSensor : public QXData::SensorData {
public:
    NotingSensor(Journal& journal, bool compound) : m_journal(journal), m_compound(compound) {}
    Sensor* incarnate(CharacterData&, int index) override
    {
        m_journal.push_back("make sensor " + getName() + " " + std::to_string(index));
        // Null here too, and the name is still handed to addSensor.
        return nullptr;
    }
    bool isCompound() const override { return m_compound; }

private:
    Journal& m_journal;
    bool m_compound;
};

// The body creator whose bodies answer the masses given, in creation order.
class MassBodyCreator : public nodetest::RecordingBodyCreator {
public:
    std::unique_ptr<RuntimeBody> create(const QXData::InertialBodyData& source, const QX::Matrix4& transform) override
    {
        std::unique_ptr<RuntimeBody> body = RecordingBodyCreator::create(source, transform);
        // The mass is set on the body just made, before the caller receives it. The checked at()
        // throws when more bodies are created than masses were given.
        last->reply.mass = masses.at(next++);
        return body;
    }
    std::vector<float> masses;
    // Runs on across incarnations and is not reset when masses is assigned, so a second
    // incarnation reads on from where the first stopped.
    std::size_t next = 0;
};

// The joint library's creator: the root is a noting joint; installed for
// its lifetime.
class RootCreator : public QXData::StoredJointCreator {
public:
    explicit RootCreator(Journal& journal) : m_journal(journal) { StoredJointCreator::setInstance(this); }
    ~RootCreator() override { StoredJointCreator::setInstance(nullptr); }
    RootCreator(const RootCreator&) = delete;
    RootCreator& operator=(const RootCreator&) = delete;
    std::unique_ptr<QXData::StoredJoint> create(const std::string&) override
    {
        // The requested kind is ignored: whatever name is asked for, a noting root comes back.
        return std::make_unique<IncarnationRoot>(m_journal);
    }
    std::unique_ptr<QXData::StoredJoint> createFromElement(AdvXMLParser::Element&, CharacterData*,
                                                           QXData::StoredJoint*) override
    {
        return nullptr;
    }

private:
    Journal& m_journal;
};

// A character with joints, body parts, sensors, effectors, calibrations and
// desired poses, each added out of name order.
struct Figure {
    // Declared first and so destroyed last: the run-time character still writes its "gone" entry
    // while the members below are being torn down.
    Journal journal;
    FrameBuffer buffer;
    FrameBufferIterator cursor{&buffer};
    HandOverCreator creator{journal};
    MassBodyCreator bodies;
    RootCreator roots{journal};
    // Declared last, so both creators are installed before it is constructed and are still there
    // when it is destroyed.
    CharacterData character;

    Figure()
    {
        character.setName("walker");
        character.addTopLevelRelationship(std::make_unique<IncarnationJoint>("Tail", journal));
        character.addTopLevelRelationship(std::make_unique<IncarnationJoint>("Hip", journal));
        // Knee and Muscle are not top-level, and the expected journals hold no entry for them:
        // incarnation, disincarnation and run start call the root and the top-level joints
        // directly.
        character.addRelationship(std::make_unique<IncarnationJoint>("Knee", journal));
        character.addRelationship(std::make_unique<IncarnationJoint>("Muscle", journal, true));
        // Bodies are made in name order, so Arm gets 2.0 and Shin 3.5, although Shin is added
        // first.
        bodies.masses = {2.0f, 3.5f};
        for (const char* name : {"Shin", "Arm"}) {
            auto body = std::make_unique<QXData::MetaBodyData>();
            body->setName(name);
            body->setInertialBody(std::make_unique<QXData::InertialBodyData>());
            character.addMetaBody(name, std::move(body));
        }
        // The pair deduces const char* for each literal whatever its length, which gives the
        // elements one common type and lets the braced list be looped over. Acompound sorts before
        // angle, so a single pass by name would be noticed.
        for (auto [name, compound] : {std::pair{"Zcompound", true}, std::pair{"touch", false},
                                      std::pair{"Acompound", true}, std::pair{"angle", false}}) {
            auto sensor = std::make_unique<NotingSensor>(journal, compound);
            sensor->setName(name);
            character.addSensor(name, std::move(sensor));
        }
        // By name alone Group would fall between Elbow and Wrist; a separate pass for groups puts
        // it last.
        for (auto [name, group] : {std::pair{"Group", true}, std::pair{"Wrist", false}, std::pair{"Elbow", false}}) {
            auto effector = std::make_unique<NotingEffector>(journal, group);
            effector->setName(name);
            character.addEffector(name, std::move(effector));
        }
        // Stored without data, yet each name still leads to one addCalibration call.
        character.addCalibration("stiff", nullptr);
        character.addCalibration("loose", nullptr);
        character.addDesiredPose("sit", std::make_unique<QXData::DesiredPoseData>());
        character.addDesiredPose("crouch", std::make_unique<QXData::DesiredPoseData>());
        // Drops whatever the set-up noted, so a test starts from an empty journal.
        journal.clear();
    }

    // The cast holds because the installed creator makes nothing but HandOverCharacter. Call it
    // only between incarnation and disincarnation, since the pointer is dereferenced unchecked.
    HandOverCharacter& runtime() { return static_cast<HandOverCharacter&>(*character.getRuntimeCharacter()); }
};

} // namespace

TEST(CharacterIncarnationTest, IncarnationBuildsEveryPartInItsOrderAndSumsTheMass)
{
    Figure figure;
    figure.character.incarnate(&figure.cursor);
    // Sensors and effectors are numbered separately, each from 1, and the sensor numbers run on
    // from the plain pass into the compound one. Each part is handed over right after it is made.
    const Journal expected = {
        "new runtime 1",
        // Joints: the root, then the top-level joints in name order.
        "joint root", "joint Hip", "joint Tail",
        // Plain sensors before compound ones, each pass in name order.
        "make sensor angle 1", "sensor angle", "make sensor touch 2", "sensor touch",
        "make sensor Acompound 3", "sensor Acompound", "make sensor Zcompound 4", "sensor Zcompound",
        // Single effectors before groups.
        "make effector Elbow 1", "effector Elbow", "make effector Wrist 2", "effector Wrist",
        "make effector Group 3", "effector Group",
        "calibration loose", "calibration stiff", "desired pose crouch", "desired pose sit"};
    EXPECT_EQ(expected, figure.journal);
    // The body parts in name order: Arm's body is made first.
    ASSERT_EQ(2u, figure.bodies.log.size());
    // 2.0 for Arm plus 3.5 for Shin.
    EXPECT_FLOAT_EQ(5.5f, figure.character.getTotalMass());
    // The run-time forms belong to the run-time character alone.
    EXPECT_EQ(2u, figure.runtime().calibrations.size());
    EXPECT_EQ(2u, figure.runtime().poses.size());
}

TEST(CharacterIncarnationTest, IncarnatingAgainReplacesTheRuntimeCharacter)
{
    Figure figure;
    figure.character.incarnate(&figure.cursor);
    const Character* first = figure.character.getRuntimeCharacter();
    // The first incarnation used up two masses, so the second reads the entries at index 2 and 3.
    // The total below is then 1.0 + 1.0 = 2.0; a sum carried over from the first time would give
    // 7.5.
    figure.bodies.masses = {2.0f, 3.5f, 1.0f, 1.0f};
    figure.journal.clear();
    figure.character.incarnate(&figure.cursor);
    // Stops the test before the two indexed reads below if the journal is too short.
    ASSERT_GE(figure.journal.size(), 2u);
    // The new character is made before the old one is released.
    EXPECT_EQ("new runtime 2", figure.journal[0]);
    EXPECT_EQ("runtime 1 gone", figure.journal[1]);
    EXPECT_NE(first, figure.character.getRuntimeCharacter());
    EXPECT_FLOAT_EQ(2.0f, figure.character.getTotalMass());
}

TEST(CharacterIncarnationTest, DisincarnationLeavesNothingBehind)
{
    Figure figure;
    figure.character.incarnate(&figure.cursor);
    figure.journal.clear();
    figure.character.disincarnate(&figure.cursor);
    // The joints are undone while the run-time character still exists; it goes last.
    const Journal expected = {"unjoint root", "unjoint Hip", "unjoint Tail", "runtime 1 gone"};
    EXPECT_EQ(expected, figure.journal);
    EXPECT_EQ(nullptr, figure.character.getRuntimeCharacter());
    EXPECT_EQ(0, figure.character.getPhysicsLevel());
    EXPECT_FLOAT_EQ(1.0f, figure.character.getMomentumScaleFactor());
    for (const auto& [name, body] : figure.character.getMetaBodies())
        EXPECT_EQ(nullptr, body->getInertialBody()->getRuntimeBody()) << name;
    for (const auto& [name, sensor] : figure.character.getSensors())
        EXPECT_EQ(nullptr, sensor->getRuntimeSensor()) << name;
}

TEST(CharacterIncarnationTest, WithoutACharacterKindIncarnationFailsAndChangesNothing)
{
    Journal journal;
    CharacterData character;
    character.setName("walker");
    // A joint that would write to the journal if incarnation got as far as the joints before
    // failing.
    character.addTopLevelRelationship(std::make_unique<IncarnationJoint>("Hip", journal));
    FrameBuffer buffer;
    FrameBufferIterator cursor(&buffer);
    // No character creator is installed in this test, so there is nothing to make the run-time
    // character.
    EXPECT_THROW(character.incarnate(&cursor), QXException);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(nullptr, character.getRuntimeCharacter());
}

TEST(CharacterIncarnationTest, RunStartSetsTheStoredLevel)
{
    Figure figure;
    figure.character.setStoredPhysicsLevel(4);
    figure.character.incarnate(&figure.cursor);
    // Removes the incarnation entries, leaving those of startRun for the comparison.
    figure.journal.clear();
    figure.character.startRun(&figure.cursor);
    const Journal expected = {"root level 4", "Hip level 4", "Tail level 4"};
    EXPECT_EQ(expected, figure.journal);
    EXPECT_EQ(4, figure.character.getPhysicsLevel());
}

TEST(CharacterIncarnationTest, CapturedPoseHoldsTheJointsButNotTheMusclesInTheParentFrame)
{
    Figure figure;
    FrameBuffer other;
    FrameBufferIterator current(&other);
    FrameBufferIterator* before = FrameBufferPositions::getCurrent();
    // Makes a position in a second buffer the current one, so that it can be told apart from the
    // cursor passed to capturePose.
    FrameBufferPositions::setCurrent(&current);
    QX::Matrix4 knee;
    knee(3, 0) = 2.0f;
    // The joint's transform is written at the figure's cursor, the character's own below at the
    // current position. The capture has to read each from its own place: 2 from the first, 5 from
    // the second.
    figure.character.findRelationship("Knee")->getTMForBufferRef(&figure.cursor) = knee;
    QX::Matrix4 placed;
    placed(3, 1) = 5.0f;
    figure.character.getTMForBufferRef(&current) = placed;

    QXData::PoseData pose;
    // An entry left from earlier use of the pose, which the capture must clear.
    pose.addMetaBody("stale", QX::Matrix4());
    figure.character.capturePose(pose, &figure.cursor);
    // The current position points at a local iterator, so the former one is put back before that
    // goes out of scope.
    FrameBufferPositions::setCurrent(before);

    EXPECT_EQ("walker", pose.characterName);
    EXPECT_EQ(ObjectNode::ParentFrame, pose.refFrame);
    EXPECT_TRUE(pose.metaBodies.empty());
    std::vector<std::string> names;
    for (const auto& [name, matrix] : pose.relationships)
        names.push_back(name);
    // Muscle is left out as a virtual muscle, and the top-level joints Hip and Tail are not listed
    // either.
    EXPECT_EQ((std::vector<std::string>{"Knee", "root"}), names);
    EXPECT_FLOAT_EQ(2.0f, (*pose.relationships.find("Knee"))(3, 0));
    EXPECT_FLOAT_EQ(5.0f, pose.characterTM(3, 1));
}
