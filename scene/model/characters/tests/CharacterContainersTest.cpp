/*
 * Checks the character as a holder of named parts: adding them, finding them by name or as script
 * symbols, refusing names that are taken, and emptying everything on reset. Most tests start from
 * one prepared character whose parts are also kept as raw pointers, so that a lookup can be tested
 * for returning the very object and not just one of the same name. The last tests cover the rules
 * that tie a character's type name to its kind and to what may be edited.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/tests/StoredEffectorDouble.h"
#include "scene/model/characters/tests/TestEnvironment.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::StoredJoint;
using charactertest::TestEnvironment;
using nodetest::TestStoredJoint;

namespace {

// A minimal concrete sensor that exists to be stored and looked up; creating a running sensor from
// it gives null.
class TestSensor : public QXData::SensorData {
public:
    explicit TestSensor(const std::string& name) { setName(name); }
    // These tests never run the character.
    Sensor* incarnate(QXData::CharacterData&, int) override { return nullptr; }
};

class TestEffector : public charactertest::StoredEffectorDouble {
public:
    explicit TestEffector(const std::string& name) { setName(name); }
};

// Ignores what it is asked to read and writes an empty element. It has no name of its own here, so
// the name passed when it is added is what identifies it.
class TestConnector : public QXData::ControllerConnectorData {
public:
    void loadFromXMLElement(AdvXMLParser::Element&) override {}
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override
    {
        return parent.addElement("ControllerConnector");
    }
};

// Returned as the base type, which is what the two functions for adding joints are given.
std::unique_ptr<StoredJoint> joint(const std::string& name)
{
    return std::make_unique<TestStoredJoint>(name);
}

// The name is set on the object itself; the key under which the character stores the body part is
// passed separately when it is added.
std::unique_ptr<QXData::MetaBodyData> body(const std::string& name)
{
    auto made = std::make_unique<QXData::MetaBodyData>();
    made->setName(name);
    return made;
}

// A character holding one object of each kind under the name "Knee" where
// the kind allows it, and distinct names elsewhere.
struct Robot {
    CharacterData character;
    // These pointers refer to objects owned by the character. They must not be used after reset(),
    // which empties the containers.
    StoredJoint* topKnee = nullptr;
    StoredJoint* nestedKnee = nullptr;
    StoredJoint* hip = nullptr;
    QXData::MetaBodyData* arm = nullptr;
    QXData::SensorData* eye = nullptr;
    QXData::EffectorBaseData* grip = nullptr;
    QXData::Marker* tip = nullptr;

    Robot()
    {
        character.setName("Robot");
        auto top = joint("Knee");
        topKnee = top.get();
        character.addTopLevelRelationship(std::move(top));
        // A second "Knee" is accepted because top-level and nested joints are checked for
        // duplicates separately. The lookup tests rely on this pair to tell which of the two
        // groups is searched first.
        auto nested = joint("Knee");
        nestedKnee = nested.get();
        character.addRelationship(std::move(nested));
        auto hipJoint = joint("Hip");
        hip = hipJoint.get();
        character.addTopLevelRelationship(std::move(hipJoint));
        auto armBody = body("Arm");
        arm = armBody.get();
        character.addMetaBody("Arm", std::move(armBody));
        auto sensor = std::make_unique<TestSensor>("Eye");
        eye = sensor.get();
        character.addSensor("Eye", std::move(sensor));
        auto effector = std::make_unique<TestEffector>("Grip");
        grip = effector.get();
        character.addEffector("Grip", std::move(effector));
        // The marker is given no name; "Tip" is passed with the call that adds it, and lookups by
        // that name find it.
        auto marker = std::make_unique<QXData::Marker>();
        tip = marker.get();
        character.addMarker("Tip", std::move(marker));
        character.addCalibration("Walk", nullptr);
        character.addDesiredPose("Stand", std::make_unique<QXData::DesiredPoseData>());
    }
};

} // namespace

TEST(CharacterContainersTest, NewCharacterHasDefaultsAndTheSevenContainers)
{
    CharacterData character;
    // The stored physics level and the one returned by getPhysicsLevel() are separate values: a
    // new character has 6 for the first and 0 for the second.
    EXPECT_EQ(6, character.getStoredPhysicsLevel());
    EXPECT_EQ(0, character.getPhysicsLevel());
    EXPECT_EQ(5, character.getCharacterVersion());
    EXPECT_EQ(3, character.getTimelineTrackCount());
    EXPECT_TRUE(character.isTimelineExpanded());
    EXPECT_FLOAT_EQ(1.0f, character.getRefScaleFactor());
    EXPECT_FLOAT_EQ(0.0f, character.getTotalMass());
    EXPECT_FLOAT_EQ(0.0f, character.getTransitionFactor());
    EXPECT_EQ(Geometry::Cuboid, character.getMarkerGeometry().getKind());
    EXPECT_EQ("characters", character.getMarkerGeometry().getRenderMaterial());
    // The containers are reached by name like any other child symbol, so these strings are part of
    // what scripts can use.
    for (const char* name : {"MetaBodies", "Markers", "Effectors", "Sensors", "Calibrations", "DesiredPoses", "Joints"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, character.getChildSymbol(name));
    }
}

TEST(CharacterContainersTest, ChildSymbolsAreFoundInTheirOrder)
{
    Robot robot;
    auto* characterization = new QXData::Characterization();
    characterization->setName("Arm"); // a direct child hides the body part of that name
    // Added after the body part "Arm" and still found before it, so the result depends on the kind
    // of lookup and not on the order of adding.
    robot.character.addChild(characterization, true);
    SymbolSource* joints = robot.character.getChildSymbol("Joints");
    SymbolSource* calibrations = robot.character.getChildSymbol("Calibrations");
    SymbolSource* poses = robot.character.getChildSymbol("DesiredPoses");

    // The expected pointer is stored as the symbol base type. Objects of different classes are
    // thereby converted to the same base before the addresses are compared.
    struct Case {
        SymbolSource* from;
        std::string name;
        SymbolSource* expected;
    };
    const Case cases[] = {
        {&robot.character, "Knee", robot.topKnee}, // a top-level joint is a direct child node
        {&robot.character, "Hip", robot.hip},
        {&robot.character, "Arm", characterization},
        {&robot.character, "Eye", robot.eye},
        {&robot.character, "Grip", robot.grip},
        {&robot.character, "Tip", robot.tip},
        {&robot.character, "Walk", nullptr}, // calibrations only through their container
        {&robot.character, "Stand", nullptr},
        {&robot.character, "Nothing", nullptr},
        {joints, "Knee", robot.topKnee}, // top-level joints first
        {joints, "Hip", robot.hip},
        {robot.character.getChildSymbol("MetaBodies"), "Arm", robot.arm},
        {calibrations, "Walk", &robot.character.getCalibration("Walk")},
        {poses, "Stand", robot.character.getDesiredPoses().find("Stand")},
        {poses, "Walk", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.from->getChildSymbol(c.name));
    }
    // As a value a calibration's name is its text; an unknown one is null.
    valuetest::registerStandardTypesOnce();
    // getSymbol() wraps the result in a typed value, whereas getChildSymbol() returns a plain
    // pointer. The value types are registered just before, as the text is obtained through the
    // value's type.
    const ExprParser::ValuePtr walk = calibrations->getSymbol("Walk");
    std::string text;
    EXPECT_EQ("Walk", walk.getType()->getString(text, walk));
    // An unknown name gives a value of the same type as a default-constructed one; it does not
    // throw.
    EXPECT_EQ(ExprParser::ValuePtr().getType(), calibrations->getSymbol("Run").getType());
}

TEST(CharacterContainersTest, JointLookupsSearchNestedJointsFirst)
{
    Robot robot;
    // Three spellings that differ in case alone, two nested and one at top level, so that exact
    // and case-blind lookups give different answers.
    robot.character.addRelationship(joint("elbow"));
    robot.character.addTopLevelRelationship(joint("ELBOW"));
    robot.character.addRelationship(joint("Elbow"));
    struct Case {
        std::string name;
        std::string found; // empty: none
        std::string foundNoCase;
    };
    // For "ELBOW" the exact search finds no nested joint of that spelling and goes on to the
    // top-level one. The case-blind search stays with the nested joints, where "Elbow" sorts
    // before "elbow" because capitals come first, and returns the last match, "elbow", although
    // the top-level name fits exactly.
    const Case cases[] = {
        {"Knee", "Knee", "Knee"},
        {"Hip", "Hip", "Hip"},
        {"KNEE", "", "Knee"},
        {"ELBOW", "ELBOW", "elbow"}, // the last nested match in name order
        {"Foot", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredJoint* found = robot.character.findRelationship(c.name);
        EXPECT_EQ(c.found, found ? found->getName() : "");
        StoredJoint* foundNoCase = robot.character.findRelationshipNoCase(c.name);
        EXPECT_EQ(c.foundNoCase, foundNoCase ? foundNoCase->getName() : "");
    }
    // Both joints are called "Knee", so the names compared above cannot tell them apart; the
    // addresses show that the nested one was returned.
    EXPECT_EQ(robot.nestedKnee, robot.character.findRelationship("Knee"));
    EXPECT_EQ(robot.nestedKnee, robot.character.findRelationshipNoCase("knee"));
    try {
        // Unlike findRelationship(), which returns null for an unknown name, getRelationship()
        // throws, and its message speaks of "RelationshipData".
        robot.character.getRelationship("Foot");
        FAIL() << "a missing joint throws";
    } catch (const NotFoundException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("RelationshipData"));
    }
}

TEST(CharacterContainersTest, TakenNamesThrowWithTheValueClassName)
{
    struct Case {
        const char* kind;
        std::function<void(Robot&)> add;
    };
    // The word in the message is not necessarily the C++ class name: joints are reported as
    // "RelationshipData" and effectors as "EffectorData". Except for the connector, each name is
    // already taken in the prepared character, so a single call is enough.
    const std::vector<Case> cases = {
        {"RelationshipData", [](Robot& r) { r.character.addTopLevelRelationship(joint("Knee")); }},
        {"RelationshipData", [](Robot& r) { r.character.addRelationship(joint("Knee")); }},
        {"MetaBodyData", [](Robot& r) { r.character.addMetaBody("Arm", body("Arm")); }},
        {"SensorData", [](Robot& r) { r.character.addSensor("Eye", std::make_unique<TestSensor>("Eye")); }},
        {"EffectorData", [](Robot& r) { r.character.addEffector("Grip", std::make_unique<TestEffector>("Grip")); }},
        {"Marker", [](Robot& r) { r.character.addMarker("Tip", std::make_unique<QXData::Marker>()); }},
        {"CalibrationData", [](Robot& r) { r.character.addCalibration("Walk", nullptr); }},
        {"DesiredPoseData",
         [](Robot& r) { r.character.addDesiredPose("Stand", std::make_unique<QXData::DesiredPoseData>()); }},
        {"ControllerConnectorData",
         [](Robot& r) {
             // The prepared character has no connector, so the first call takes the name and the
             // second one is refused.
             r.character.addControllerConnector("Pad", std::make_unique<TestConnector>());
             r.character.addControllerConnector("Pad", std::make_unique<TestConnector>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each row gets a fresh character, so an earlier addition cannot cause the clash.
        Robot robot;
        try {
            c.add(robot);
            ADD_FAILURE() << "a taken name throws";
        } catch (const DuplicateNameException& e) {
            // Just the kind word is looked for; the full message is printed if it is missing.
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.kind)) << e.what();
        }
    }
}

TEST(CharacterContainersTest, TopLevelJointsAreChildNodesAndResetEmptiesEverything)
{
    Robot robot;
    // Both joints know their character, but the nested one has no parent node yet: adding it as a
    // relationship does not place it in the node tree, which is left to whoever links it to its
    // parent joint.
    EXPECT_EQ(&robot.character, robot.topKnee->getCharacter());
    EXPECT_EQ(&robot.character, robot.nestedKnee->getCharacter());
    EXPECT_EQ(&robot.character, robot.topKnee->getParent());
    EXPECT_EQ(nullptr, robot.nestedKnee->getParent());
    // Moves three settings away from their defaults of 3, 6 and 0, so that the checks after
    // reset() show that they were put back.
    robot.character.setTimelineTrackCount(7);
    robot.character.setStoredPhysicsLevel(1);
    robot.character.setTransitionFactor(0.5f);
    robot.character.reset();
    // A top-level joint is held both as a joint and as a child node, and it has to disappear from
    // both places.
    EXPECT_EQ(nullptr, robot.character.findRelationship("Hip"));
    EXPECT_EQ(nullptr, robot.character.getChild("Hip"));
    EXPECT_TRUE(robot.character.getMetaBodies().empty());
    EXPECT_TRUE(robot.character.getSensors().empty());
    EXPECT_TRUE(robot.character.getEffectors().empty());
    EXPECT_TRUE(robot.character.getMarkers().empty());
    EXPECT_TRUE(robot.character.getCalibrations().empty());
    EXPECT_TRUE(robot.character.getDesiredPoses().empty());
    EXPECT_EQ(3, robot.character.getTimelineTrackCount());
    EXPECT_EQ(6, robot.character.getStoredPhysicsLevel());
    EXPECT_FLOAT_EQ(0.0f, robot.character.getTransitionFactor());
    // The name is not part of what a reset clears.
    EXPECT_EQ("Robot", robot.character.getName());
}

TEST(CharacterContainersTest, CalibrationsCollisionModelsAndCharacterizations)
{
    Robot robot;
    // Null variables are accepted and leave no entry for the effector. An unknown calibration is
    // an error instead, and applying one does not create it.
    robot.character.applyCalibration("Walk", "Grip", nullptr);
    EXPECT_EQ(nullptr, robot.character.getCalibration("Walk").findVariables("Grip"));
    robot.character.applyCalibration("Walk", "Grip", std::make_unique<QXData::HingeCalibrationVariables>());
    EXPECT_NE(nullptr, robot.character.getCalibration("Walk").findVariables("Grip"));
    EXPECT_THROW(robot.character.applyCalibration("Run", "Grip", std::make_unique<QXData::HingeCalibrationVariables>()),
                 NotFoundException);

    auto model = std::make_unique<QXData::CollisionModelData>();
    model->setName("Box");
    QXData::CollisionModelData* box = model.get();
    robot.arm->addCollisionModel(std::move(model));
    // The name is read back after the model was added, since the body part alters it. Using "Box"
    // for the removal below would miss the model.
    const std::string boxName = box->getName(); // the body part numbers the name
    // An unknown body part and an unknown model are both passed over without an exception, and the
    // one model must still be there afterwards.
    robot.character.removeBodyPartCollisionModel("Leg", boxName);
    robot.character.removeBodyPartCollisionModel("Arm", "Ball");
    EXPECT_EQ(1u, robot.arm->getCollisionModels().size());
    robot.character.removeBodyPartCollisionModel("Arm", boxName);
    EXPECT_TRUE(robot.arm->getCollisionModels().empty());

    // These nodes are created with new and passed on with true as the second argument, whereas
    // parts held elsewhere by a unique_ptr are linked with false.
    auto* biped = new QXData::Characterization();
    biped->setName("Biped");
    auto* group = new QXData::Characterization();
    group->setName("Hands");
    biped->addChild(group, true);
    auto* plain = new TransformNode();
    plain->setName("Feet");
    biped->addChild(plain, true);
    robot.character.addChild(biped, true);
    struct Case {
        std::string name;
        std::string group;
        QXData::Characterization* expected;
    };
    // The standard group name stands for the characterization itself; another group name is looked
    // up among its children. A match must also be a characterization: "Feet" is a child of "Biped"
    // and "Hip" a child of the character, but both give null because they are other kinds of node.
    const Case cases[] = {
        {"Biped", CharacterData::kStandardRigGroup, biped},
        {"Biped", "Hands", group},
        {"Biped", "Feet", nullptr}, // not a characterization
        {"Biped", "Arms", nullptr},
        {"Hip", CharacterData::kStandardRigGroup, nullptr}, // a joint, not a characterization
        {"Quadruped", "Hands", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "/" + c.group);
        EXPECT_EQ(c.expected, robot.character.findCharacterizationForRig(c.name, c.group));
    }
    EXPECT_EQ(biped, robot.character.findCharacterization("Biped"));
}

TEST(CharacterContainersTest, KindsAndCapabilities)
{
    struct Case {
        std::string typeName;
        CharacterData::Kind kind;
        const char* displayName;
    };
    // The kind follows from the type name. An empty name counts as a reference, and a name that is
    // not one of the reserved ones, such as "Biped", makes a simulation character.
    const Case cases[] = {
        {"", CharacterData::Kind::Reference, "Reference Character"},
        {CharacterData::kReferenceTypeName, CharacterData::Kind::Reference, "Reference Character"},
        {CharacterData::kPropTypeName, CharacterData::Kind::Prop, "Prop Character"},
        {"Biped", CharacterData::Kind::Simulation, "Simulation Character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        CharacterData character;
        character.setTypeName(c.typeName);
        EXPECT_EQ(c.kind, character.getKind());
        EXPECT_STREQ(c.displayName, CharacterData::getKindDisplayName(character.getKind()));
        // Markers, collision pairs and mass may be edited exactly when the character is special;
        // joints, effectors, sensors and calibrations may be edited in each of these rows.
        const bool special = character.isSpecialCharacter();
        EXPECT_EQ(special, character.allowsMarkerEditing());
        EXPECT_EQ(special, character.allowsCollisionPairEditing());
        EXPECT_EQ(special, character.allowsMassEditing());
        EXPECT_TRUE(character.allowsJointEditing());
        EXPECT_TRUE(character.allowsEffectorEditing());
        EXPECT_TRUE(character.allowsSensorEditing());
        EXPECT_TRUE(character.allowsCalibrationEditing());
    }
    // No type name is set here, although an empty one means a reference character elsewhere: for
    // an environment the class decides the kind.
    TestEnvironment environment;
    EXPECT_EQ(CharacterData::Kind::Environment, environment.getKind());
    EXPECT_STREQ("Environment Character", CharacterData::getKindDisplayName(environment.getKind()));
    EXPECT_TRUE(environment.allowsBodyPartEditing());
    EXPECT_TRUE(environment.allowsMarkerEditing());
    EXPECT_TRUE(environment.allowsCollisionPairEditing());
    EXPECT_TRUE(environment.allowsMassEditing());
}

TEST(CharacterContainersTest, ScriptNamesAndRegistryTypes)
{
    // Registration has to come first, since the registry lookups below expect the classes to be
    // known.
    nodetest::registerOnce();
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    // The result is a pointer to the name of the base class, checked for null before it is
    // dereferenced.
    const std::string* characterBase = registry.findBaseClass("CharacterData");
    ASSERT_NE(nullptr, characterBase);
    EXPECT_EQ("TransformNode", *characterBase);
    const std::string* environmentBase = registry.findBaseClass("BackGroundData");
    ASSERT_NE(nullptr, environmentBase);
    EXPECT_EQ("CharacterData", *environmentBase);

    Robot robot;
    // Asking for the symbol "getTotalMass" yields the number itself, which is then read through
    // the value's type; "getName" gives the text in the same way.
    const ExprParser::ValuePtr mass = robot.character.getSymbol("getTotalMass");
    ASSERT_NE(nullptr, mass.getType());
    EXPECT_FLOAT_EQ(0.0f, mass.getType()->getReal(mass));
    const ExprParser::ValuePtr name = robot.character.getSymbol("getName");
    ASSERT_NE(nullptr, name.getType());
    std::string text;
    EXPECT_EQ("Robot", name.getType()->getString(text, name));
    // Inherited from the transform node.
    EXPECT_NE(nullptr, robot.character.getSymbol("tx").getType());
}

TEST(CharacterContainersTest, ReferenceCharactersAndStoredTypeNames)
{
    struct Case {
        std::string typeName;
        std::string afterMakeReference;
        std::string elementText;
        std::string read;
    };
    // An absent or empty typeName is read as the reference type. The last row also shows that
    // reading does not store: had the prop type been kept, makeReferenceCharacter() would have
    // turned it into the reference type as in the second row, but the empty name stays empty.
    const Case cases[] = {
        {"Biped", CharacterData::kReferenceTypeName, "<Character typeName=\"Biped\"/>", "Biped"},
        {CharacterData::kPropTypeName, CharacterData::kReferenceTypeName, "<Character typeName=\"\"/>",
         CharacterData::kReferenceTypeName},
        {CharacterData::kReferenceTypeName, CharacterData::kReferenceTypeName, "<Character/>",
         CharacterData::kReferenceTypeName},
        {"", "", "<Character typeName=\"animatableProp\"/>", CharacterData::kPropTypeName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        CharacterData character;
        character.setTypeName(c.typeName);
        std::unique_ptr<AdvXMLParser::Document> document =
            AdvXMLParser::Parser().parse(std::string_view(c.elementText));
        EXPECT_EQ(c.read, character.readTypeName(document->getRootElement()));
        character.makeReferenceCharacter();
        EXPECT_EQ(c.afterMakeReference, character.getTypeName());
    }
    TestEnvironment environment;
    // An environment keeps its type whatever happens: the "Biped" in the element is disregarded on
    // reading, and the request to become a reference character changes nothing.
    environment.setTypeName(CharacterData::kEnvironmentTypeName);
    std::unique_ptr<AdvXMLParser::Document> document =
        AdvXMLParser::Parser().parse(std::string_view("<Character typeName=\"Biped\"/>"));
    EXPECT_EQ(CharacterData::kEnvironmentTypeName, environment.readTypeName(document->getRootElement()));
    environment.makeReferenceCharacter();
    EXPECT_EQ(CharacterData::kEnvironmentTypeName, environment.getTypeName());
}
