/*
 * Checks how the rig manager lists rig files, builds a character's target nodes from them, aligns
 * those nodes to body parts and writes rig groups back to a character file. A test copies fixtures
 * into a temporary rig folder, then refreshes or initialises the manager, because its list of rig
 * types is a snapshot of that folder. Selecting a type adds a characterization below the fake
 * character's node, and later steps look nodes up there. The fake character also supplies the body
 * parts and the file path, so alignment and saving run without a real character.
 */
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "base/core/persist/FileProject.h"
#include "base/core/errors/IOException.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigCharacter.h"
#include "scene/model/rigs/RigManager.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/model/rigs/TargetRigNode.h"
#include "scene/nodes/tree/TransformNode.h"

#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace nodetest;
using QXData::Characterization;
using QXData::RigManager;
using QXData::RigNode;
using QXData::TargetRigNode;
using QX::Matrix4;
using QX::Vector3;
using Names = std::vector<std::string>;

namespace {

const std::string kRigManagerFixtures = std::string(KESTROVA_TEST_DATA_DIR) + "/rig/";

// A character as the rig manager sees it: a node, named body parts and a
// file.
class FakeCharacter : public QXData::RigCharacter {
public:
    ObjectNode& getCharacterNode() override { return node; }
    // Answers null for an unknown name; the alignment test uses this with "Missing", where the
    // node's transform has to stay the identity.
    ObjectNode* findBodyPart(const std::string& name) override
    {
        auto found = bodyParts.find(name);
        return found == bodyParts.end() ? nullptr : found->second.get();
    }
    std::string getCharacterFilePath() override { return path; }

    // The map owns the part, so the returned reference lasts until the fake character goes or the
    // same name is added again, which replaces the node.
    TransformNode& addBodyPart(const std::string& name, const Matrix4& current)
    {
        auto& part = bodyParts[name];
        part = std::make_unique<TransformNode>();
        part->setName(name);
        part->getCurrentTMRef() = current;
        return *part;
    }
    // Adds an empty characterization, enough to make the character count as having that rig type
    // when rig files are listed for it.
    void addChild(const std::string& name)
    {
        auto child = std::make_unique<Characterization>();
        child->setName(name);
        node.addChild(std::move(child));
    }

    TransformNode node;
    std::map<std::string, std::unique_ptr<TransformNode>> bodyParts;
    std::string path;
};

// Reads a character file's child nodes into a node.
class CharacterFile : public LoadableFromXML {
public:
    // Keeps a reference, so the node must outlive the loader. The tests use a temporary loader for
    // a single load, and the loaded children stay in the node.
    explicit CharacterFile(ObjectNode& node) : node(node) {}
    void loadFromElement(AdvXMLParser::Element& element) override { node.loadFromXMLElement(element); }
    ObjectNode& node;
};

using testsupport::messageOf;

// Keeps the order of the children, so a comparison with a list also checks where a node was
// inserted.
Names childNames(const ObjectNode& node)
{
    Names names;
    for (const ObjectNode* child : node.getChildren())
        names.push_back(const_cast<ObjectNode*>(child)->getName());
    return names;
}

// Follows the set's own iteration order; the test that compares it with the file's nodes therefore
// expects them in file order, not merely present.
Names nodeNames(const UnsortedSet<RigNode*>& nodes)
{
    Names names;
    for (RigNode* node : nodes)
        names.push_back(node->getName());
    return names;
}

// Compares element by element with an absolute tolerance: a difference of 0.00002 in one of the
// sixteen elements is enough to make the matrices unequal, while rounding from a matrix product
// passes.
bool nearlyEqual(const Matrix4& a, const Matrix4& b)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::abs(a(row, column) - b(row, column)) > 1e-5f)
                return false;
    return true;
}

// A temporary installation: the three character locations of a project
// that is current for the test's lifetime.
class RigManagerTest : public ::testing::Test {
protected:
    // The folders must exist before a test copies files into them, and the character is handed to
    // the manager here so that tests can select rig types at once.
    void SetUp() override
    {
        registerOnce();
        for (const char* folder : {"CharacterRigs", "standard", "previous", "work"})
            std::filesystem::create_directories(dir / folder);
        project = std::make_unique<FileProject>();
        // The previous characters' folder is named in other letter case
        // than the folder on disk, as on a system that ignores case.
        project->loadFromString("<Project><Locations>"
                                "<Location name=\"CharacterRigs\" path=\"" + rigs() + "\"/>"
                                "<Location name=\"StandardCharacters\" path=\"" + (dir / "standard/").string() + "\"/>"
                                "<Location name=\"PreviousCharacters\" path=\"" + (dir / "PREVIOUS/").string() + "\"/>"
                                "</Locations></Project>");
        character.node.setName("Hero");
        manager.setCharacter(&character);
    }

    std::string rigs() const { return (dir / "CharacterRigs/").string(); }
    // The copy throws if the target already exists, so a test can add a given name only once. The
    // manager does not see the new file until its list is refreshed.
    void addRig(const std::string& fixture, const std::string& name)
    {
        std::filesystem::copy_file(kRigManagerFixtures + "rigs/" + fixture, rigs() + name);
    }
    // Null both when the character has no child of that name and when the child is of another
    // type, since the cast passes a null pointer through.
    Characterization* characterization(const std::string& name)
    {
        return dynamic_cast<Characterization*>(character.node.getChild(name));
    }

    // Members are destroyed in reverse order: the manager goes before the character it points to,
    // and the temporary folder and the world outlast the project.
    FakeWorld world;
    TempDir dir;
    std::unique_ptr<FileProject> project;
    FakeCharacter character;
    RigManager manager;
};

TEST_F(RigManagerTest, RigTypesAreTheRigFilesInAnyLetterCaseSortedByName)
{
    manager.refreshRigTypes();
    EXPECT_EQ(0, manager.getNumAvailableRigTypes()); // an empty folder

    // Added out of order and with mixed-case extensions. Only the last extension is cut off, so
    // "Arm.old.KPC" becomes "Arm.old"; "notes.txt" has the wrong extension and "kpc" has none,
    // which leaves four types of the six files.
    addRig("arm.kpc", "Zed.Kpc");
    addRig("arm.kpc", "Arm.kpc");
    addRig("arm.kpc", "Arm.old.KPC");
    addRig("standard.kpc", "Standard Character Rig.KPC");
    addRig("arm.kpc", "notes.txt");
    addRig("arm.kpc", "kpc");
    manager.refreshRigTypes();
    EXPECT_EQ(4, manager.getNumAvailableRigTypes());
    const Names expected = {"Arm", "Arm.old", "Standard Character Rig", "Zed"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[static_cast<std::size_t>(i)], manager.getRigTypeNameFromIndex(i));
    // An index on either side of the range 0 to 3 gives an empty name instead of an error.
    EXPECT_EQ("", manager.getRigTypeNameFromIndex(-1));
    EXPECT_EQ("", manager.getRigTypeNameFromIndex(4));
    EXPECT_EQ(1, manager.findRigTypeIndex("Arm.old"));
    // Type names are compared exactly, although the file extension is matched in any letter case.
    EXPECT_EQ(-1, manager.findRigTypeIndex("arm"));

    std::filesystem::remove_all(rigs());
    manager.refreshRigTypes();
    EXPECT_EQ(0, manager.getNumAvailableRigTypes()); // a missing folder
}

TEST_F(RigManagerTest, InitSelectsTheStandardRigAndBuildsItsTargetNodes)
{
    addRig("arm.kpc", "Arm.kpc");
    addRig("standard.kpc", "Standard Character Rig.kpc");
    manager.initRigTypes();
    // "Arm" sorts before "Standard Character Rig", so the standard rig has index 1 and a default
    // of 0 could not pass for it.
    EXPECT_EQ(1, manager.getRigTypeIndex());

    Characterization* rigType = characterization("Standard Character Rig");
    ASSERT_NE(nullptr, rigType);
    // Only the selected type gets a characterization; listing a rig file adds nothing to the
    // character.
    EXPECT_EQ(nullptr, characterization("Arm"));
    // Every node of the file, the root and those at any depth, once, as a
    // direct child.
    const Names nodes = {"Skeleton", "Hips", "Chest", "Head", "LeftHand"};
    EXPECT_EQ(nodes, childNames(*rigType));
    EXPECT_EQ(nodes, nodeNames(manager.getRigNodes()));
    for (ObjectNode* child : rigType->getChildren())
        EXPECT_EQ("TargetRigNode", child->getClassName());

    struct Expected {
        const char* name;
        int mode;
        Vector3 position;
        Vector3 angular;
    };
    const Expected cases[] = {
        {"Hips", RigNode::TranslationAndRotationHold, {1, 2, 3}, {4, 5, 6}},
        {"Chest", RigNode::RotationHold, {0, 0, 0}, {0.25f, 0.5f, 1}},
        {"Head", RigNode::FullHold, {0, 0, 0}, {0, 0, 0}}, // the first of the two
        {"LeftHand", RigNode::TranslationHold, {2, 3, 4}, {0, 0, 0}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        // Looks the node up by its name in the selected rig type; the assertion stops the test
        // before a null node is used below.
        RigNode* node = manager.getRigNode(c.name);
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(c.mode, node->getHoldMode());
        EXPECT_EQ(c.position, node->getPositionStrength());
        EXPECT_EQ(c.angular, node->getAngularStrength());
        EXPECT_EQ("", node->getMetaBodyName()); // the character's own, not the file's
        // The file's transforms are not taken over on selection. Hips stands at (0, 1, 0) in the
        // file, as the alignment test shows, yet its new target node starts at the identity.
        EXPECT_TRUE(nearlyEqual(Matrix4(), node->getCurrentTM()));
    }
    EXPECT_EQ(nullptr, manager.getRigNode("Nobody"));
}

TEST_F(RigManagerTest, SelectingAgainKeepsTheCharactersNodes)
{
    addRig("standard.kpc", "Standard Character Rig.kpc");
    manager.refreshRigTypes();
    manager.setRigTypeByName("Standard Character Rig");
    RigNode* hips = manager.getRigNode("Hips");
    ASSERT_NE(nullptr, hips);
    // Changes two values that the file also sets and removes one node, so the second selection has
    // both something to preserve and something to restore.
    hips->setMetaBodyName("Pelvis");
    hips->setHoldMode(RigNode::NoHold);
    characterization("Standard Character Rig")->removeChild(manager.getRigNode("Head"));

    // Index 0 is already selected, so this also shows that selecting the current type again still
    // fills in missing nodes.
    manager.setRigTypeIndex(0);
    EXPECT_EQ((Names{"Standard Character Rig"}), childNames(character.node));
    // Head moves from fourth place to last: only the missing node is made again, and it is
    // appended behind those that stayed.
    EXPECT_EQ((Names{"Skeleton", "Hips", "Chest", "LeftHand", "Head"}), childNames(*characterization("Standard Character Rig")));
    // The same object, not an equal one: pointers to rig nodes remain valid when the type is
    // selected again.
    EXPECT_EQ(hips, manager.getRigNode("Hips"));
    EXPECT_EQ("Pelvis", hips->getMetaBodyName());
    EXPECT_EQ(RigNode::NoHold, hips->getHoldMode());
}

TEST_F(RigManagerTest, WithoutASelectedRigTypeNothingIsMadeOrRead)
{
    // No rig files: index 0 of an empty list.
    manager.initRigTypes();
    // When the standard rig is not found, the index ends up equal to the number of types, which is
    // 0 for an empty list and 1 once Arm is the only file.
    EXPECT_EQ(0, manager.getRigTypeIndex());
    EXPECT_TRUE(character.node.getChildren().empty());

    // Rig files, none of them the standard rig: the index past the list.
    addRig("arm.kpc", "Arm.kpc");
    manager.initRigTypes();
    EXPECT_EQ(1, manager.getRigTypeIndex());
    EXPECT_TRUE(character.node.getChildren().empty());

    // A name that is no rig type.
    manager.setRigTypeByName("Leg");
    // An unknown name gives -1, unlike the failed default selection above, which gives the list's
    // size. Code that tests for a valid selection has to reject both ends.
    EXPECT_EQ(-1, manager.getRigTypeIndex());
    EXPECT_TRUE(character.node.getChildren().empty());
    EXPECT_TRUE(manager.getRigNodes().empty());
}

TEST_F(RigManagerTest, ARigFileThatCannotBeReadThrowsAndLeavesTheCharacterization)
{
    addRig("short.kpc", "Short.kpc");
    addRig("malformed.kpc", "Malformed.kpc");
    addRig("source.kpc", "Source.kpc");
    addRig("arm.kpc", "Gone.kpc");
    manager.refreshRigTypes();
    // Deleted after the refresh, so the type is still in the list and the failure comes from
    // opening the file, not from looking up the name.
    std::filesystem::remove(rigs() + "Gone.kpc");
    struct Case {
        const char* rigType;
        std::string message;
    };
    const Case cases[] = {
        {"Short", "file too short"},
        {"Gone", "ERROR: Could not open file: " + rigs() + "Gone.kpc for reading."},
        {"Malformed", rigs() + "Malformed.kpc"},
        {"Source", "Unregistered instance: SourceRigNode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rigType);
        const std::string message = messageOf([&] { manager.setRigTypeByName(c.rigType); });
        // Searches for a part of the message, because the reader may put more text around it; on
        // failure the whole message is printed.
        EXPECT_NE(std::string::npos, message.find(c.message)) << message;
        // The characterization is added before the file is read, so it remains on the character
        // after the exception.
        EXPECT_NE(nullptr, characterization(c.rigType));
    }
    EXPECT_THROW(manager.setRigTypeByName("Gone"), IOException);
    EXPECT_THROW(manager.setRigTypeByName("Malformed"), InvalidXMLException);
    // Gone and Malformed were each selected twice, yet there are four children for four types: a
    // failed selection is not added again on the next attempt.
    EXPECT_EQ(4u, character.node.getChildren().size());
}

TEST_F(RigManagerTest, AligningStoresEachNodesOffsetFromItsBodyPart)
{
    addRig("arm.kpc", "Arm.kpc");
    addRig("standard.kpc", "Standard Character Rig.kpc");
    addRig("arm.kpc", "Unused.kpc");
    manager.initRigTypes();
    // Node look-up goes to the selected type, so the standard rig's body parts are named before
    // the switch to Arm below.
    manager.getRigNode("Hips")->setMetaBodyName("Pelvis");
    manager.getRigNode("Chest")->setMetaBodyName("Missing");
    manager.getRigNode("Head")->setMetaBodyName("Skull");
    // A rotation is needed here because translations commute: with them alone, the two orders of
    // the product checked below would give the same matrix.
    const Matrix4 pelvis = rotationZ(0.5f, 0.0f, 0.25f, 0.0f);
    character.addBodyPart("Pelvis", pelvis);
    character.addBodyPart("Skull", translation(0, 2, 0));
    manager.setRigTypeByName("Arm");
    manager.getRigNode("Elbow")->setMetaBodyName("Skull");

    // Covers the characterizations the character has, not just the selected type: Arm is selected
    // now, but the standard rig's nodes are aligned as well.
    manager.alignAllRigTypes();
    // The offset carries the body part onto the file node: offset x body = node.
    Matrix4 hips = characterization("Standard Character Rig")->getChild("Hips")->getCurrentTM();
    EXPECT_TRUE(nearlyEqual(translation(0, 1, 0), hips * pelvis));
    EXPECT_FALSE(nearlyEqual(translation(0, 1, 0), pelvis * hips));
    // Both file nodes named Head (identity transforms) align the one target.
    auto* rigType = characterization("Standard Character Rig");
    // The file node is at the origin and Skull at (0, 2, 0), so the offset is 0 - 2 = -2 along y.
    EXPECT_TRUE(nearlyEqual(translation(0, -2, 0), rigType->getChild("Head")->getCurrentTM()));
    EXPECT_TRUE(nearlyEqual(Matrix4(), rigType->getChild("Chest")->getCurrentTM())); // no such body part
    EXPECT_TRUE(nearlyEqual(Matrix4(), rigType->getChild("LeftHand")->getCurrentTM())); // no body part named
    EXPECT_TRUE(nearlyEqual(translation(0, -2, 0), characterization("Arm")->getChild("Elbow")->getCurrentTM()));
    // Aligning creates no characterization for a type the character never had selected.
    EXPECT_EQ(nullptr, characterization("Unused"));

    // A rig file that went away ends the alignment with its error.
    std::filesystem::remove(rigs() + "Arm.kpc");
    // Alignment reads the rig files anew on each call, so a file deleted after its type was
    // selected still makes it fail.
    EXPECT_THROW(manager.alignAllRigTypes(), IOException);
}

TEST_F(RigManagerTest, ListsOfRigTypesAndGroups)
{
    addRig("arm.kpc", "Arm.kpc");
    addRig("arm.kpc", "Leg.kpc");
    addRig("standard.kpc", "Standard Character Rig.kpc");
    FakeCharacter first;
    first.addChild("Arm");
    first.addChild("Leg");
    FakeCharacter second;
    second.addChild("Leg");
    second.addChild("Standard Character Rig");
    FakeCharacter neither;
    struct Case {
        FakeCharacter* a;
        FakeCharacter* b;
        Names expected;
    };
    // A null character sets no limit, and two characters leave the types they share: {Arm, Leg}
    // and {Leg, Standard Character Rig} give Leg. When nothing is shared the list holds the single
    // entry "n/a" instead of being empty.
    const Case cases[] = {
        {nullptr, nullptr, {"Arm", "Leg", "Standard Character Rig"}},
        {&first, nullptr, {"Arm", "Leg"}},
        {nullptr, &second, {"Leg", "Standard Character Rig"}},
        {&first, &second, {"Leg"}},
        {&first, &neither, {"n/a"}},
    };
    // Starts with a leftover entry to show that each listing replaces the contents rather than
    // appending to them.
    Names names = {"stale"};
    for (const Case& c : cases) {
        manager.listRigFiles(names, c.a, c.b);
        EXPECT_EQ(c.expected, names);
    }
    EXPECT_EQ(0, manager.getNumAvailableRigTypes()); // the listing leaves the selection's list alone

    CharacterFile(character.node).load(kRigManagerFixtures + "hero.kpc");
    manager.refreshRigTypes();
    // The "n/a" entry from the rig type list passes through as the only group, so the two lists
    // can be chained without a special case.
    RigManager::getRigGroupNames(names, "n/a", &character);
    EXPECT_EQ((Names{"n/a"}), names);
    // The loaded character has no Leg characterization, so only the standard group is offered; a
    // null character gets the same answer.
    RigManager::getRigGroupNames(names, "Leg", &character);
    EXPECT_EQ((Names{"Standard Motion Transfer"}), names);
    RigManager::getRigGroupNames(names, "Arm", nullptr);
    EXPECT_EQ((Names{"Standard Motion Transfer"}), names);
    RigManager::getRigGroupNames(names, "Arm", &character);
    EXPECT_EQ((Names{"Standard Motion Transfer", "Loose", "Stiff"}), names);

    Characterization* arm = characterization("Arm");
    // The standard group stands for the rig type's own characterization, while other groups are
    // characterizations among its children.
    EXPECT_EQ(arm, manager.findRigCharacterization("Arm", "Standard Motion Transfer"));
    EXPECT_EQ(arm->getChild("Loose"), manager.findRigCharacterization("Arm", "Loose"));
    EXPECT_EQ(nullptr, manager.findRigCharacterization("Arm", "Shoulder")); // a rig node, not a group
    // Leg is a rig file on disk, but the look-up searches the character, which has no
    // characterization for it.
    EXPECT_EQ(nullptr, manager.findRigCharacterization("Leg", "Standard Motion Transfer"));
    EXPECT_EQ(nullptr, manager.findRigCharacterization("Hero", "Standard Motion Transfer"));
    EXPECT_EQ(arm, manager.getCharacterizationForRigType("Arm"));
}

TEST_F(RigManagerTest, SavingARigGroupRewritesItInTheCharacterFile)
{
    addRig("arm.kpc", "Arm.kpc");
    // Works on a copy, since saving rewrites the file in place and the fixture must stay as it is.
    const std::string path = (dir / "work" / "hero.kpc").string();
    std::filesystem::copy_file(kRigManagerFixtures + "hero.kpc", path);
    CharacterFile(character.node).load(path);
    character.path = path;
    manager.refreshRigTypes();
    ASSERT_TRUE(manager.canSaveRigGroups());

    // The cast to a reference throws if the child is not a rig node, so the edits below cannot be
    // made on a wrong type.
    auto& shoulder = dynamic_cast<RigNode&>(*manager.findRigCharacterization("Arm", "Loose")->getChild("Shoulder"));
    shoulder.setHoldMode(RigNode::TranslationHold);
    shoulder.setIgnoreRigNodePosition(true);
    shoulder.setMetaBodyName("UpperArm");
    shoulder.setPositionStrength(Vector3(0.5f, 0.5f, 0.5f));

    const std::string original = TempDir::readFile(path);
    // None of these names a group that can be saved: the standard group, an empty name, an unknown
    // one and a rig node. The file must stay identical byte for byte, although the edits above are
    // already waiting in memory.
    for (const char* group : {"Standard Motion Transfer", "", "Nobody", "Shoulder"}) {
        manager.saveRigGroups("Arm", group);
        EXPECT_EQ(original, TempDir::readFile(path)) << group;
    }
    // A missing rig type is ignored in the same way, even when the group name exists under another
    // type.
    manager.saveRigGroups("", "Loose");
    manager.saveRigGroups("Leg", "Loose");
    EXPECT_EQ(original, TempDir::readFile(path));

    const std::string expected = TempDir::readFile(kRigManagerFixtures + "hero-saved.kpc");
    manager.saveRigGroups("Arm", "Loose");
    // Compares the whole file, so content outside the saved group and the layout of the text count
    // too.
    EXPECT_EQ(expected, TempDir::readFile(path));
    manager.saveRigGroups("Arm", "Loose"); // still one element of that name, at the end
    EXPECT_EQ(expected, TempDir::readFile(path));
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "work"))
        left.push_back(entry.path().filename());
    EXPECT_EQ((std::vector<std::filesystem::path>{"hero.kpc"}), left); // no temporary file stays
}

TEST_F(RigManagerTest, OnlyCharacterFilesOutsideTheSystemFoldersAreRewritten)
{
    addRig("arm.kpc", "Arm.kpc");
    std::filesystem::create_directories(dir / "previous");
    struct Case {
        std::string file;
        bool allowed;
    };
    const Case cases[] = {
        {"work/hero.kpc", true},
        {"work/hero.KPC", true},
        {"work/hero.xml", false},
        {"work/hero.kpc.bak", false},
        {"standard/hero.kpc", false},
        {"previous/hero.kpc", false}, // the location names the folder in capitals
        {"CharacterRigs/hero.kpc", false},
    };
    // Each case has its own character and manager, so nothing loaded for one path carries over to
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (dir / c.file).string();
        std::filesystem::copy_file(kRigManagerFixtures + "hero.kpc", path);
        FakeCharacter owner;
        CharacterFile(owner.node).load(path);
        owner.path = path;
        RigManager rigs;
        rigs.setCharacter(&owner);
        rigs.refreshRigTypes();
        EXPECT_EQ(c.allowed, rigs.canSaveRigGroups());
        rigs.saveRigGroups("Arm", "Stiff");
        // Stiff is saved without any edit, yet rewriting it still changes the file's bytes, so a
        // difference from the fixture is enough to show that a write took place.
        EXPECT_EQ(c.allowed, TempDir::readFile(path) != TempDir::readFile(kRigManagerFixtures + "hero.kpc"));
    }
    FakeCharacter unsaved;
    RigManager rigs;
    EXPECT_FALSE(rigs.canSaveRigGroups()); // no character
    rigs.setCharacter(&unsaved);
    EXPECT_FALSE(rigs.canSaveRigGroups()); // no file
    // Extension and folder would both be accepted here; the answer is false because the file does
    // not exist.
    unsaved.path = (dir / "work" / "missing.kpc").string();
    EXPECT_FALSE(rigs.canSaveRigGroups());
}

TEST_F(RigManagerTest, RigTypeNameAndRigNodesForScriptsAndTheGrid)
{
    addRig("arm.kpc", "Arm.kpc");
    addRig("standard.kpc", "Standard Character Rig.kpc");
    manager.refreshRigTypes();
    ExprParser::ValuePtr rigTypeName = manager.getSymbol("rigTypeName");
    ASSERT_NE(nullptr, rigTypeName.getType());
    // The property offers the available rig types as its choices, in list order, so choice 1 is
    // the standard rig.
    EXPECT_EQ(2, rigTypeName.getType()->getChoiceCount(rigTypeName));
    std::string choice;
    EXPECT_EQ("Standard Character Rig", rigTypeName.getType()->getChoiceName(choice, rigTypeName, 1));
    // Assigning the choice number acts like selecting by index: the characterization appears on
    // the character as well as the index changing.
    rigTypeName.getType()->assign(rigTypeName, ExprParser::ValuePtr(1));
    EXPECT_EQ(1, manager.getRigTypeIndex());
    EXPECT_EQ(1, rigTypeName.getType()->getInt(rigTypeName));
    EXPECT_NE(nullptr, characterization("Standard Character Rig"));

    // The grid's walk refreshes the list first.
    manager.clearRigNodeList();
    PropertyIterator walk = manager.getChildIterator(XMLNames::getToken("RigNodes"));
    EXPECT_TRUE(walk.isSequence());
    struct Collect : PropertyIterator::CallBack {
        // Returns true after each element, and the walk goes on to visit all five nodes in file
        // order.
        bool operator()(const PropertyIterator& element) override
        {
            names.push_back(element.getPropertySource()->getName());
            return true;
        }
        Names names;
    } collect;
    walk.forEach(collect);
    EXPECT_EQ((Names{"Skeleton", "Hips", "Chest", "Head", "LeftHand"}), collect.names);
    // Only the plural token leads to the sequence; the token of a single node gives a null
    // iterator.
    EXPECT_TRUE(manager.getChildIterator(XMLNames::getToken("RigNode")).isNull());
}

} // namespace
