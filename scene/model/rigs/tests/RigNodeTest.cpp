/*
 * Checks how rig nodes are read from XML, saved, changed by setters and scripts, copied and drawn,
 * and when their strengths appear as properties. The tests fill a node tree from text, from
 * fixture files or by hand, then compare getters, property iterators or the exact saved text. A
 * counting client plays the rig's user: it records the changes it is told of and can forbid
 * editing, which separates setters, reading and script writes from one another. The fixture runs
 * the registration before each test and gives each its own fake world.
 */
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigFileReader.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/model/rigs/RigNodeUpdateClient.h"
#include "scene/model/rigs/RigRoot.h"
#include "scene/model/rigs/SourceRigNode.h"
#include "scene/model/rigs/TargetRigNode.h"
#include "scene/nodes/tree/Geometry.h"

#include "tests/support/ChildLimits.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace nodetest;
using QXData::Characterization;
using QXData::RigNode;
using QXData::RigRoot;
using QXData::SourceRigNode;
using QXData::TargetRigNode;
using QX::Vector3;

namespace {

// Ends in a slash, so tests append a relative file name directly.
const std::string kRigNodeFixtures = std::string(KESTROVA_TEST_DATA_DIR) + "/rig/";

// A rig user that counts the changes it hears of.
class CountingClient : public QXData::RigNodeUpdateClient {
public:
    // Adds one per call, so the tests can compare exact totals and notice a doubled notification
    // as well as a missing one.
    void rigNodeChanged() override { ++changes; }
    // Tests flip the field behind this answer while the client stays attached, so the node has to
    // ask again at each use rather than remember the first answer.
    bool isRigEditable() override { return editable; }
    int changes = 0;
    bool editable = true;
};

// Goes through the value's own type, as a script would, with a local string for the type to work
// in. The result is returned by value, so it does not depend on that local.
std::string readText(ExprParser::ValuePtr handle)
{
    std::string text;
    return handle.getType()->getString(text, handle);
}

// Looks the symbol up afresh and lets its type do the assignment, so the write passes through the
// node's own rules (name lookup, editability, read-only values) instead of a C++ setter.
void writeText(SymbolSource& source, const std::string& name, const std::string& text)
{
    ExprParser::ValuePtr handle = source.getSymbol(name);
    handle.getType()->assign(handle, ExprParser::ValuePtr(text.c_str()));
}

// Reads the first child node of a scene element given as text.
std::unique_ptr<TestRoot> loadScene(const std::string& childNodes)
{
    auto root = std::make_unique<TestRoot>();
    // The document is a temporary that only fills the tree; the nodes it reads stay with the root
    // that the caller receives.
    NodeDocument(*root).loadFromString("<Scene name=\"World\"><ChildNodes>" + childNodes + "</ChildNodes></Scene>");
    return root;
}

RigNode& firstRigNode(ObjectNode& root)
{
    // Both steps throw on a wrong tree: at(0) when there is no child, the reference cast
    // (std::bad_cast) when the child is no rig node. A test therefore stops here instead of going
    // on with a null pointer.
    return dynamic_cast<RigNode&>(*root.getChildren().at(0));
}

float componentOf(const PropertyIterator& iterator, int token)
{
    ExprParser::ValuePtr value = iterator.getValue(token);
    return static_cast<float>(value.getType()->getReal(value));
}

// GoogleTest builds a new fixture object for each test, so the fake renderer's count of made
// objects starts anew each time, while registerOnce is called before every test and has to bear
// the repetition.
class RigNodeTest : public ::testing::Test {
protected:
    void SetUp() override { registerOnce(); }
    FakeWorld world;
};

TEST_F(RigNodeTest, CharacterizationFixtureRoundTripsByteForByte)
{
    const std::string text = TempDir::readFile(kRigNodeFixtures + "characterization.xml");
    ASSERT_FALSE(text.empty());
    TestRoot root;
    NodeDocument document(root);
    document.loadFromString(text);
    // Compares the whole text, so attribute order, indentation and number format count as much as
    // the values. A change to the writer that alters any of them needs a matching change of the
    // fixture.
    EXPECT_EQ(text, document.render());

    auto* rigType = dynamic_cast<Characterization*>(root.getChild("Standard Character Rig"));
    ASSERT_NE(nullptr, rigType);
    struct Expected {
        const char* name;
        int mode;
        const char* modeName;
        const char* metaBody;
    };
    // One joint for each of the seven hold modes, checked both as a number and as a name, so that
    // a shifted enum or name table shows up. RightHand has the empty meta body name.
    const Expected cases[] = {
        {"Hips", RigNode::NoHold, "NoHold", "Pelvis"},
        {"Chest", RigNode::TranslationHold, "TranslationHold", "Torso"},
        {"Head", RigNode::RotationHold, "RotationHold", "Skull"},
        {"LeftHand", RigNode::TranslationAndRotationHold, "TranslationAndRotationHold", "Left Hand"},
        {"RightHand", RigNode::FullHold, "FullHold", ""},
        {"LeftFoot", RigNode::FullTranslationHold, "FullTranslationHold", "Left Foot"},
        {"RightFoot", RigNode::FullRotationHold, "FullRotationHold", "Right Foot"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        auto* node = dynamic_cast<TargetRigNode*>(rigType->getChild(c.name));
        ASSERT_NE(nullptr, node);
        EXPECT_EQ(c.mode, node->getHoldMode());
        EXPECT_EQ(c.modeName, node->getHoldModeName());
        EXPECT_EQ(c.metaBody, node->getMetaBodyName());
    }
    auto* chest = dynamic_cast<RigNode*>(rigType->getChild("Chest"));
    EXPECT_EQ(Vector3(1, 2, 3), chest->getPositionStrength());
    EXPECT_FLOAT_EQ(0.5f, chest->getCurrentTM()(3, 1));
    auto* head = dynamic_cast<RigNode*>(rigType->getChild("Head"));
    EXPECT_TRUE(head->getIgnoreRigNodePosition());
    EXPECT_EQ(Vector3(0.25f, 0.5f, 1), head->getAngularStrength());
    EXPECT_FALSE(chest->getIgnoreRigNodePosition());

    // The class name tells a plain rig node from the target nodes above, which a cast to RigNode
    // alone would not, since that cast accepts both.
    ObjectNode* spare = rigType->getChild("Spare");
    EXPECT_EQ("RigNode", spare->getClassName());
    // A characterization may sit inside another. Its children are looked up within it, so this
    // Hips is a different node from the outer one: FullHold here, NoHold there.
    auto* group = dynamic_cast<Characterization*>(rigType->getChild("Tweaked"));
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(RigNode::FullHold, dynamic_cast<RigNode&>(*group->getChild("Hips")).getHoldMode());
}

TEST_F(RigNodeTest, ReaderRules)
{
    struct Case {
        const char* element;
        int mode;
        Vector3 position;
        bool ignore;
    };
    // In the last row x has both forms: the bits 40000000 are the single-precision float 2, so the
    // text 9 is ignored. y has text only and gives 1.5, and z has neither and gives 0, hence {2,
    // 1.5, 0}.
    const Case cases[] = {
        // Names match exactly; anything else is NoHold.
        {"<RigNode holdMode=\"translationhold\"/>", RigNode::NoHold, {0, 0, 0}, false},
        {"<RigNode holdMode=\"Bogus\"/>", RigNode::NoHold, {0, 0, 0}, false},
        {"<RigNode/>", RigNode::NoHold, {0, 0, 0}, false},
        {"<RigNode holdMode=\"FullRotationHold\"/>", RigNode::FullRotationHold, {0, 0, 0}, false},
        // Only the exact text "true" sets the flag.
        {"<RigNode ignoreRigNodePostion=\"TRUE\"/>", RigNode::NoHold, {0, 0, 0}, false},
        {"<RigNode ignoreRigNodePostion=\"true\"/>", RigNode::NoHold, {0, 0, 0}, true},
        // The bit pattern wins over the text; a missing component is 0.
        {"<RigNode><PositionStrength bx=\"40000000\" x=\"9\" y=\"1.5\"/></RigNode>", RigNode::NoHold, {2, 1.5f, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        std::unique_ptr<TestRoot> root = loadScene(c.element);
        RigNode& node = firstRigNode(*root);
        EXPECT_EQ(c.mode, node.getHoldMode());
        EXPECT_EQ(c.position, node.getPositionStrength());
        // No case sets the angular strength or the meta body, so these two checks hold for every
        // row: reading one attribute or child element must leave the other values at their
        // defaults.
        EXPECT_EQ(Vector3(0, 0, 0), node.getAngularStrength());
        EXPECT_EQ(c.ignore, node.getIgnoreRigNodePosition());
        EXPECT_EQ("", node.getMetaBodyName());
    }
}

// A kind is accepted when its element name can be turned into a node while a scene's children are
// read. The two refused kinds are still usable from C++, as the tests below construct and save
// them; only reading them as child elements throws.
TEST_F(RigNodeTest, OnlyRigNodesTargetsAndCharacterizationsAreNodeKinds)
{
    for (const char* kind : {"RigNode", "TargetRigNode", "Characterization"}) {
        std::unique_ptr<TestRoot> root = loadScene(std::string("<") + kind + " name=\"n\"/>");
        EXPECT_EQ(kind, root->getChild("n")->getClassName());
    }
    for (const char* kind : {"SourceRigNode", "RigRoot"})
        EXPECT_THROW(loadScene(std::string("<") + kind + "/>"), UnregisteredTypeException) << kind;
}

TEST_F(RigNodeTest, SavedFormOfEachClass)
{
    TestRoot root;
    auto source = std::make_unique<SourceRigNode>();
    source->setName("src");
    source->setHoldMode(RigNode::TranslationHold);
    // Ownership moves to the root here and the local pointer becomes null, so the name and hold
    // mode have to be set before this call.
    root.addChild(std::move(source));
    auto characterization = std::make_unique<Characterization>();
    characterization->setName("Arm");
    root.addChild(std::move(characterization));
    // Each component is written twice, first as eight hex digits of its bits and then as readable
    // text, so zero gives 00000000 and 0.0. The reader prefers the bits, which keeps a value exact
    // through saving and loading.
    const std::string zeros = "bx=\"00000000\" x=\"0.0\" by=\"00000000\" y=\"0.0\" bz=\"00000000\" z=\"0.0\"";
    // Pins which class writes what: the source node has a hold mode and both strengths but no
    // metaBody attribute, and the characterization has neither mode nor strengths. The flag is
    // spelled ignoreRigNodePostion here and in the reader's cases; both sides must keep the same
    // spelling or the flag is lost on reading back.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<Scene name=\"World\" visible=\"true\">\n"
              "\t<ChildNodes>\n"
              "\t\t<SourceRigNode name=\"src\" visible=\"true\" addToFrameBuffer=\"false\" holdMode=\"TranslationHold\" "
              "ignoreRigNodePostion=\"false\">\n"
              "\t\t\t<PositionStrength " + zeros + "/>\n"
              "\t\t\t<AngularStrength " + zeros + "/>\n"
              "\t\t</SourceRigNode>\n"
              "\t\t<Characterization name=\"Arm\" visible=\"true\" addToFrameBuffer=\"false\"/>\n"
              "\t</ChildNodes>\n"
              "</Scene>",
              NodeDocument(root).render());
}

TEST_F(RigNodeTest, RigRootReadsTheFileRootAndSavesAsSkeleton)
{
    RigRoot root;
    // The file's root element is read into this object itself, not added as a child, so its name
    // lands on the root and Shoulder is a direct child.
    QXData::RigFileReader(root).load(kRigNodeFixtures + "rigs/arm.kpc");
    EXPECT_EQ("Arm", root.getName());
    auto* shoulder = dynamic_cast<TargetRigNode*>(root.getChild("Shoulder"));
    ASSERT_NE(nullptr, shoulder);
    EXPECT_EQ(RigNode::FullRotationHold, shoulder->getHoldMode());
    // Elbow hangs below Shoulder, which shows that rig nodes nest and that the modes of parent and
    // child are read independently.
    EXPECT_EQ(RigNode::RotationHold, dynamic_cast<RigNode&>(*shoulder->getChild("Elbow")).getHoldMode());

    RigRoot skeleton;
    skeleton.setName("Arm");
    skeleton.setMetaBodyName("Torso");
    AdvXMLParser::Document document("Rig");
    // The call adds an element under the one it is given and returns the new element, which is why
    // the saved text below has Skeleton inside Rig.
    EXPECT_EQ("Skeleton", skeleton.saveToXMLElement(document.getRootElement()).getName());
    std::string text;
    // Compact output has no line breaks or tabs, so the expected text is one run. The formatter
    // writes into the string declared above, which is compared once the write is done.
    XMLFormatter formatter(text, "", XMLFormatter::COMPACT);
    document.getRootElement().write(formatter);
    const std::string zeros = "bx=\"00000000\" x=\"0.0\" by=\"00000000\" y=\"0.0\" bz=\"00000000\" z=\"0.0\"";
    EXPECT_EQ("<Rig><Skeleton name=\"Arm\" visible=\"true\" addToFrameBuffer=\"false\" holdMode=\"NoHold\" "
              "ignoreRigNodePostion=\"false\" metaBody=\"Torso\"><PositionStrength " + zeros +
                  "/><AngularStrength " + zeros + "/></Skeleton></Rig>",
              text);
    // Saving as Skeleton does not change the type: the first type token is still RigNode, whereas
    // a target node answers with its own name.
    EXPECT_EQ(XMLNames::getToken("RigNode"), skeleton.getTypeToken(0));
}

TEST_F(RigNodeTest, SettersTellTheClientAndReadsDoNot)
{
    CountingClient client;
    TargetRigNode node;
    node.setUpdateClient(&client);
    node.setHoldMode(RigNode::FullHold);
    node.setPositionStrength(Vector3(1, 1, 1));
    node.setAngularStrength(Vector3(2, 2, 2));
    node.setMetaBodyName("Pelvis");
    // Four setters, each called once, give exactly four notifications.
    EXPECT_EQ(4, client.changes);

    // Reading stores the values without telling the client.
    std::unique_ptr<AdvXMLParser::Document> document =
        AdvXMLParser::Parser().parse(std::string("<TargetRigNode holdMode=\"RotationHold\" metaBody=\"Skull\"/>"));
    // Reads straight from the element with the client still attached. The total stays at 4
    // although mode and meta body both change, so a client that needs to react to a load must
    // learn of it some other way.
    node.loadFromXMLElement(document->getRootElement());
    EXPECT_EQ(4, client.changes);
    EXPECT_EQ(RigNode::RotationHold, node.getHoldMode());
    EXPECT_EQ("Skull", node.getMetaBodyName());
}

// Walks a node through three states: without a client, with one that forbids editing and with one
// that allows it. The order matters, because each check relies on the mode and the count the
// previous step left.
TEST_F(RigNodeTest, ScriptModeHonoursTheClientAndMetaBodyIsReadOnly)
{
    TargetRigNode node;
    node.setMetaBodyName("Pelvis");
    EXPECT_EQ("NoHold", readText(node.getSymbol("mode")));
    EXPECT_EQ("Pelvis", readText(node.getSymbol("metaBody")));

    writeText(node, "mode", "FullHold"); // no client: always applies
    EXPECT_EQ(RigNode::FullHold, node.getHoldMode());
    writeText(node, "mode", "fullhold"); // not a name: NoHold
    EXPECT_EQ(RigNode::NoHold, node.getHoldMode());

    CountingClient client;
    node.setUpdateClient(&client);
    client.editable = false;
    writeText(node, "mode", "RotationHold");
    // The refused write leaves the mode at the NoHold set just before and sends no notification,
    // so the node asks the client before it stores anything.
    EXPECT_EQ(RigNode::NoHold, node.getHoldMode());
    EXPECT_EQ(0, client.changes);
    client.editable = true;
    writeText(node, "mode", "RotationHold");
    EXPECT_EQ("RotationHold", readText(node.getSymbol("mode")));
    // One accepted script write notifies once, like the setter.
    EXPECT_EQ(1, client.changes);

    // Editing is allowed at this point, so it is the symbol itself that drops the write: name and
    // count both stay as they were.
    writeText(node, "metaBody", "Skull");
    EXPECT_EQ("Pelvis", node.getMetaBodyName());
    EXPECT_EQ(1, client.changes);

    // Source nodes find the names through "RigNode".
    SourceRigNode source;
    writeText(source, "mode", "TranslationHold");
    EXPECT_EQ("TranslationHold", readText(source.getSymbol("mode")));
}

TEST_F(RigNodeTest, StrengthsShowForTheHoldModesThatUseThem)
{
    const int position = XMLNames::getToken("PositionStrength");
    const int angular = XMLNames::getToken("AngularStrength");
    struct Case {
        int mode;
        bool showsPosition;
        bool showsAngular;
    };
    // The partial holds show the strength of what they hold: translation the position strength,
    // rotation the angular one, the combined mode both. NoHold and the three Full modes show
    // neither.
    const Case cases[] = {
        {RigNode::NoHold, false, false},          {RigNode::TranslationHold, true, false},
        {RigNode::RotationHold, false, true},     {RigNode::TranslationAndRotationHold, true, true},
        {RigNode::FullHold, false, false},        {RigNode::FullTranslationHold, false, false},
        {RigNode::FullRotationHold, false, false},
    };
    CountingClient client;
    TargetRigNode node;
    node.setPositionStrength(Vector3(1, 2, 3));
    node.setAngularStrength(Vector3(4, 5, 6));
    node.setUpdateClient(&client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        node.setHoldMode(c.mode);
        // The iterators are fetched after the mode is set and again for every row, because what is
        // shown depends on the mode at the time of the call. A null iterator means the property is
        // hidden.
        const PropertyIterator shownPosition = node.getChildIterator(position);
        const PropertyIterator shownAngular = node.getChildIterator(angular);
        EXPECT_EQ(c.showsPosition, !shownPosition.isNull());
        EXPECT_EQ(c.showsAngular, !shownAngular.isNull());
        // Guarded because a hidden strength gives a null iterator with no value to read. Shown,
        // the y of (1, 2, 3) is 2, and below the z of (4, 5, 6) is 6.
        if (c.showsPosition) {
            EXPECT_FLOAT_EQ(2.0f, componentOf(shownPosition, PropertyTokens::kY));
        }
        if (c.showsAngular) {
            EXPECT_FLOAT_EQ(6.0f, componentOf(shownAngular, PropertyTokens::kZ));
        }
    }
    // A rig that may not be edited, or no rig user at all, shows neither.
    client.editable = false;
    EXPECT_TRUE(node.getChildIterator(position).isNull());
    node.setUpdateClient(nullptr);
    EXPECT_TRUE(node.getChildIterator(angular).isNull());
    // Other names are the transform node's.
    EXPECT_FALSE(node.getChildIterator(PropertyTokens::kTransformMatrix).isNull());
    EXPECT_EQ(XMLNames::getToken("TargetRigNode"), node.getTypeToken(0));
}

TEST_F(RigNodeTest, ACopyKeepsTheRecordButNotTheClient)
{
    CountingClient client;
    TargetRigNode node;
    node.setName("Hips");
    // Every value set here differs from its default (NoHold, zero vectors, empty name, false), so
    // a field left out of the copy cannot pass by accident. A new field in the record needs a line
    // here and a check below.
    node.setHoldMode(RigNode::TranslationAndRotationHold);
    node.setPositionStrength(Vector3(1, 2, 3));
    node.setAngularStrength(Vector3(4, 5, 6));
    node.setMetaBodyName("Pelvis");
    node.setIgnoreRigNodePosition(true);
    node.setUpdateClient(&client);
    std::unique_ptr<ObjectNode> cloned = node.clone();
    // clone answers with the base type; the cast proves that the copy is still a target node and
    // not a plain one.
    auto* copy = dynamic_cast<TargetRigNode*>(cloned.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("Hips", copy->getName());
    EXPECT_EQ(RigNode::TranslationAndRotationHold, copy->getHoldMode());
    EXPECT_EQ(Vector3(1, 2, 3), copy->getPositionStrength());
    EXPECT_EQ(Vector3(4, 5, 6), copy->getAngularStrength());
    EXPECT_EQ("Pelvis", copy->getMetaBodyName());
    EXPECT_TRUE(copy->getIgnoreRigNodePosition());
    // The copy starts without a client, so changing it does not notify the rig that uses the
    // original until someone attaches one.
    EXPECT_EQ(nullptr, copy->getUpdateClient());
}

TEST_F(RigNodeTest, RigNodesDrawTheSharedGeometryWithTheRigFlag)
{
    SourceRigNode source;
    TargetRigNode target;
    RigNode plain;
    Characterization characterization;
    for (RigNode* node : std::vector<RigNode*>{&source, &target, &plain}) {
        // createRenderObject hands over a raw pointer that the caller must delete, hence the
        // unique_ptr.
        std::unique_ptr<Renderable> object(node->createRenderObject(&world.handle));
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(RigNode::kRenderFlag, static_cast<FakeRenderObject&>(*object).flags);
    }
    EXPECT_EQ(3, world.renderer.made);
    EXPECT_EQ(Geometry::RPRO, RigNode::getSharedGeometry().getKind());
    // A characterization only groups nodes: it gives null, and the renderer's count stays at 3, so
    // no object was made and thrown away.
    EXPECT_EQ(nullptr, characterization.createRenderObject(&world.handle));
    EXPECT_EQ(3, world.renderer.made);

    // Each kind tags the geometry it is drawn from.
    struct Case {
        RigNode* node;
        const char* tag;
    };
    for (const Case& c : {Case{&source, "rigNodeSource"}, Case{&target, "rigNodeTarget"}, Case{&plain, "untouched"}}) {
        // A new geometry for each pass, preset to a marker, so that no tag is left from the node
        // before. The plain rig node writes no tag and the marker survives.
        Geometry geometry(Geometry::File);
        geometry.setFileName("untouched");
        c.node->tagRenderGeometry(geometry);
        EXPECT_EQ(c.tag, geometry.getFileName());
    }
}

// A rig of many siblings reads and frees in little memory and time; each
// child used to be looked up among all its siblings when the tree went.
TEST_F(RigNodeTest, ARigOfTwentyThousandSiblingsReadsAndFreesQuickly)
{
    if (!ChildLimits::Available())
        GTEST_SKIP() << "no address-space limit under the sanitizers";
    constexpr int kSiblingCount = 20000;
    std::string text = "<Character name=\"Wide\"><ChildNodes>";
    for (int i = 0; i < kSiblingCount; ++i)
        text += "<RigNode name=\"n" + std::to_string(i) + "\"/>";
    text += "</ChildNodes></Character>";
    // The limit of 100 << 20 is 104857600 bytes. Reading, counting and freeing all happen inside
    // the function that runs under it, and its return value, 0 when all siblings arrived, comes
    // back as the result.
    const int result = ChildLimits::Run(std::size_t{100} << 20, 5, [&] {
        auto root = std::make_unique<RigRoot>();
        QXData::RigFileReader(*root).loadFromString(text.c_str(), nullptr, text.size());
        const bool all = root->getChildren().size() == static_cast<std::size_t>(kSiblingCount);
        // Frees the tree explicitly while the limits still apply; the count has to be taken before
        // this.
        root.reset();
        return all ? 0 : 1;
    });
    EXPECT_EQ(0, result);
}

} // namespace
