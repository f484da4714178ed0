/*
 * Loads bodies from XML elements or builds them in code, then checks how a body names, links,
 * copies, releases and saves its parts. The helpers at the top do the shared work: one loads a
 * body, one lists a map's keys in order, and one checks that the parts point back to their body.
 * Collision models and fluid objects sit in maps keyed by a name ending in a number, and much of
 * the checking concerns how that number is chosen on adding, renaming and reading. Two small
 * structs supply a full body on a joint and a branching joint tree for the copy, reset and walk
 * tests.
 */
#include "scene/nodes/bodies/MetaBodyData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PropertyIterator.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/tests/BodyFixtures.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using AdvXMLParser::Document;
using QXData::CharacterData;
using QXData::CollisionModelData;
using QXData::FluidObjectData;
using QXData::GraphicData;
using QXData::InertialBodyData;
using QXData::MetaBodyData;
using nodetest::TestStoredJoint;

namespace {

class MetaBodyDataTest : public ::testing::Test {
protected:
    // Runs before every test of the fixture in the same process, so the routine it calls has to
    // bear being called repeatedly.
    void SetUp() override { nodetest::registerOnce(); }
};

// Returns the map's keys, not the names the parts hold, in the order the map iterates. The
// expected lists rely on that order being by character code, where capitals come before small
// letters: "Heel01" stands before "col01".
std::vector<std::string> keysOf(const auto& map)
{
    std::vector<std::string> keys;
    for (const auto& [name, part] : map)
        keys.push_back(name);
    return keys;
}

// The flag has to be set before the load, because loading is when the default collision model is
// made or left out. The cast lets callers pass a const element to a loader that takes a mutable
// one.
std::unique_ptr<MetaBodyData> loadBody(const AdvXMLParser::Element& element, bool createDefault = true)
{
    auto body = std::make_unique<MetaBodyData>();
    body->setCreateDefaultCollisionModel(createDefault);
    body->loadFromXMLElement(const_cast<AdvXMLParser::Element&>(element));
    return body;
}

// Makes a part that carries the name exactly as given. The number is added when a body takes the
// part, so a part named "col" here ends up as "col01" in an empty body.
template <typename T>
std::unique_ptr<T> named(const std::string& name)
{
    auto part = std::make_unique<T>();
    part->setName(name);
    return part;
}

// Every part of the body is one of its child nodes and knows it as owner.
void expectPartsLinked(MetaBodyData& body)
{
    // The key and the part's own name are stored separately, so a rename that changed just one of
    // them would show up here.
    for (const auto& [name, model] : body.getCollisionModels()) {
        EXPECT_EQ(name, model->getName());
        EXPECT_EQ(&body, model->getOwnerBody());
        EXPECT_EQ(&body, model->getParent());
    }
    for (const auto& [name, object] : body.getFluidObjects()) {
        EXPECT_EQ(name, object->getName());
        EXPECT_EQ(&body, object->getOwnerBody());
        EXPECT_EQ(&body, object->getParent());
    }
    // Graphics are checked for their parent alone, by index, as they are not kept in a map by
    // name.
    for (int i = 0; i < body.getNumGraphics(); ++i)
        EXPECT_EQ(&body, body.getGraphic(i)->getParent());
    // The inertial body is optional and is checked through its owner link, not its parent: it is
    // not counted among the body's child nodes.
    if (body.getInertialBody()) {
        EXPECT_EQ(&body, body.getInertialBody()->getOwnerBody());
    }
}

TEST_F(MetaBodyDataTest, MetaBodyElementsReadAndWriteTheSameBytes)
{
    const std::string text = nodetest::readBodyFixture("metabodies.xml");
    auto source = nodetest::parseText(text);
    // Both bodies are loaded with the default collision model allowed, so the empty model list of
    // "Stone" below also shows that no default is made for a body without an inertial body.
    auto pelvis = loadBody(nodetest::namedChild(source->getRootElement(), "MetaBody", "Pelvis"));
    auto stone = loadBody(nodetest::namedChild(source->getRootElement(), "MetaBody", "Stone"));

    EXPECT_EQ("Pelvis", pelvis->getName());
    ASSERT_NE(nullptr, pelvis->getInertialBody());
    EXPECT_FLOAT_EQ(1.5f, pelvis->getInertialBody()->getDensity());
    // Row 3 of the matrix holds the offset, so this is the offset along the second axis.
    EXPECT_FLOAT_EQ(1.0f, pelvis->getLocalTM()(3, 1));
    ASSERT_EQ(2, pelvis->getNumGraphics());
    EXPECT_EQ("Visor", pelvis->getGraphic(0)->getName());
    EXPECT_EQ("Badge", pelvis->getGraphic(1)->getName());
    EXPECT_EQ((std::vector<std::string>{"Heel01", "col01"}), keysOf(pelvis->getCollisionModels()));
    EXPECT_EQ((std::vector<std::string>{"Float01", "Lung01"}), keysOf(pelvis->getFluidObjects()));
    expectPartsLinked(*pelvis);
    EXPECT_EQ(nullptr, stone->getInertialBody());
    EXPECT_TRUE(stone->getCollisionModels().empty());

    // The comparison is byte for byte, so the root name and the order of the two saves must match
    // the fixture. Saving "Stone" first would fail even with both bodies written correctly.
    Document document("MetaBodies");
    pelvis->saveToXMLElement(document.getRootElement());
    stone->saveToXMLElement(document.getRootElement());
    EXPECT_EQ(text, nodetest::renderDocument(document));
}

TEST_F(MetaBodyDataTest, ReadsPartsInAnyOrderAndATransformInsideTheInertialBody)
{
    auto source = nodetest::parseText(nodetest::readBodyFixture("metabody-any-order.xml"));
    auto shin = loadBody(nodetest::namedChild(source->getRootElement(), "MetaBody", "Shin"));

    // "col" then col01, in file order.
    EXPECT_EQ((std::vector<std::string>{"col01", "col02"}), keysOf(shin->getCollisionModels()));
    // Fluid objects are numbered in a map of their own, so the collision models read beside them
    // do not affect their numbers.
    EXPECT_EQ((std::vector<std::string>{"Marrow01"}), keysOf(shin->getFluidObjects()));
    ASSERT_EQ(1, shin->getNumGraphics());
    EXPECT_EQ("Sock", shin->getGraphic(0)->getName());
    ASSERT_NE(nullptr, shin->getInertialBody());
    EXPECT_EQ(Geometry::Sphere, shin->getInertialBody()->getGeometry().getKind());
    expectPartsLinked(*shin);

    // The transform kept inside "InertialBody" is the body's own.
    const QX::Matrix4& tm = shin->getLocalTM();
    EXPECT_FLOAT_EQ(2.0f, tm(3, 0));
    EXPECT_FLOAT_EQ(3.0f, tm(3, 1));
    EXPECT_FLOAT_EQ(4.0f, tm(3, 2));
    EXPECT_FLOAT_EQ(1.0f, tm(0, 0));
    EXPECT_EQ(ObjectNode::WorldFrame, shin->getRefFrame());

    // The children are the parts, in the order they were added.
    std::vector<std::string> names;
    // The child list mixes the kinds in the order of adding, whereas each map is sorted by name.
    // Here "Sock" stands between the two collision models, and the inertial body does not appear
    // at all.
    shin->getChildNames(names);
    EXPECT_EQ((std::vector<std::string>{"Marrow01", "col01", "Sock", "col02"}), names);
}

TEST_F(MetaBodyDataTest, DefaultCollisionModelRule)
{
    // One row holds the XML to load, the flag set before loading, and the keys expected in the
    // collision model map afterwards.
    struct Case {
        const char* element;
        bool createDefault;
        std::vector<std::string> models;
    };
    // The default "col01" needs three things together: the flag, an inertial body and no collision
    // model in the file. The first row meets all three, and each later row takes one away. In the
    // last row "Heel" becomes "Heel01" and no "col01" is added beside it.
    const Case cases[] = {
        {R"(<MetaBody name="a"><InertialBody name="a"/></MetaBody>)", true, {"col01"}},
        {R"(<MetaBody name="a"><InertialBody name="a"/></MetaBody>)", false, {}},
        {R"(<MetaBody name="a"/>)", true, {}},
        {R"(<MetaBody name="a"><CollisionSurface name="Heel"/><InertialBody name="a"/></MetaBody>)", true, {"Heel01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + (c.createDefault ? " with default" : " without default"));
        auto document = nodetest::parseText(c.element);
        auto body = loadBody(document->getRootElement(), c.createDefault);
        EXPECT_EQ(c.models, keysOf(body->getCollisionModels()));
        // The default model collides with the body's own shape.
        if (CollisionModelData* made = body->getCollisionModels().find("col01")) {
            // Reached for the first row alone, since the other rows leave no "col01" to find.
            EXPECT_EQ(nullptr, made->getOwnGeometry());
        }
    }
}

TEST_F(MetaBodyDataTest, UniqueNames)
{
    // The names already used as keys, the name asked for, and the name that must come out.
    struct Case {
        std::vector<std::string> taken;
        std::string name;
        std::string expected;
    };
    // Fills the list with "col01" to "col99", padding the numbers below 10 with a zero, so that
    // every two-digit number is used up.
    std::vector<std::string> upToNinetyNine;
    for (int i = 1; i <= 99; ++i)
        upToNinetyNine.push_back("col" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    // Digits at the end of the name are dropped and the lowest free number is put in their place,
    // with at least two digits. "Arm7" therefore gives "Arm01", and "col" beside "col01" and
    // "col03" fills the gap with "col02". With 1 to 99 taken the number grows to three digits,
    // "col100".
    const std::vector<Case> cases = {
        {{}, "col", "col01"},
        {{}, "Arm7", "Arm01"},
        {{}, "col01", "col01"},
        {{"col01"}, "col01", "col02"},
        {{"col01", "col03"}, "col", "col02"},
        {{}, "", ""},
        {{""}, "", "02"},
        {upToNinetyNine, "col", "col100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.name + "' with " + std::to_string(c.taken.size()) + " taken");
        MetaBodyData body;
        PointainerMap<std::string, CollisionModelData> map;
        // The parts added here are given no names, so what counts as taken is the map's keys.
        for (const std::string& name : c.taken)
            map.add(name, std::make_unique<CollisionModelData>());
        std::string name = c.name;
        // The name is changed in place, so a copy is passed and the row stays intact for the trace
        // and the comparison.
        MetaBodyData::makeUniqueName(map, name);
        EXPECT_EQ(c.expected, name);
    }
}

// A part renamed is filed under its name numbered as adding numbers it, so
// the name shown is the one the body is read back with; a name another part
// of the body has is refused, and the old name given back is taken as it was.
TEST_F(MetaBodyDataTest, ARenamedPartIsFiledUnderTheNameTheBodyIsReadWith)
{
    MetaBodyData body;
    body.setName("Arm");
    // Three parts with the same plain name are numbered in turn: "col01", "col02" and "col03".
    for (int i = 0; i < 3; ++i)
        body.addCollisionModel(named<CollisionModelData>("col"));
    body.addFluidObject(named<FluidObjectData>("Lung"));
    // The parts are looked up once, before any rename. The rows refer to them by pointer because
    // the names they were found under change as the rows run.
    CollisionModelData* models[] = {body.getCollisionModels().find("col01"), body.getCollisionModels().find("col02"),
                                    body.getCollisionModels().find("col03")};
    FluidObjectData* lung = body.getFluidObjects().find("Lung01");
    // The part to rename, the name typed, the name it must show afterwards, and whether the rename
    // must throw.
    struct Case {
        QXData::CollisionModelDataBase* part;
        const char* typed;
        const char* shown;
        bool refused;
    };
    // The rows build on each other and cannot be reordered. Renaming the first model to "Hull01"
    // frees "col01", so "col07" typed for the second becomes "col01", the lowest free number, and
    // frees "col02" for the third. "Hull01" is then refused because the first model still has it.
    // At the end "col01" and "col02" are in use, so the first model becomes "col03".
    const Case cases[] = {
        {models[0], "Hull", "Hull01", false},
        {models[1], "col07", "col01", false},
        {models[2], "col02", "col02", false},
        {models[2], "Hull01", "col02", true},
        {lung, "Gill", "Gill01", false},
        {models[0], "col03", "col03", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.refused)
            EXPECT_THROW(c.part->changeName(c.typed), DuplicateNameException);
        else
            c.part->changeName(c.typed);
        // Checked after a refusal too: the part must keep the name and the links it had before the
        // throw.
        EXPECT_EQ(c.shown, c.part->getName());
        expectPartsLinked(body);
    }
    // The same three keys as at the start, though the first model now holds "col03" and the second
    // "col01".
    EXPECT_EQ((std::vector<std::string>{"col01", "col02", "col03"}), keysOf(body.getCollisionModels()));
    EXPECT_EQ((std::vector<std::string>{"Gill01"}), keysOf(body.getFluidObjects()));

    Document document("MetaBodies");
    // Saving returns the element it wrote, which is loaded straight back. The default model is
    // switched off so that the keys compared come from the saved parts alone.
    const std::unique_ptr<MetaBodyData> read = loadBody(body.saveToXMLElement(document.getRootElement()), false);
    EXPECT_EQ(keysOf(body.getCollisionModels()), keysOf(read->getCollisionModels()));
    EXPECT_EQ(keysOf(body.getFluidObjects()), keysOf(read->getFluidObjects()));
    expectPartsLinked(*read);
}

// Read from a file, a part keeps a free name that already ends in a number
// of two digits or more, so a body saved after a part was taken away reads
// back with the names it was written with; any other name is numbered.
TEST_F(MetaBodyDataTest, ReadPartsKeepTheNumbersTheyWereWrittenWith)
{
    // The names as they stand in the XML, in file order, and the names the parts must have once
    // read.
    struct Case {
        std::vector<std::string> written;
        std::vector<std::string> read;
    };
    // A written number survives if the name is free when its turn comes. Of two "col02" the first
    // keeps it and the second gets the lowest free number, "col01". A plain "col" takes "col01"
    // first, so the "col01" written after it moves to "col02". "Arm7" has too few digits and
    // becomes "Arm01", while "Arm100" stays. A name of digits alone is numbered afresh: "42"
    // becomes "01".
    const Case cases[] = {
        {{"col02", "col05"}, {"col02", "col05"}},
        {{"col02", "col02"}, {"col01", "col02"}},
        {{"col", "col01"}, {"col01", "col02"}},
        {{"Arm7", "Arm100"}, {"Arm01", "Arm100"}},
        {{"42", "7"}, {"01", "02"}},
    };
    for (const Case& c : cases) {
        std::string models;
        std::string fluids;
        // Both kinds are given the same names, which also shows that a collision model and a fluid
        // object may share a name without pushing each other to a new number.
        for (const std::string& name : c.written) {
            models += "<CollisionSurface name=\"" + name + "\"/>";
            fluids += "<FluidObject name=\"" + name + "\"/>";
        }
        SCOPED_TRACE(models);
        const auto document = nodetest::parseText("<MetaBody name=\"Arm\">" + models + fluids + "</MetaBody>");
        const std::unique_ptr<MetaBodyData> body = loadBody(document->getRootElement(), false);
        std::vector<std::string> read = c.read;
        // The keys come back sorted, so sorting the expected names lets a row list them in any
        // order.
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, keysOf(body->getCollisionModels()));
        EXPECT_EQ(read, keysOf(body->getFluidObjects()));
        expectPartsLinked(*body);
    }
}

TEST_F(MetaBodyDataTest, AddingRenamesAndReleasingFindsTheObject)
{
    MetaBodyData body;
    body.addCollisionModel(named<CollisionModelData>("col"));
    body.addCollisionModel(named<CollisionModelData>("col"));
    body.addFluidObject(named<FluidObjectData>("Lung"));
    // A null part is ignored: the lists below hold just the three real ones.
    body.addCollisionModel(nullptr);
    EXPECT_EQ((std::vector<std::string>{"col01", "col02"}), keysOf(body.getCollisionModels()));
    EXPECT_EQ((std::vector<std::string>{"Lung01"}), keysOf(body.getFluidObjects()));
    expectPartsLinked(body);

    // Renamed after it was added, the model is still released by the object.
    CollisionModelData* first = body.getCollisionModels().find("col01");
    // Setting the name directly leaves the map key at "col01", unlike changeName, which files the
    // part anew. A release that looked the part up by its current name would miss it.
    first->setName("Renamed");
    // Ownership passes to the caller, so the model outlives its removal and its cleared links can
    // be checked.
    std::unique_ptr<CollisionModelData> released = body.releaseCollisionModel(first);
    EXPECT_EQ(first, released.get());
    EXPECT_EQ(nullptr, released->getParent());
    EXPECT_EQ(nullptr, released->getOwnerBody());
    EXPECT_EQ((std::vector<std::string>{"col02"}), keysOf(body.getCollisionModels()));

    // A model the body does not hold is refused and nothing changes.
    EXPECT_THROW(body.releaseCollisionModel(released.get()), NotFoundException);
    FluidObjectData stranger;
    EXPECT_THROW(body.removeFluidObject(&stranger), NotFoundException);
    // The two children left are "col02" and "Lung01"; neither failed call has taken one away.
    EXPECT_EQ(2u, body.getChildren().size());
    EXPECT_EQ((std::vector<std::string>{"col02"}), keysOf(body.getCollisionModels()));

    // By name: an absent name does nothing.
    body.removeCollisionModel(std::string("absent"));
    // Removal has to clear both the map entry and the child link, which is why the child list is
    // checked along with the maps.
    body.removeCollisionModel(std::string("col02"));
    body.removeFluidObject(body.getFluidObjects().find("Lung01"));
    EXPECT_TRUE(body.getCollisionModels().empty());
    EXPECT_TRUE(body.getFluidObjects().empty());
    EXPECT_TRUE(body.getChildren().empty());
}

// A body with every kind of part, hung from a joint of a character.
struct FullBody {
    FullBody()
    {
        joint.setCharacter(&robot);
        robot.setName("Robot");
        body.setName("Arm");
        auto inertial = std::make_unique<InertialBodyData>();
        // Gives the inertial body a definite shape, so that a copy can be checked for having taken
        // the shape over and not just for having an inertial body.
        inertial->getGeometry() = Geometry(Geometry::Cuboid);
        body.setInertialBody(std::move(inertial));
        body.addGraphic(named<GraphicData>("Sleeve"));
        // "col01" keeps its name in the empty map and "foot" becomes "foot01", the two keys the
        // copy checks expect.
        body.addCollisionModel(named<CollisionModelData>("col01"));
        body.addCollisionModel(named<CollisionModelData>("foot"));
        body.addFluidObject(named<FluidObjectData>("Lung01"));
        body.setCreateDefaultCollisionModel(false);
        // Through this link the body reaches the joint's character. The joint gets a plain pointer
        // to a member of this struct.
        joint.setMetaBody1(&body);
    }

    // Members are destroyed in reverse order: the body goes first, while its joint and the
    // character still exist.
    CharacterData robot;
    TestStoredJoint joint{"ArmJoint"};
    MetaBodyData body;
};

// The copy's parts are objects of its own, linked to it.
void expectOwnParts(MetaBodyData& copy, MetaBodyData& source)
{
    expectPartsLinked(copy);
    // A failed ASSERT leaves this helper but not the test that called it, so the calling test
    // carries on.
    ASSERT_NE(nullptr, copy.getInertialBody());
    EXPECT_NE(source.getInertialBody(), copy.getInertialBody());
    EXPECT_EQ(Geometry::Cuboid, copy.getInertialBody()->getGeometry().getKind());
    ASSERT_EQ(1, copy.getNumGraphics());
    EXPECT_NE(source.getGraphic(0), copy.getGraphic(0));
    EXPECT_EQ("Sleeve", copy.getGraphic(0)->getName());
    // Compares every pair, four for two models each, so an object shared under a different name
    // would be found as well.
    for (const auto& [name, model] : copy.getCollisionModels())
        for (const auto& [sourceName, original] : source.getCollisionModels())
            EXPECT_NE(original.get(), model.get());
    EXPECT_EQ((std::vector<std::string>{"col01", "foot01"}), keysOf(copy.getCollisionModels()));
    EXPECT_EQ((std::vector<std::string>{"Lung01"}), keysOf(copy.getFluidObjects()));
    EXPECT_FALSE(copy.getCreateDefaultCollisionModel());
    // The joint, the parent and the physics level belong to the source's place in the scene and do
    // not pass to a copy.
    EXPECT_EQ(nullptr, copy.getOwnerJoint());
    EXPECT_EQ(nullptr, copy.getParent());
    EXPECT_EQ(MetaBodyData::kNoPhysics, copy.getPhysicsLevel());
}

TEST_F(MetaBodyDataTest, CopiesHaveFreshNamesNoOwnerJointAndPartsOfTheirOwn)
{
    FullBody full;
    nodetest::TestRoot parent;
    // Gives the source a parent, so that the null parent expected of a copy means something. With
    // false the root does not take ownership of the body, which is a member of the struct.
    parent.addChild(&full.body, false);
    EXPECT_EQ((std::vector<std::string>{"col01", "foot01"}), keysOf(full.body.getCollisionModels()));

    MetaBodyData constructed(full.body);
    EXPECT_EQ("Arm", constructed.getName());
    expectOwnParts(constructed, full.body);

    // Assignment gives up the parts the body had.
    MetaBodyData assigned;
    // These parts must be gone after the assignment. If they stayed, "old01" would appear among
    // the keys and the graphics would number two.
    assigned.setInertialBody(std::make_unique<InertialBodyData>());
    assigned.addCollisionModel(named<CollisionModelData>("old"));
    assigned.addGraphic(named<GraphicData>("Old"));
    assigned = full.body;
    expectOwnParts(assigned, full.body);
    // Two collision models and one fluid object make three, and the graphic is the fourth. The
    // inertial body is not counted.
    EXPECT_EQ(3u + 1u, assigned.getChildren().size());

    // Assigning a body to itself changes nothing.
    MetaBodyData& same = full.body;
    // An assignment that dropped the old parts before copying would empty the body here.
    full.body = same;
    EXPECT_EQ((std::vector<std::string>{"col01", "foot01"}), keysOf(full.body.getCollisionModels()));
    expectPartsLinked(full.body);

    std::unique_ptr<ObjectNode> cloned = full.body.clone();
    // clone returns the base type, so the cast confirms that a whole body was made. The result
    // stays owned by the base pointer.
    auto* clone = dynamic_cast<MetaBodyData*>(cloned.get());
    ASSERT_NE(nullptr, clone);
    expectOwnParts(*clone, full.body);
    // The root is destroyed before the body, as it was declared later, so the link is undone while
    // both exist.
    parent.removeChild(&full.body);
}

TEST_F(MetaBodyDataTest, ResetAndDestructionDeleteEveryPart)
{
    FullBody full;
    // This is the body's own reset, which empties it but leaves the object usable.
    full.body.reset();
    EXPECT_EQ(nullptr, full.body.getInertialBody());
    EXPECT_EQ(0, full.body.getNumGraphics());
    EXPECT_TRUE(full.body.getCollisionModels().empty());
    EXPECT_TRUE(full.body.getFluidObjects().empty());
    EXPECT_TRUE(full.body.getChildren().empty());
    EXPECT_EQ("", full.body.getName());

    // A body destroyed while a marker of its character hangs below it
    // leaves the marker without a parent.
    auto body = std::make_unique<MetaBodyData>();
    body->addCollisionModel(named<CollisionModelData>("col"));
    auto marker = std::make_unique<QXData::Marker>();
    // With false the marker stays owned by the unique_ptr here, so the body must unlink it and not
    // delete it.
    body->addChild(marker.get(), false);
    // This reset belongs to the unique_ptr and destroys the body, unlike the call at the top of
    // the test.
    body.reset();
    EXPECT_EQ(nullptr, marker->getParent());
}

// A character's joint tree, each joint but "Side" carrying a body of its
// own, and a body outside the tree:
// root - upper - lower
//      \ side (no second body)
//      \ other
struct BranchingBodyTree {
    // The order in which child joints are added is the order the walks below visit them. The joint
    // "Side" gets no body, and the last body gets no joint.
    BranchingBodyTree()
    {
        root.setCharacter(&robot);
        root.setMetaBody1(&rootBody);
        upper.setMetaBody1(&upperBody);
        lower.setMetaBody1(&lowerBody);
        other.setMetaBody1(&otherBody);
        root.addChildJoint(&upper);
        upper.addChildJoint(&lower);
        root.addChildJoint(&side);
        root.addChildJoint(&other);
    }

    CharacterData robot;
    // The bodies are declared after the joints and so are destroyed before them.
    TestStoredJoint root{"Root"}, upper{"Upper"}, lower{"Lower"}, side{"Side"}, other{"Other"};
    MetaBodyData rootBody, upperBody, lowerBody, otherBody, loose;
};

TEST_F(MetaBodyDataTest, SubtreeBodiesWalkTheJointTreeDepthFirst)
{
    BranchingBodyTree tree;

    // The vector starts with an unrelated body to show that the call replaces what it holds and
    // does not append.
    std::vector<MetaBodyData*> bodies = {&tree.loose};
    tree.rootBody.getSubtreeBodies(bodies);
    // Each branch is followed to its end before the next begins, and the starting body comes last.
    // The joint without a body leaves a null entry, so users of this list have to check for null.
    EXPECT_EQ((std::vector<MetaBodyData*>{&tree.upperBody, &tree.lowerBody, nullptr, &tree.otherBody,
                                          &tree.rootBody}),
              bodies);
    tree.upperBody.getSubtreeBodies(bodies);
    EXPECT_EQ((std::vector<MetaBodyData*>{&tree.lowerBody, &tree.upperBody}), bodies);
    tree.lowerBody.getSubtreeBodies(bodies);
    EXPECT_EQ((std::vector<MetaBodyData*>{&tree.lowerBody}), bodies);
    // A body with no joint gives an empty list, without even itself in it.
    tree.loose.getSubtreeBodies(bodies);
    EXPECT_TRUE(bodies.empty());
}

TEST_F(MetaBodyDataTest, LimbBodiesWalkTheJointTreeInPreOrderAndEndWithTheBodyItself)
{
    BranchingBodyTree tree;

    std::vector<MetaBodyData*> bodies = {&tree.loose};
    tree.rootBody.collectLimbBodies(bodies);
    // The same order as the subtree walk, but the joint without a body is skipped: four entries
    // where the other walk gives five.
    EXPECT_EQ((std::vector<MetaBodyData*>{&tree.upperBody, &tree.lowerBody, &tree.otherBody, &tree.rootBody}),
              bodies);
    tree.upperBody.collectLimbBodies(bodies);
    EXPECT_EQ((std::vector<MetaBodyData*>{&tree.lowerBody, &tree.upperBody}), bodies);
    tree.lowerBody.collectLimbBodies(bodies);
    EXPECT_EQ((std::vector<MetaBodyData*>{&tree.lowerBody}), bodies);
    tree.loose.collectLimbBodies(bodies);
    EXPECT_TRUE(bodies.empty());
}

TEST_F(MetaBodyDataTest, NamesKindsAndPropertySources)
{
    FullBody full;
    // The first part is the character's name, which the body gets through its joint, having no
    // character set on it directly.
    EXPECT_EQ("Robot.MetaBodies.Arm", full.body.getFullName());
    EXPECT_EQ(&full.robot, full.body.getCharacter());
    EXPECT_TRUE(full.body.isBodyPart());
    EXPECT_TRUE(full.body.isBodyElement());
    EXPECT_FALSE(full.body.isJoint());
    EXPECT_FALSE(full.body.isCollisionModel());
    EXPECT_EQ(XMLNames::getToken("MetaBody"), full.body.getTypeToken(0));
    EXPECT_EQ(MetaBodyData::kSelectionCategory, full.body.getSelectionCategory());
    // Drawn with the inertial body's shape, or the empty shape without one.
    EXPECT_EQ(&full.body.getInertialBody()->getGeometry(), &full.body.getGeometry());
    MetaBodyData bare;
    // Compared by address: every body without an inertial body answers with the same shared empty
    // shape.
    EXPECT_EQ(&Geometry::getNullGeometry(), &bare.getGeometry());

    const int inertial = XMLNames::getToken("InertialBody");
    const int surface = XMLNames::getToken("CollisionSurface");
    const int fluid = XMLNames::getToken("FluidObject");
    // Asks the body for an iterator on the given token and returns the part that the iterator
    // starts from.
    auto sourceOf = [](MetaBodyData& body, int token) {
        return body.getChildIterator(token).getPropertySource();
    };
    // Converts a part pointer to the base type the iterator returns, so that both sides of a
    // comparison have the same type.
    auto source = [](PropertySource* part) { return part; };
    EXPECT_EQ(source(full.body.getInertialBody()), sourceOf(full.body, inertial));
    // The first model by name without a shape of its own.
    CollisionModelData* col = full.body.getCollisionModels().find("col01");
    CollisionModelData* foot = full.body.getCollisionModels().find("foot01");
    FluidObjectData* lung = full.body.getFluidObjects().find("Lung01");
    EXPECT_EQ(source(col), sourceOf(full.body, surface));
    col->setGeometry(Geometry(Geometry::Sphere));
    // Once the first model has a shape of its own it is passed over and the next by name answers.
    EXPECT_EQ(source(foot), sourceOf(full.body, surface));
    EXPECT_EQ(source(lung), sourceOf(full.body, fluid));
    foot->setGeometry(Geometry(Geometry::Sphere));
    // With a shape on both models, the request for a collision surface falls through to the fluid
    // object.
    EXPECT_EQ(source(lung), sourceOf(full.body, surface));

    // Without an inertial body "InertialBody" is answered as
    // "CollisionSurface".
    bare.addFluidObject(named<FluidObjectData>("Gill"));
    // Here the request falls through twice: there is no inertial body and no collision model, so
    // the fluid object answers.
    EXPECT_EQ(source(bare.getFluidObjects().find("Gill01")), sourceOf(bare, inertial));
}

} // namespace
