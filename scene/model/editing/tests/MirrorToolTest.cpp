/*
 * Checks the mirror tool on a small two-armed robot whose arms stand differently and whose
 * one-sided objects, a guard and a fin, have to be copied or removed. The joint, joint creator and
 * selection classes made for these tests keep a journal and a log that the tests read back. The
 * fixture builds the character anew for each test. runAsEngine then goes through a whole run
 * inside one macro and returns the console text, while some tests call setCharacter alone to look
 * at names, pairs and the plane.
 */
#include "scene/model/editing/MirrorTool.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using QXData::CharacterData;
using QXData::CollisionModelData;
using QXData::FluidObjectData;
using QXData::GraphicData;
using QXData::Marker;
using QXData::MetaBodyData;
using QXData::StoredJoint;

namespace mirrortest {

// A joint of the hand-made character: it hangs its child joints below
// itself as the joint library's joints do, carries three settings the
// schema fixture describes, and notes its after-edit updates and
// virtual-muscle follow-ups in a shared journal.
class MirrorJoint : public nodetest::TestStoredJoint {
public:
    MirrorJoint(const std::string& name, std::vector<std::string>& journal, bool root = false)
        : TestStoredJoint(name), m_journal(journal), m_root(root)
    {
    }
    // MirrorTool::walk goes through getChildren, so a child joint has to be a tree child as well
    // as a joint child to be found.
    void addChildJoint(StoredJoint* child) override
    {
        TestStoredJoint::addChildJoint(child);
        addChild(child, false);
    }
    bool isRootJoint() const override { return m_root; }
    bool getIsVirtualMuscle() const override { return virtualMuscle; }
    // Both updates write the joint's short name and a suffix into the one journal, so the tests
    // can check the order across joints as well as the number of calls.
    void updateAfterEdit() override { m_journal.push_back(getName() + " edited"); }
    void updateVirtualMuscle() override { m_journal.push_back(getName() + " follows"); }
    void reset() override
    {
        // The base reset runs first and the name is set after it, so the root is called root
        // whatever the base does to the name. The expected full names, such as Robot.root.Spine,
        // depend on that.
        TestStoredJoint::reset();
        if (m_root)
            setName("root");
    }

    float getStiffness() const { return stiffness; }
    void setStiffness(float value) { stiffness = value; }
    float getDamping() const { return damping; }
    void setDamping(float value) { damping = value; }
    const std::string& getLabel() const { return label; }
    void setLabel(const std::string& value) { label = value; }

    // The right shoulder keeps the default stiffness and damping, so 1.0 and 0.5 are the values
    // the tests expect wherever nothing was copied onto it or its own were restored.
    float stiffness = 1.0f;
    float damping = 0.5f;
    std::string label;
    bool virtualMuscle = false;

private:
    // This refers to the creator's journal, so the creator has to outlive the joints; the fixture
    // declares it ahead of the character, which destroys it later.
    std::vector<std::string>& m_journal;
    bool m_root;
};

void registerMirrorJointOnce()
{
    static std::once_flag once;
    // The registry is one shared instance while SetUp runs for each test, so the flag keeps the
    // bindings from being added again. The template arguments repeat the accessors' exact types,
    // which is why label is bound by const reference in both directions.
    std::call_once(once, [] {
        using namespace ExprParser;
        using J = MirrorJoint;
        auto& table = ReflectionRegistry::getInstance().getClassSymbols("MirrorJoint", "TransformNode");
        addBinding(table, "stiffness",
                   ReadWriteMethodType<J, float, &J::getStiffness, float, &J::setStiffness>::instance());
        addBinding(table, "damping", ReadWriteMethodType<J, float, &J::getDamping, float, &J::setDamping>::instance());
        addBinding(table, "label",
                   ReadWriteMethodType<J, const std::string&, &J::getLabel, const std::string&,
                                       &J::setLabel>::instance());
    });
}

// The joint library for these tests: only the root kind is made by name.
class MirrorJointCreator : public charactertest::JointCreatorScope {
public:
    std::unique_ptr<StoredJoint> create(const std::string& kindName) override
    {
        // The fixture's joint helper makes the other joints directly, so a request for another
        // kind is unexpected, and throwing brings it to light at once.
        if (kindName != "Root")
            throw std::invalid_argument("no joint kind " + kindName);
        return std::make_unique<MirrorJoint>("root", journal, true);
    }
};

// The editing engine's selection: a list the test sets, and a log of the
// changes the commands ask for.
class RecordingSelection : public EditingSelection {
public:
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return selected; }
    void changeSelection(const std::vector<ObjectNode*>& objects, Change change) override
    {
        // A change is logged as its number and the object's short name, and the object leaves the
        // list whatever the change was. The removal commands ask for Remove, which shows as 3, so
        // taking the fin away logs "3 Fin01".
        for (ObjectNode* object : objects) {
            log.push_back(std::to_string(static_cast<int>(change)) + " " + object->getName());
            selected.erase(std::remove(selected.begin(), selected.end(), object), selected.end());
        }
    }
    void setSecondarySelectionTarget(HasDependentSelection*) override { log.push_back("secondary target"); }
    void selectByNames(const std::vector<std::string>& names, Change change, const SelectionFilter&) override
    {
        // Only the log is written: the list stays as it is and the filter is not looked at.
        for (const std::string& name : names)
            log.push_back(std::to_string(static_cast<int>(change)) + " " + name);
    }
    std::vector<ObjectNode*> getCharacterSelectedNodes(QXData::CharacterData&) override { return selected; }

    std::vector<ObjectNode*> selected;
    std::vector<std::string> log;
};

} // namespace mirrortest

namespace {

using mirrortest::MirrorJoint;
using nodetest::rotationZ;
using nodetest::translation;

constexpr float kTolerance = 1e-5f;
const std::string kSchemaFile = std::string(KESTROVA_TEST_DATA_DIR) + "/mirror/mirrorable.xsd";

// The full names every test meets.
const std::string kLeftShoulder = "Robot.root.Spine.LeftShoulder";
const std::string kRightShoulder = "Robot.root.Spine.RightShoulder";
// Built from a constant above it. Constants of one source file that are set up at run time are
// initialized from top to bottom, so this line has to stay below kLeftShoulder.
const std::string kLeftElbow = kLeftShoulder + ".LeftElbow";
const std::string kRightElbow = kRightShoulder + ".RightElbow";
// A body part's full name runs through Robot.MetaBodies, while the names of the objects on it run
// through the joint, as in Robot.root.Spine.LeftShoulder.LeftArm.col01. An object's name therefore
// does not begin with its parent's, and MirrorTool::findExtras has to ask the parent for its own.
const std::string kLeftArm = "Robot.MetaBodies.LeftArm";
const std::string kRightArm = "Robot.MetaBodies.RightArm";
const std::string kLeftForearm = "Robot.MetaBodies.LeftForearm";
const std::string kRightForearm = "Robot.MetaBodies.RightForearm";
const std::string kLeftArmCollision = kLeftShoulder + ".LeftArm.col01";
const std::string kRightArmCollision = kRightShoulder + ".RightArm.col01";
const std::string kLeftSkin = kLeftShoulder + ".LeftArm.Skin";
const std::string kRightSkin = kRightShoulder + ".RightArm.Skin";
const std::string kLeftSail = kLeftShoulder + ".LeftArm.Sail01";
const std::string kRightSail = kRightShoulder + ".RightArm.Sail01";
const std::string kLeftMarker = "Robot.Markers.LeftHandMarker";
const std::string kRightMarker = "Robot.Markers.RightHandMarker";
const std::string kLeftGuard = kLeftElbow + ".LeftForearm.Guard01";
const std::string kRightFin = kRightElbow + ".RightForearm.Fin01";

// What a reflection across the plane x = 0 makes of a world transform,
// worked out by hand: the x column (position included) changes sign, then
// the k axis turns round so the frame is right-handed again.
QX::Matrix4 mirroredAcrossX(const QX::Matrix4& world)
{
    QX::Matrix4 out = world;
    // An unrotated frame at (2, 1, 0) moves to (-2, 1, 0), and its i axis becomes (-1, 0, 0). That
    // alone is a left-handed frame with determinant -1; turning k from (0, 0, 1) to (0, 0, -1)
    // brings the determinant back to 1.
    for (int r = 0; r < 4; ++r)
        out(r, 0) = -out(r, 0);
    for (int c = 0; c < 3; ++c)
        out(2, c) = -out(2, c);
    return out;
}

void expectMatrixNear(const QX::Matrix4& expected, const QX::Matrix4& actual, const std::string& what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected(r, c), actual(r, c), kTolerance) << what << " [" << r << "][" << c << "]";
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream stream(text);
    // The newline at the end of the text adds no extra entry, but a blank line in the middle stays
    // as an empty string. The blank line runPass prints after its last pair is checked that way.
    for (std::string line; std::getline(stream, line);)
        out.push_back(line);
    return out;
}

class MirrorToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nodetest::registerOnce();
        mirrortest::registerMirrorJointOnce();
        schema.load(kSchemaFile);
        buildCharacter();
    }

    // Robot: a spine with a chest; a left and a right arm of shoulder,
    // upper arm, elbow and forearm that stand differently; a collision
    // model and a graphic on each upper arm and a marker on each forearm; a
    // guard only on the left forearm and a fin only on the right; three
    // joints whose names give them no side.
    void buildCharacter()
    {
        character.setName("Robot");
        character.setTypeName("biped");
        // The cast holds because MirrorJointCreator makes the root, and MirrorJoint is the one
        // class it creates.
        root = static_cast<MirrorJoint*>(character.getRoot());
        spine = &joint("Spine", *root, translation(0, 1, 0));
        chest = &body("Chest", *spine, translation(0, 0.2f, 0));
        // The left limbs are rotated while the right ones are only moved, so no right node starts
        // out as its partner's mirror image. A pair the tool skipped would show up in the matrix
        // checks.
        lShoulder = &joint("LeftShoulder", *spine, rotationZ(0.3f, 0.2f, 0.5f, 0.1f));
        lArm = &body("LeftArm", *lShoulder, rotationZ(0.1f, 0.3f, 0, 0));
        lElbow = &joint("LeftElbow", *lShoulder, rotationZ(-0.4f, 0.6f, 0, 0.05f));
        lForearm = &body("LeftForearm", *lElbow, translation(0.25f, 0, 0));
        rShoulder = &joint("RightShoulder", *spine, translation(-0.25f, 0.4f, -0.1f));
        rArm = &body("RightArm", *rShoulder, translation(-0.3f, 0, 0));
        rElbow = &joint("RightElbow", *rShoulder, translation(-0.5f, 0, 0));
        rForearm = &body("RightForearm", *rElbow, translation(-0.2f, 0.1f, 0));
        for (const char* name : {"leftHip", "LeftRightTwist", "LeftTail"})
            joint(name, *spine, translation(0.1f, -0.5f, 0));

        lArmCollision = &collisionModel(*lArm, "col01", rotationZ(0.7f, 0.05f, 0.02f, 0));
        rArmCollision = &collisionModel(*rArm, "col01", translation(0, 0, 0));
        lGuard = &collisionModel(*lForearm, "Guard01", rotationZ(0.2f, 0.1f, 0, 0.03f));
        auto fin = std::make_unique<FluidObjectData>();
        fin->setName("Fin01");
        rFin = fin.get();
        rForearm->addFluidObject(std::move(fin));
        lSkin = &graphic(*lArm, "Skin", translation(0, 0.01f, 0));
        rSkin = &graphic(*rArm, "Skin", translation(0, 0, 0));
        lSail = &fluidObject(*lArm, "Sail01", rotationZ(-0.2f, 0, 0.04f, 0.02f));
        rSail = &fluidObject(*rArm, "Sail01", translation(0, 0, 0));
        lMarker = &marker(*lForearm, "LeftHandMarker", translation(0.3f, 0, 0));
        rMarker = &marker(*rForearm, "RightHandMarker", translation(-0.1f, 0, 0));

        // Each setting differs from the right shoulder's, so a copy shows whichever way it goes.
        // Only stiffness is expected to cross; damping and label are there to prove that the
        // others do not.
        lShoulder->stiffness = 3.0f;
        lShoulder->damping = 0.9f;
        lShoulder->label = "left";
        rShoulder->label = "right";
    }

    MirrorJoint& joint(const std::string& name, MirrorJoint& parent, const QX::Matrix4& placement)
    {
        auto made = std::make_unique<MirrorJoint>(name, creator.journal);
        // The reference is taken before the move empties the pointer. The character becomes the
        // owner, and the parent is set before the transform because the placement is given in the
        // parent's frame.
        MirrorJoint& added = *made;
        character.addRelationship(std::move(made));
        parent.addChildJoint(&added);
        added.setTM(ObjectNode::ParentFrame, placement, FrameBufferPositions::getCurrent());
        return added;
    }

    MetaBodyData& body(const std::string& name, MirrorJoint& owner, const QX::Matrix4& placement)
    {
        auto made = std::make_unique<MetaBodyData>();
        made->setName(name);
        MetaBodyData& added = *made;
        owner.setMetaBody1(&added);
        // The character owns the body part, but its tree parent is the joint. A selected joint can
        // bring the body part along because addCounterpartsBelow finds it among the joint's
        // children.
        owner.addChild(&added, false);
        character.addMetaBody(name, std::move(made));
        added.setTM(ObjectNode::ParentFrame, placement, FrameBufferPositions::getCurrent());
        return added;
    }

    CollisionModelData& collisionModel(MetaBodyData& owner, const std::string& name, const QX::Matrix4& placement)
    {
        auto made = std::make_unique<CollisionModelData>();
        made->setName(name);
        CollisionModelData& added = *made;
        owner.addCollisionModel(std::move(made));
        added.setTM(ObjectNode::ParentFrame, placement, FrameBufferPositions::getCurrent());
        return added;
    }

    FluidObjectData& fluidObject(MetaBodyData& owner, const std::string& name, const QX::Matrix4& placement)
    {
        auto made = std::make_unique<FluidObjectData>();
        made->setName(name);
        FluidObjectData& added = *made;
        owner.addFluidObject(std::move(made));
        added.setTM(ObjectNode::ParentFrame, placement, FrameBufferPositions::getCurrent());
        return added;
    }

    GraphicData& graphic(MetaBodyData& owner, const std::string& name, const QX::Matrix4& placement)
    {
        auto made = std::make_unique<GraphicData>();
        made->setName(name);
        GraphicData& added = *made;
        owner.addGraphic(std::move(made));
        added.setTM(ObjectNode::ParentFrame, placement, FrameBufferPositions::getCurrent());
        return added;
    }

    Marker& marker(MetaBodyData& owner, const std::string& name, const QX::Matrix4& placement)
    {
        auto made = std::make_unique<Marker>();
        made->setName(name);
        Marker& added = *made;
        character.addMarker(name, std::move(made));
        // The tree parent is the body part, so the placement set next is measured from the
        // forearm, although the marker's full name runs through Robot.Markers.
        owner.addChild(&added, false);
        added.setTM(ObjectNode::ParentFrame, placement, FrameBufferPositions::getCurrent());
        return added;
    }

    // What the editing engine does for one run of its mirror command.
    std::string runAsEngine(MirrorTool::Mode mode)
    {
        testing::internal::CaptureStdout();
        {
            // The macro opens before the tool exists and closes at the end of this block, after
            // the tool is gone. The macros of the two passes nest inside it, so the history gains
            // one undo step. The capture lies outside the block and takes in whatever the run
            // prints.
            CommandHistory::MacroScope macro(history, MirrorTool::kMacroName);
            MirrorTool tool(mode, &schema, history, &selection);
            tool.setCharacter(character);
            tool.apply();
            tool.syncExtras();
        }
        return testing::internal::GetCapturedStdout();
    }

    // Every node's world transform, by full name.
    std::map<std::string, QX::Matrix4> worldTransforms()
    {
        std::map<std::string, QX::Matrix4> out;
        collect(character, out);
        return out;
    }
    void collect(ObjectNode& node, std::map<std::string, QX::Matrix4>& out)
    {
        // A second node of the same name would overwrite the first entry. The names buildCharacter
        // gives are unique, so the map size equals the number of nodes and can show one that was
        // added or lost.
        out[node.getFullName()] = nodetest::worldOf(node);
        for (ObjectNode* child : node.getChildren())
            collect(*child, out);
    }

    static std::vector<std::string> partNames(const MetaBodyData& body)
    {
        std::vector<std::string> names;
        // Collision models are listed before fluid objects, which is why a forearm holding both is
        // expected as Guard01, Fin01.
        for (const auto& [name, model] : body.getCollisionModels())
            names.push_back(name);
        for (const auto& [name, fluid] : body.getFluidObjects())
            names.push_back(name);
        return names;
    }

    static std::vector<std::pair<std::string, std::string>> pairNames(const MirrorTool& tool)
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& [source, target] : tool.getPairs())
            out.emplace_back(source->getFullName(), target->getFullName());
        return out;
    }

    charactertest::CharacterWorld world;
    // Members are destroyed in reverse order, so the joints go with the character while the
    // journal they refer to is still there.
    mirrortest::MirrorJointCreator creator;
    XMLSchema schema;
    mirrortest::RecordingSelection selection;
    CharacterData character;
    // Declared after the character: its commands go first.
    CommandHistory history;

    // These point into the character and own nothing. The pointers to the guard and the fin stay
    // good after a removal, because the removing command keeps the object for undo.
    MirrorJoint* root = nullptr;
    MirrorJoint* spine = nullptr;
    MirrorJoint* lShoulder = nullptr;
    MirrorJoint* rShoulder = nullptr;
    MirrorJoint* lElbow = nullptr;
    MirrorJoint* rElbow = nullptr;
    MetaBodyData* chest = nullptr;
    MetaBodyData* lArm = nullptr;
    MetaBodyData* rArm = nullptr;
    MetaBodyData* lForearm = nullptr;
    MetaBodyData* rForearm = nullptr;
    CollisionModelData* lArmCollision = nullptr;
    CollisionModelData* rArmCollision = nullptr;
    CollisionModelData* lGuard = nullptr;
    FluidObjectData* rFin = nullptr;
    FluidObjectData* lSail = nullptr;
    FluidObjectData* rSail = nullptr;
    GraphicData* lSkin = nullptr;
    GraphicData* rSkin = nullptr;
    Marker* lMarker = nullptr;
    Marker* rMarker = nullptr;
};

TEST_F(MirrorToolTest, NamesPairByFullNameAndOnlyWholeSideWords)
{
    MirrorTool tool(MirrorTool::LeftToRight, &schema, history, &selection);
    tool.setCharacter(character);

    const MirrorTool::Names& paired = tool.getPairedLeftNames();
    const MirrorTool::Names& center = tool.getCenterNames();
    // Children of the same name pair through their parents' names.
    for (const std::string& name : {kLeftShoulder, kLeftElbow, kLeftArm, kLeftForearm, kLeftArmCollision, kLeftSkin,
                                    kLeftSail, kLeftMarker}) {
        EXPECT_TRUE(paired.count(name)) << name;
        // The partner is looked up among all right names, since the tool keeps no separate set of
        // paired right ones.
        EXPECT_TRUE(tool.getRightNames().count(MirrorTool::swapSides(name))) << name;
    }
    // Lower case has no side, both words make a name central, and a left
    // name without a partner is central too.
    const std::vector<std::string> central = {"Robot.root.Spine.leftHip", "Robot.root.Spine.LeftRightTwist",
                                              "Robot.root.Spine.LeftTail", "Robot", "Robot.root.Spine", kLeftGuard};
    for (const std::string& name : central) {
        EXPECT_TRUE(center.count(name)) << name;
        EXPECT_FALSE(paired.count(name)) << name;
    }
    // LeftTail was found central above and is a left name as well: sortSides adds a left name
    // without a partner to the center set and does not take it out of the left one.
    EXPECT_TRUE(tool.getLeftNames().count("Robot.root.Spine.LeftTail"));
    // LeftTail has no partner either but is a joint, and extras hold only collision models and
    // fluid objects. The guard qualifies because its parent, the left forearm, is paired.
    EXPECT_EQ((MirrorTool::Names{kLeftGuard}), tool.getLeftExtras());
    EXPECT_EQ((MirrorTool::Names{kRightFin}), tool.getRightExtras());

    // Every occurrence changes, not just the first; a nested name such as the elbow's holds the
    // word twice and would find no partner otherwise.
    EXPECT_EQ("Robot.RightArm.Right", MirrorTool::swapSides("Robot.LeftArm.Left"));
    EXPECT_EQ("Robot.LeftArm", MirrorTool::swapSides("Robot.RightArm"));
    EXPECT_EQ("Robot.Spine", MirrorTool::swapSides("Robot.Spine"));
}

TEST_F(MirrorToolTest, ReportsUnnamedAndRepeatedNodesAndLeavesThemOutWithTheirSubtrees)
{
    // A second graphic of the same name on the chest, with a left-named
    // graphic below it that would pair with the right one.
    auto twin = std::make_unique<GraphicData>();
    twin->setName("Skin");
    GraphicData* hidden = twin.get();
    auto below = std::make_unique<GraphicData>();
    below->setName("LeftPatch");
    hidden->addChild(below.get(), false);
    // The copy brings the name Skin with it, so the chest now has two graphics with the full name
    // Robot.root.Spine.Chest.Skin.
    chest->addGraphic(std::make_unique<GraphicData>(*lSkin));
    chest->addGraphic(std::move(twin));
    auto right = std::make_unique<GraphicData>();
    right->setName("RightPatch");
    chest->addGraphic(std::move(right));

    MirrorTool tool(MirrorTool::LeftToRight, &schema, history, &selection);
    testing::internal::CaptureStdout();
    tool.setCharacter(character);
    // One line is expected for two nodes: the first one met is recorded in silence, and the second
    // is reported and dropped.
    EXPECT_EQ("Node Robot.root.Spine.Chest.Skin is not unique!\n", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(tool.getLeftNames().count("Robot.root.Spine.Chest.Skin.LeftPatch"));

    CharacterData unnamed;
    MirrorTool other(MirrorTool::LeftToRight, &schema, history, &selection);
    testing::internal::CaptureStdout();
    // The character is the first node walked, so an empty name there ends the walk at once.
    // Nothing below it is reported or collected, which leaves the center names and the pairs
    // empty.
    other.setCharacter(unnamed);
    EXPECT_EQ("Found unnamed node\n", testing::internal::GetCapturedStdout());
    EXPECT_TRUE(other.getCenterNames().empty());
    EXPECT_TRUE(other.getPairs().empty());
}

TEST_F(MirrorToolTest, LeftToRightMirrorsEveryPairCopiesMirrorablePropertiesAndSyncsOneSidedObjects)
{
    // Taken before the run, so that nodes which must not move can be compared with where they
    // stood.
    const std::map<std::string, QX::Matrix4> before = worldTransforms();
    const std::string output = runAsEngine(MirrorTool::LeftToRight);

    // The lines follow the walk: the shoulder, its arm with the objects on it, then the elbow and
    // what hangs there. Each pair appears once although it is mirrored twice, since the first pass
    // is silent. The empty line closes the pass because joint pairs were met, and the last two
    // lines come from syncExtras, removal first.
    EXPECT_EQ((std::vector<std::string>{
                  "Mirrored Relationship " + kLeftShoulder + " onto " + kRightShoulder,
                  "Mirrored Metabody " + kLeftArm + " onto " + kRightArm,
                  "Mirrored CollisionModel " + kLeftArmCollision + " onto " + kRightArmCollision,
                  "Mirrored Graphic " + kLeftSkin + " onto " + kRightSkin,
                  "Mirrored FluidObject " + kLeftSail + " onto " + kRightSail,
                  "Mirrored Relationship " + kLeftElbow + " onto " + kRightElbow,
                  "Mirrored Metabody " + kLeftForearm + " onto " + kRightForearm,
                  "Mirrored Marker " + kLeftMarker + " onto " + kRightMarker,
                  "",
                  "Removed " + kRightFin,
                  "Mirrored " + kLeftGuard + " and added it to " + kRightForearm,
              }),
              lines(output));

    // Each right node stands as its left partner's mirror image; the plane
    // is the root's (here the world's) x = 0.
    const std::pair<ObjectNode*, ObjectNode*> mirrored[] = {
        {lShoulder, rShoulder}, {lArm, rArm},       {lArmCollision, rArmCollision},
        {lSkin, rSkin},         {lSail, rSail},     {lElbow, rElbow},
        {lForearm, rForearm},   {lMarker, rMarker},
    };
    // The left transforms are read after the run. The check further down that the left side has
    // not moved is what makes them a fair reference.
    for (const auto& [left, right] : mirrored)
        expectMatrixNear(mirroredAcrossX(nodetest::worldOf(*left)), nodetest::worldOf(*right), right->getFullName());
    // The left side and the central nodes have not moved.
    const std::map<std::string, QX::Matrix4> after = worldTransforms();
    for (const std::string& name :
         std::vector<std::string>{kLeftShoulder, kLeftArm, kLeftElbow, kLeftForearm, kLeftGuard, "Robot.root.Spine",
                                  "Robot.MetaBodies.Chest", "Robot.root.Spine.LeftTail", "Robot.root.Spine.leftHip"})
        expectMatrixNear(before.at(name), after.at(name), name);

    // Only what the schema fixture marks mirrorable crosses.
    EXPECT_EQ(3.0f, rShoulder->stiffness);
    // The left shoulder has 0.9 here, so 0.5 shows that damping was not copied.
    EXPECT_EQ(0.5f, rShoulder->damping);
    EXPECT_EQ("right", rShoulder->label);

    // The guard's copy sits mirrored on the right forearm; the fin is gone.
    EXPECT_EQ((std::vector<std::string>{"Guard01"}), partNames(*rForearm));
    CollisionModelData* copy = rForearm->getCollisionModels().find("Guard01");
    ASSERT_NE(nullptr, copy);
    // The copy has the guard's name but has to be an object of its own, or both forearms would
    // share one.
    EXPECT_NE(lGuard, copy);
    expectMatrixNear(mirroredAcrossX(nodetest::worldOf(*lGuard)), nodetest::worldOf(*copy), "guard copy");
    // The left forearm gains nothing: in this mode the fin is deleted from the right, not copied
    // to the left.
    EXPECT_EQ((std::vector<std::string>{"Guard01"}), partNames(*lForearm));
    // One entry in the whole log means that neither mirroring the pairs nor adding the guard's
    // copy changed the selection.
    EXPECT_EQ((std::vector<std::string>{"3 Fin01"}), selection.log);

    // Joints refresh after an edit: the target, its parent, its grandparent.
    const std::vector<std::string>& journal = creator.journal;
    auto at = std::find(journal.begin(), journal.end(), "RightShoulder edited");
    ASSERT_NE(journal.end(), at);
    // The two reads below go up to two entries past the one found, so the journal must have at
    // least three left from there.
    ASSERT_LE(3, journal.end() - at);
    EXPECT_EQ("Spine edited", at[1]);
    EXPECT_EQ("root edited", at[2]);
}

TEST_F(MirrorToolTest, UndoingTheRunRestoresEveryTransformPropertyAndObject)
{
    const std::map<std::string, QX::Matrix4> before = worldTransforms();
    runAsEngine(MirrorTool::LeftToRight);
    // Two passes, a removal and an added copy make up many commands, yet one undo has to take them
    // all back.
    ASSERT_EQ(1, history.getNumUndo());
    EXPECT_EQ((std::vector<std::string>{MirrorTool::kMacroName}), history.getUndoDescriptions());
    CollisionModelData* copy = rForearm->getCollisionModels().find("Guard01");
    ASSERT_NE(nullptr, copy);
    // Undo deletes the copy, so a selection that still held it would be left with a dangling
    // pointer. Selecting it first lets the test see it taken out.
    selection.selected = {copy};

    history.undo();
    const std::map<std::string, QX::Matrix4> restored = worldTransforms();
    // Equal sizes together with the name checks below mean that no node was lost and none is left
    // over: the copy is gone and the fin is back.
    ASSERT_EQ(before.size(), restored.size());
    for (const auto& [name, matrix] : before) {
        ASSERT_TRUE(restored.count(name)) << name;
        expectMatrixNear(matrix, restored.at(name), name);
    }
    EXPECT_EQ(1.0f, rShoulder->stiffness);
    EXPECT_EQ("right", rShoulder->label);
    // The fin is the same object again; the copy left the selection and
    // the body part.
    EXPECT_EQ(rFin, rForearm->getFluidObjects().find("Fin01"));
    // Being listed in the body part is not enough: later mirror runs reach the fin's body through
    // getParent, so the parent link has to be restored too.
    EXPECT_EQ(rForearm, rFin->getParent());
    EXPECT_EQ((std::vector<std::string>{"Fin01"}), partNames(*rForearm));
    EXPECT_TRUE(selection.selected.empty());
    EXPECT_EQ("3 Guard01", selection.log.back());

    // Redo runs the whole step again.
    history.redo();
    // Redo has to take the fin away again as well as add the guard, so Guard01 stands alone.
    EXPECT_EQ((std::vector<std::string>{"Guard01"}), partNames(*rForearm));
    EXPECT_EQ(3.0f, rShoulder->stiffness);
    expectMatrixNear(mirroredAcrossX(nodetest::worldOf(*lElbow)), nodetest::worldOf(*rElbow), "redone elbow");
}

TEST_F(MirrorToolTest, RightToLeftMirrorsTheOtherWayAndRemovesTheLeftOneSidedObjects)
{
    const std::string output = runAsEngine(MirrorTool::RightToLeft);
    // Only the first and last lines are compared, since the test of the other direction covers the
    // order in between. The last one comes from adding the fin's copy, the final step of
    // syncExtras.
    EXPECT_EQ("Mirrored Relationship " + kRightShoulder + " onto " + kLeftShoulder, lines(output).front());
    EXPECT_EQ("Mirrored " + kRightFin + " and added it to " + kLeftForearm, lines(output).back());
    expectMatrixNear(mirroredAcrossX(nodetest::worldOf(*rElbow)), nodetest::worldOf(*lElbow), "left elbow");
    // The guard has been removed and a copy of the fin added, so the left forearm ends up with
    // Fin01 alone, while the right one keeps its own.
    EXPECT_EQ((std::vector<std::string>{"Fin01"}), partNames(*lForearm));
    EXPECT_EQ((std::vector<std::string>{"Fin01"}), partNames(*rForearm));
    // Stiffness drops from 3 to the right shoulder's default of 1. Damping and label keep the left
    // values, as neither is mirrorable.
    EXPECT_EQ(1.0f, lShoulder->stiffness);
    EXPECT_EQ(0.9f, lShoulder->damping);
    EXPECT_EQ("left", lShoulder->label);

    // Undo puts the same guard back and deletes the fin's copy.
    history.undo();
    // The pointer is compared, not just the name: undo has to put back the very guard that was
    // removed.
    EXPECT_EQ(lGuard, lForearm->getCollisionModels().find("Guard01"));
    EXPECT_EQ(lForearm, lGuard->getParent());
    EXPECT_EQ((std::vector<std::string>{"Guard01"}), partNames(*lForearm));
    EXPECT_EQ(3.0f, lShoulder->stiffness);
}

TEST_F(MirrorToolTest, SelectedModesMirrorTheSelectionWithWhatHangsOnAJointsParentAndRemoveNothing)
{
    struct Case {
        const char* name;
        MirrorTool::Mode mode;
        std::vector<ObjectNode*> selected;
        // The expected pairs are in the order the tool adds them: a selected node first, then its
        // parent with what hangs there. This differs from the parent-first order of the unselected
        // modes.
        std::vector<std::pair<std::string, std::string>> pairs;
        std::vector<std::string> leftForearmParts;
        std::vector<std::string> rightForearmParts;
    };
    const std::string spineName = "Robot.root.Spine";
    const std::string chestName = "Robot.MetaBodies.Chest";
    // In the first case the elbow's parent is the left shoulder. The descent from there takes the
    // arm and its three objects but stops at the elbow, so the forearm is not reached and its
    // guard is not copied. In the fourth case the left shoulder is selected and so is not a
    // target, yet the arm below the right shoulder is still paired. Selecting the forearm pairs it
    // alone, without its marker, while the guard comes along because its parent is selected.
    const Case cases[] = {
        {"a left joint brings its parent and the parent's body part",
         MirrorTool::SelectedLeftToRight,
         {lElbow},
         {{kLeftElbow, kRightElbow},
          {kLeftShoulder, kRightShoulder},
          {kLeftArm, kRightArm},
          {kLeftArmCollision, kRightArmCollision},
          {kLeftSkin, kRightSkin},
          {kLeftSail, kRightSail}},
         {"Guard01"},
         {"Fin01"}},
        {"a selected body part copies its one-sided objects",
         MirrorTool::SelectedLeftToRight,
         {lForearm},
         {{kLeftForearm, kRightForearm}},
         {"Guard01"},
         {"Guard01", "Fin01"}},
        {"a central parent is mirrored onto itself",
         MirrorTool::SelectedRightToLeft,
         {rShoulder},
         {{kRightShoulder, kLeftShoulder}, {spineName, spineName}, {chestName, chestName}},
         {"Guard01"},
         {"Fin01"}},
        {"a selected counterpart is not overwritten",
         MirrorTool::SelectedRightToLeft,
         {rElbow, lShoulder},
         {{kRightElbow, kLeftElbow},
          {kRightArm, kLeftArm},
          {kRightArmCollision, kLeftArmCollision},
          {kRightSkin, kLeftSkin},
          {kRightSail, kLeftSail}},
         {"Guard01"},
         {"Fin01"}},
        {"nothing selected, nothing mirrored", MirrorTool::SelectedLeftToRight, {}, {}, {"Guard01"}, {"Fin01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection.selected = c.selected;
        // This tool only shows the pairs and submits nothing; runAsEngine builds one of its own
        // for the actual run.
        MirrorTool tool(c.mode, &schema, history, &selection);
        tool.setCharacter(character);
        EXPECT_EQ(c.pairs, pairNames(tool));

        runAsEngine(c.mode);
        EXPECT_EQ(c.leftForearmParts, partNames(*lForearm));
        EXPECT_EQ(c.rightForearmParts, partNames(*rForearm));
        // Takes the run back so that the next case starts from the same character. The two checks
        // after it confirm that one guard and one fin are in place again.
        history.undo();
        EXPECT_EQ((std::vector<std::string>{"Guard01"}), partNames(*lForearm));
        EXPECT_EQ((std::vector<std::string>{"Fin01"}), partNames(*rForearm));
    }
}

TEST_F(MirrorToolTest, ThePlanePassesThroughTheRootAcrossItsIAxis)
{
    // The root stands away from the origin along its own i axis, turned
    // about z. The other side lands beside the root, not across the world
    // origin.
    const float angle = 0.5f;
    // The root's i axis after a turn by 0.5 about z, about (0.878, 0.479, 0). It has unit length,
    // so products with it are distances.
    const float n[3] = {std::cos(angle), std::sin(angle), 0.0f};
    root->setTM(ObjectNode::ParentFrame, rotationZ(angle, 2.0f * n[0], 2.0f * n[1], 0),
                FrameBufferPositions::getCurrent());
    MirrorTool tool(MirrorTool::LeftToRight, &schema, history, &selection);
    // Before setCharacter the plane is the world's x = 0, so the values checked further down must
    // come from the root.
    EXPECT_EQ(QX::Vector4(1, 0, 0, 0), tool.getPlane());
    tool.setCharacter(character);
    const QX::Vector4 plane = tool.getPlane();
    EXPECT_NEAR(n[0], plane[0], kTolerance);
    EXPECT_NEAR(n[1], plane[1], kTolerance);
    EXPECT_NEAR(0.0f, plane[2], kTolerance);
    // The root stands at 2n, so n . p is 2 times (cos squared + sin squared), which is 2, and d is
    // its negative.
    EXPECT_NEAR(-2.0f, plane[3], kTolerance);

    runAsEngine(MirrorTool::LeftToRight);
    // p' = p - 2 (n . p + d) n.
    const QX::Matrix4 left = nodetest::worldOf(*lShoulder);
    const QX::Matrix4 right = nodetest::worldOf(*rShoulder);
    // The signed distance of the left shoulder from the plane, with -2 as d. The shoulder stands
    // 0.2 along the root's i axis from the spine, and the spine lies in the plane, so this comes
    // to 0.2.
    const float distance = n[0] * left(3, 0) + n[1] * left(3, 1) + n[2] * left(3, 2) - 2.0f;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(left(3, i) - 2.0f * distance * n[i], right(3, i), kTolerance) << i;
    const QX::Matrix4 spineAt = nodetest::worldOf(*spine);
    const float rightDistance = n[0] * right(3, 0) + n[1] * right(3, 1) + n[2] * right(3, 2) - 2.0f;
    // Reflection keeps the distance and changes its sign, so the right shoulder stands at about
    // -0.2.
    EXPECT_NEAR(-distance, rightDistance, kTolerance);
    // The right shoulder ends up about 0.4 from the spine in x. Were the plane to pass through the
    // world origin, the distance would be 2.2 and the shoulder would land almost 4 away.
    EXPECT_LT(std::fabs(right(3, 0) - spineAt(3, 0)), 1.0f);
}

TEST_F(MirrorToolTest, VirtualMusclesAreLeftOutAndFollowTheirBodiesAroundTheRun)
{
    // The character is put into a world that is being edited and has an editing pair. The other
    // tests set no world, and only this one counts the follow-up calls.
    world.characters.push_back(&character);
    world.editing = true;
    world.pair = true;
    character.setWorld(&world);
    MirrorJoint& leftMuscle = joint("LeftMuscle", *spine, translation(0.4f, 0, 0));
    MirrorJoint& rightMuscle = joint("RightMuscle", *spine, translation(-0.1f, 0.3f, 0));
    leftMuscle.virtualMuscle = true;
    rightMuscle.virtualMuscle = true;
    // Differs from the right muscle's default of 1, so a property copied between the muscles would
    // be noticed. The two also stand at places that are not mirror images, which makes a reflected
    // transform show.
    leftMuscle.stiffness = 7.0f;
    const QX::Matrix4 rightBefore = nodetest::worldOf(rightMuscle);
    // Drops what building the character wrote, so the counts below cover the run alone.
    creator.journal.clear();

    const std::string output = runAsEngine(MirrorTool::LeftToRight);
    // The muscles pair by name like other joints, but runPass goes on to the next pair before it
    // mirrors or prints them.
    EXPECT_EQ(std::string::npos, output.find("Muscle"));
    expectMatrixNear(rightBefore, nodetest::worldOf(rightMuscle), "right muscle");
    EXPECT_EQ(1.0f, rightMuscle.stiffness);
    // Two updates in each of the two passes.
    EXPECT_EQ(4, std::count(creator.journal.begin(), creator.journal.end(), "RightMuscle follows"));
    // The update reaches an ordinary joint as often as a muscle, so it is not limited to joints
    // flagged as virtual muscles.
    EXPECT_EQ(4, std::count(creator.journal.begin(), creator.journal.end(), "LeftElbow follows"));

    history.undo();
    // Undo runs the same four update commands backwards, and each updates again, so the count goes
    // from 4 to 8.
    EXPECT_EQ(8, std::count(creator.journal.begin(), creator.journal.end(), "RightMuscle follows"));
    character.setWorld(nullptr);
}

} // namespace
