#include "app/shell/tests/OrvActionAppTestSupport.h"
#include "app/shell/tests/RecordsToRename.h"
#include "app/shell/tests/ShippedSample.h"

#include "app/shell/KestrovaRegistration.h"
#include "app/shell/tests/schema/SchemaGenerator.h"
#include "app/shell/tests/schema/SelectableKinds.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/frame/MainMenus.h"
#include "app/shell/frame/MainWindowTexts.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "app/views/panels/properties/PropertyViewFrame.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/panels/tree/TransformNodeViewCtrl.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/persist/Color.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/TestControl.h"
#include "base/expr/properties/TypedNumber.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/XMLFormatter.h"
#include "app/views/panels/properties/ValidatingValue.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrData.h"
#include "behaviours/BehaviourData.h"
#include "base/expr/values/ValuePtr.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/lists/TreeView.h"
#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/Widget.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/MaterialPair.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/editing/MirrorTool.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/TransformRefNode.h"
#include "tools/cameras/Camera.h"
#include "tools/selection/PropertySelectionEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace appshelltest {

namespace {

constexpr const char* kEditedEngineProperty = "timeZoomFactor";
constexpr float kEditedTimeZoom = 2.0f;
constexpr const char* kEditedTimeZoomText = "2.0";
// The material pair every scene holds, and how the grid names it.
constexpr const char* kDefaultPairName = "Default-Default";
constexpr const char* kDefaultInteraction = "Default";
// The hips, whose soft limits only the schema's property copy carries
// across: the joint's own mirror step moves its frame alone.
constexpr const char* kMirroredLeftHip = "LeftHip";
constexpr const char* kMirroredRightHip = "RightHip";
// The soft limit sizes in the joint's degree order: twist, both swings and
// the cone's radius.
constexpr int kSoftLimitDegrees = 4;
constexpr float kMirroredSoftLimitChange = 0.125f;
constexpr int kMirrorPasses = 2;
constexpr float kMirroredDensityChange = 2.5f;
constexpr float kMirroredDampingChange = 0.25f;
// The kinds of object a person selects in the sample scene, with what the
// Create commands add to it; the engine settings are shown from the menu.
constexpr const char* kShownKinds[] = {"Character",        "MetaBody",   "Skeleton",           "SkeletalJoint",
                                       "Hinge",            "CollisionSurface", "Camera",     "Engine",
                                       "DesiredPoseEvent", "MetaBodyConstraint", "ForceEvent", "SeverEvent",
                                       "IncarnationEvent", "TransitionEvent", "HingeConstraint",
                                       "PrimaryTwistAndSwingConstraint"};
// The word that begins the menu items that create an object.
constexpr const char* kCreateCommandWord = "Create";
// The schema's Name row, and what the rename test puts before a kind's
// element name to make its new name.
constexpr const char* kNameRow = "name";
const std::string kRenamedPrefix = "Renamed";
// Kinds whose name this system makes from another object's, with what from:
// no file keeps a name of their own, so a name typed for one is refused
// with a message, and the name shown is the one the scene opens with again
// (a renamed joint's frames take its new name at once). The motion
// transfer event's copy of its rig file is read again when the event runs,
// not with the scene. A character's characterization of a rig type and its
// rig nodes keep the rig file's names, by which the transfer pairs them. A
// behaviour event's parameter, shown under the event's Variables, keeps the
// name by which the behaviour's code reads it.
struct NamedAfterAnother {
    const char* madeFrom;
    bool readWithTheScene;
};
const std::map<std::string, NamedAfterAnother> kNamedAfterAnother = {
    {"Behaviour", {"the description of its behaviour", true}},
    {"Constraint", {"its joint's name", true}},
    {"DriveFrame", {"its joint's name", true}},
    {"HingeSecondaryConstraint", {"its joint's name", true}},
    {"HingeConstraint", {"its joint's name", true}},
    {"PrimaryTwistAndSwingConstraint", {"its joint's name", true}},
    {"SecondaryTwistAndSwingConstraint", {"its joint's name", true}},
    {"TransformRefNode", {"its joint's name", true}},
    {"RigNode", {"its rig file", false}},
    {"TargetRigNode", {"its rig file", true}},
    {"Characterization", {"its rig type's rig file", true}},
    {"Behaviour.Variable", {"its behaviour's code", true}},
};
// The kind under which the walk keeps a behaviour event's parameter: the
// event's Variable, not a state's, whose name the behaviour's author gives.
constexpr const char* kEventParameterKind = "Behaviour.Variable";
// Elements of the schema that only describe what the kinds built on them
// share: no object is shown under them (a selection variable is always one
// of the selection kinds, a network connector a three-layer net).
const std::set<std::string> kSharedBaseKinds = {"NetworkConnectorData", "ObjectNode",     "Relationship",
                                                "SelectionVariable",    "TransformNode", "TriggeredEvent"};
// Kinds with a Name row that the walk does not reach yet: a motion
// transfer's source nodes, records of its rig. Listed so that a kind added
// to the schema is not left out unseen.
const std::set<std::string> kRecordsNotWalked = {"SourceRigNode"};
// The joint kinds the rename walk renames, whose frames follow.
constexpr const char* kJointKinds[] = {"SkeletalJoint", "Hinge"};
// Kinds the menus create, which the factories must make too (a body's
// markers come with each mass object).
constexpr const char* kFactoryKindsOfTheMenus[] = {"Camera", "CollisionSurface", "FluidObject", "Hinge",
                                                   "SkeletalJoint", "Marker", "ForceEvent"};
// Kinds Node View lists in the sample after every Create command: the
// environment's objects among them, and the hinges' limit frames.
constexpr const char* kNodeViewKinds[] = {"Character", "MetaBody",    "SkeletalJoint", "Hinge",
                                          "Camera",    "FluidObject", "CollisionSurface", "HingeConstraint"};
// Kinds the factories make that have nothing to show, with the reason.
const std::map<std::string, std::string> kKindsWithoutRows = {
    {"EvolvedIndividual", "a project file of evolved behaviour, read by an evolution run and never selected: its "
                          "interpreters are reached only through the evolution setup"},
};
// Rows a person looks for on a kind, nested limit rows among them.
const std::map<std::string, std::vector<std::string>> kShownRows = {
    {"SkeletalJoint", {"name", "visible", "hardLimitTwist", "softLimitSwing1"}},
    {"Hinge", {"name", "visible", "currentAngle"}},
    {"HingeConstraint", {"enabled", "initialAngle", "lowerLimit", "upperLimit", "upperRestitution"}},
    {"PrimaryTwistAndSwingConstraint", {"twistEnabled", "twistSize", "radius", "swingDamping"}},
};

// What a person types into every numeric row: a word, a number no later
// step can use, one past every type's range and one below many rows' ranges.
constexpr const char* kTypedIntoEveryNumericRow[] = {"abc", "nan", "1e40", "-1"};
// Rows that take a number of their range and then show another, with why.
const std::map<std::string, std::string> kRowsShowingAnotherValue = {
    {"Current Angle", "poses the hinge, kept within its limits"},
    {"Current Twist", "poses the joint, kept within its limits"},
    {"Current Swing 1", "poses the joint, kept within its limits"},
    {"Current Swing 2", "poses the joint, kept within its limits"},
    // A skeletal joint's own twist and swings (its limit sets' sizes of the
    // same names are refused below 0 before they are taken).
    {"Twist", "poses the joint, kept within its limits"},
    {"Swing 1", "poses the joint, kept within its limits"},
    {"Swing 2", "poses the joint, kept within its limits"},
    {"Save Characterization", "a button: any value writes the tweak, and the row shows 0 again"},
};
// A row of a kind, by its label.
struct KindRow {
    const char* kind;
    const char* row;
};
// Rows whose later steps cannot use -1, so their range refuses it where it
// is typed: a lens, film back, cut plane, ratio or picture rate must lie
// above 0 (the frustum and the projection divide by them, an export at a
// rate of 0 writes nothing); an alpha lies from 0 to 1; a count of ticks or
// objects, a stiffness, a damping and a limit's size or radius is not below 0.
const KindRow kRowsRefusingMinusOne[] = {
    {"Camera", "Focal Length"},
    {"Camera", "Front Cut Plane"},
    {"Camera", "Back Cut Plane"},
    {"Camera", "Aperture X"},
    {"Camera", "Aperture Y"},
    {"Camera", "Squeeze Ratio"},
    {"Camera", "Picture Ratio"},
    {"RuntimeEngine", "Pictures A Second"},
    {"RuntimeEngine", "Steps To Run"},
    {"Engine", "Unit Length"},
    {"Engine", "Unit Mass"},
    {"HelperGraphic", "Alpha"},
    {"RigEvent", "Initial Pose Ticks"},
    {"RigEvent", "Retargetting Ticks"},
    {"EvolveEngine", "Max Num Physics Ticks"},
    {"CharacterSelection", "Required Objects"},
    {"CollisionSelection", "Required Objects"},
    {"FluidObjectSelection", "Required Objects"},
    {"MetaBodySelection", "Required Objects"},
    {"MetaBodyAndCollisionSelection", "Required Objects"},
    {"CharacterSelection", "Size"},
    {"ValuePtrArrayObject", "Size"},
    {"HingeConstraint", "Lower Stiffness"},
    {"HingeConstraint", "Upper Stiffness"},
    {"HingeConstraint", "Lower Damping"},
    {"HingeConstraint", "Upper Damping"},
    {"PrimaryTwistAndSwingConstraint", "Twist Stiffness"},
    {"PrimaryTwistAndSwingConstraint", "Twist Damping"},
    {"PrimaryTwistAndSwingConstraint", "Swing Stiffness"},
    {"PrimaryTwistAndSwingConstraint", "Swing Damping"},
    {"PrimaryTwistAndSwingConstraint", "Linear Stiffness"},
    {"PrimaryTwistAndSwingConstraint", "Linear Damping"},
    {"PrimaryTwistAndSwingConstraint", "Radius"},
    {"SkeletalJoint", "Soft Limit Radius"},
    {"SkeletalJoint", "Hard Limit Radius"},
    {"SkeletalJoint", "Soft Twist Limit"},
    {"SkeletalJoint", "Hard Twist Limit"},
};
// Rows that take -1 because their later steps use it: a seed may be any
// whole number, and a motion may start (and so end) before the timeline's
// first frame, the event then starting partway through it.
const KindRow kRowsTakingMinusOne[] = {
    {"Randomizer", "Seed"},
    {"EvolveEngine", "Random Number Seed"},
    {"AnimationEvent", "Motion Start Frame Number"},
    {"AnimationEvent", "Motion End Frame Number"},
};
// Rows whose bounds a reader of stored files holds too, by the same
// constant: a viewport camera's stored front cut plane (a scene camera's
// back cut plane lies no nearer), a locator's stored colour.
struct SharedLimitRow {
    const char* kind;
    const char* row;
    double lowest;
    double highest;
};
const SharedLimitRow kSharedLimitRows[] = {
    {"Camera", "Front Cut Plane", Camera::kNearestFrontCutPlane, std::numeric_limits<float>::max()},
    {"Camera", "Back Cut Plane", Camera::kNearestFrontCutPlane, std::numeric_limits<float>::max()},
    {"HelperGraphic", "Alpha", QX::Color::kLowestChannel, QX::Color::kHighestChannel},
};

// The rows the person's reports named, with what they now answer.
struct NamedTypedNumber {
    const char* kind;
    const char* row;
    const char* text;
    const char* refusal;
};
const NamedTypedNumber kNamedTypedNumbers[] = {
    {"ForceEvent", "Frame Number", "99999999999",
     "Frame Number cannot be \"99999999999\": it must be a whole number from 0 to 2147483647"},
    {"ForceEvent", "Frame Number", "-10", "Frame Number cannot be \"-10\": it must be a whole number from 0 to 2147483647"},
    {"ForceEvent", "Magnitude", "nan", "Magnitude cannot be \"nan\": it must be a finite number"},
    {"RuntimeEngine", "Width", "abc", "Width cannot be \"abc\": it must be one whole number"},
    {"RuntimeEngine", "Width", "2147483647", "Width cannot be \"2147483647\": it must be a whole number from -1 to 16384"},
    {"RuntimeEngine", "Height", "2147483647",
     "Height cannot be \"2147483647\": it must be a whole number from -1 to 16384"},
    {"RuntimeEngine", "Recording Resolution", "x5", "Recording Resolution cannot be \"x5\": it must be one number"},
    {"RuntimeEngine", "Recording Resolution", "12abc",
     "Recording Resolution cannot be \"12abc\": it must be one number"},
    {"RuntimeEngine", "Recording Resolution", "1e30",
     "Recording Resolution cannot be \"1e30\": it must be a number from 1e-06 to 100000"},
    {"DesiredPoseEvent", "Strength", "abc",
     "Strength cannot be \"abc\": it must be a number or an expression: The symbol 'abc' could not be resolved"},
    {"CharacterSelection", "Size", "-1", "Size cannot be \"-1\": it must be a whole number from 0 to 2147483647"},
    {"Engine", "Unit Length", "-1",
     "Unit Length cannot be \"-1\": it must be a number above 0 and at most 3.40282e+38"},
    {"DesiredPoseEvent", "Strength", "-5", "Strength cannot be \"-5\": it must be a number from 0 to 3.40282e+38"},
    {"DesiredPoseEvent", "Strength", "1e40", "Strength cannot be \"1e40\": it must be a number from 0 to 3.40282e+38"},
};

// The scene as its file holds it.
std::string savedSceneText(QXData::SceneData& scene)
{
    AdvXMLParser::Document document("Scene");
    scene.saveToElement(document.getRootElement());
    std::string text;
    XMLFormatter formatter(text);
    document.write(formatter);
    return text;
}

// Every row's label and value text as the view shows them now.
std::vector<std::string> shownValues(Properties::PropertyManager& manager, Properties::TestControl& control)
{
    manager.refreshValues();
    std::vector<std::string> values;
    for (const auto& record : control.getRecords())
        values.push_back(record->name + " = " + record->valueText);
    return values;
}

// The element name under which the schema describes a scene object.
std::string kindOf(PropertySource& object)
{
    const int token = object.getTypeToken(XMLNames::kUndefinedToken);
    return token == XMLNames::kUndefinedToken ? object.getClassName() : std::string(XMLNames::getName(token));
}

// One object of each kind below the node, the node's own included.
void collectKinds(ObjectNode& node, std::map<std::string, PropertySource*>& kinds)
{
    kinds.emplace(kindOf(node), &node);
    for (ObjectNode* child : node.getChildren())
        if (child)
            collectKinds(*child, kinds);
}

// A text in the code's spelling rather than in words: "RigNode",
// "metaBody0", "No_Hold".
bool looksLikeCodeSpelling(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '_')
            return true;
        if (i && std::isupper(c) && std::islower(static_cast<unsigned char>(text[i - 1])))
            return true;
    }
    return false;
}

// A free text in the code's spelling that names no object ("CoordsLinear"
// rather than "LeftHip" or "Lying.LeftHip").
bool isCodeSpellingValue(const std::string& text, const std::set<std::string>& names)
{
    std::size_t start = 0;
    for (std::size_t end = text.find('.'); start <= text.size(); end = text.find('.', start)) {
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (looksLikeCodeSpelling(part) && !names.count(part))
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// The names of the object and every node below it.
void collectNodeNames(PropertySource& object, std::set<std::string>& names)
{
    names.insert(object.getName());
    if (auto* node = dynamic_cast<ObjectNode*>(&object)) {
        for (ObjectNode* child : node->getChildren())
            if (child)
                collectNodeNames(*child, names);
    }
}

// What the property editor shows of one object selected alone.
struct ShownObject {
    // "label = value" per row under the header.
    std::vector<std::string> rows;
    std::vector<std::string> faults;
};

// The text a row shows: the chosen entry of a list, else the value's text.
std::string shownRowText(const Properties::PropertyRow& row, std::vector<std::string>& faults)
{
    ExprParser::ValuePtrType* type = row.value.getType();
    const std::string label = row.getDisplayLabel();
    switch (row.definition->getKind()) {
    case MetaXMLElement::RESTRICTED_STRING_KIND: {
        // The list shows the entry at the place the grid was handed.
        // A value held as an entry's text must show that entry.
        const int index = row.editBuffer.integer;
        const int byText = row.definition->findChoice(Properties::PropertyManager::valueText(row.value));
        if (index < 0 || static_cast<std::size_t>(index) >= row.definition->getRestriction().enumeration.size() ||
            (byText >= 0 && byText != index)) {
            faults.push_back(label + " shows no choice for " + Properties::PropertyManager::valueText(row.value));
            return std::string();
        }
        return row.definition->getChoiceText(static_cast<std::size_t>(index));
    }
    case MetaXMLElement::DYNAMIC_ENUM_KIND: {
        // The owner names the choices through the bound value.
        ExprParser::ValuePtrType* bound = row.valueHandle.getType();
        const int index = type->getInt(row.value);
        if (!bound || index < 0 || bound->getChoiceCount(row.valueHandle) <= index)
            return Properties::PropertyManager::valueText(row.value);
        std::string name;
        return bound->getChoiceName(name, row.valueHandle, index);
    }
    default:
        return Properties::PropertyManager::valueText(row.value);
    }
}

ShownObject showAlone(Properties::PropertyManager& manager, PropertySource& object,
                      const std::set<std::string>& names)
{
    ShownObject shown;
    UnsortedSet<PropertySource*> selection;
    selection.insert(&object);
    manager.setSelection(nullptr, selection, false);
    manager.rebuild();
    if (!manager.getFirstDefinition()) {
        shown.faults.push_back("the schema has no element for it");
        return shown;
    }
    bool header = true;
    for (const Properties::PropertyRow& row : manager.getRows()) {
        if (!row.definition || !row.definition->isVisible())
            continue;
        const std::string label = row.getDisplayLabel();
        if (looksLikeCodeSpelling(label))
            shown.faults.push_back("a row named in the code's spelling: " + label);
        if (header) {
            header = false;
            continue;
        }
        if (row.definition->getKind() == MetaXMLElement::STRUCTURE_KIND) {
            shown.rows.push_back(label + ":");
            continue;
        }
        if (ExprParser::isNullValue(row.value)) {
            shown.faults.push_back(label + " shows no value");
            continue;
        }
        std::string text;
        try {
            text = shownRowText(row, shown.faults);
        } catch (const std::exception& error) {
            shown.faults.push_back(label + " cannot show its value: " + error.what());
            continue;
        }
        if (row.definition->getKind() != MetaXMLElement::BOOLEAN_KIND && isCodeSpellingValue(text, names))
            shown.faults.push_back(label + " shows a value in the code's spelling: " + text);
        shown.rows.push_back(label + " = " + text);
    }
    if (shown.rows.empty())
        shown.faults.push_back("no rows");
    return shown;
}

} // namespace

// The shipped schema over the program's whole registration, which the other
// tests of this executable do not run: each case runs in a process of its
// own.
class SchemaCoverageTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    bool route(int id) { return frame().getCommandRouter().execute(id); }

    void checkEveryRegisteredPropertyIsDefined()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        startApp();
        XMLSchema schema;
        schema.load((platform::os::SuiteFolders::find().data / "schema" / "xmlSchema.xml").string());
        const std::vector<schemagen::RegisteredProperty> registered =
            schemagen::SchemaGenerator::registeredProperties();
        EXPECT_FALSE(registered.empty());
        EXPECT_EQ(std::vector<std::string>(), schemagen::SchemaGenerator::undefinedProperties(schema));
        // The shipped file is what the generator writes today, so it cannot
        // drift from the registrations or the texts.
        std::ifstream shipped(KESTROVA_SHIPPED_SCHEMA, std::ios::binary);
        const std::string shippedText{std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(schemagen::SchemaGenerator::generate(KESTROVA_SCHEMA_TEXTS) == shippedText)
            << KESTROVA_SHIPPED_SCHEMA << " is not what kestrova_schema_generator writes from " << KESTROVA_SCHEMA_TEXTS
            << " and the registrations: run it again";
    }

    // The sample scene, a scene camera and one event of each kind the
    // Character menu creates; then each kind of object, and the engine
    // settings, shown in the property editor: every row a value, and an
    // edit of a row one undo step.
    void checkEveryKindShowsItsRows()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        startApp({ShippedSample::path().string()});
        ASSERT_NE(nullptr, app->getMainFrame());
        ASSERT_TRUE(route(CommandIds::kCreateCamera));
        const int eventCommands[] = {
            CommandIds::kCreateActivePoseEvent,  CommandIds::kCreateConstraintEvent,
            CommandIds::kCreateForceEvent,       CommandIds::kCreateSeverEvent,
            CommandIds::kCreateAnimationEvent,   CommandIds::kCreateMotionTransferEvent,
            CommandIds::kCreateSimulationEvent,  CommandIds::kCreateTransitionEvent,
        };
        for (int id : eventCommands)
            EXPECT_TRUE(route(id)) << id;
        EXPECT_EQ(std::vector<std::string>(), questions) << "a creation was refused";

        World& world = *OrvActionDoc::getEngine()->getRuntimeEngine()->getWorld();
        QXData::SceneData& scene = world.getScene();
        std::map<std::string, PropertySource*> kinds;
        for (ObjectNode* child : world.getChildren())
            if (child)
                collectKinds(*child, kinds);
        for (const auto& event : scene.getEvents())
            if (auto* node = dynamic_cast<ObjectNode*>(event.get()))
                collectKinds(*node, kinds);
        kinds.emplace("Engine", &scene.getEngine());
        for (const char* expected : kShownKinds)
            EXPECT_EQ(1u, kinds.count(expected)) << "the scene holds no " << expected;

        auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(
            OrvActionDoc::getEngine()->getPropertySelectionEngine());
        ASSERT_NE(nullptr, selection);
        Properties::PropertyManager& manager = *selection->getManager();
        for (const char* kind : kShownKinds) {
            SCOPED_TRACE(kind);
            PropertySource* object = kinds[kind];
            if (!object)
                continue;
            UnsortedSet<PropertySource*> shown;
            shown.insert(object);
            manager.setSelection(nullptr, shown, false);
            manager.rebuild();
            ASSERT_NE(nullptr, manager.getFirstDefinition()) << "the schema has no definition for it";
            EXPECT_FALSE(manager.getRows().empty()) << "no rows";
            std::set<std::string> shownNames;
            for (const Properties::PropertyRow& row : manager.getRows()) {
                if (!row.definition || !row.definition->isAttribute())
                    continue;
                shownNames.insert(row.definition->getName());
                EXPECT_FALSE(ExprParser::isNullValue(row.value)) << row.getDisplayLabel() << " shows no value";
            }
            if (const auto expected = kShownRows.find(kind); expected != kShownRows.end()) {
                for (const std::string& name : expected->second)
                    EXPECT_EQ(1u, shownNames.count(name)) << "no " << name << " row";
            }
        }

        // The engine settings show their material pairs, each with its two
        // materials and its interaction.
        QXData::EngineData& engineSettings = scene.getEngine();
        UnsortedSet<PropertySource*> shown;
        shown.insert(&engineSettings);
        manager.setSelection(nullptr, shown, false);
        manager.rebuild();
        std::vector<std::string> pairNames;
        std::vector<std::string> pairInteractions;
        for (const Properties::PropertyRow& row : manager.getRows()) {
            if (!row.definition)
                continue;
            if (row.definition->getName() == "generateDisplayName")
                pairNames.push_back(Properties::PropertyManager::valueText(row.value));
            else if (row.definition->getName() == "pairInteraction")
                pairInteractions.push_back(Properties::PropertyManager::valueText(row.value));
        }
        EXPECT_EQ(std::vector<std::string>{kDefaultPairName}, pairNames) << "the material pairs are not shown";
        // The interaction shows as its place among the listed interactions.
        ASSERT_EQ(1u, pairInteractions.size());
        EXPECT_EQ(kDefaultInteraction,
                  QXData::MaterialPair::makeDefault().getListedMaterialInteraction(std::stoi(pairInteractions.front())));

        // An edit in the grid reaches the object and is one undo step.
        const auto timeZoom = [&]() -> Properties::PropertyRow* {
            for (Properties::PropertyRow& row : manager.getRows())
                if (row.definition && row.definition->getName() == kEditedEngineProperty)
                    return &row;
            return nullptr;
        };
        ASSERT_NE(nullptr, timeZoom());
        const std::string before = Properties::PropertyManager::valueText(timeZoom()->value);
        manager.propertyChanged(*timeZoom(), ExprParser::ValuePtr(kEditedTimeZoom));
        manager.refreshValues();
        EXPECT_EQ(kEditedTimeZoomText, Properties::PropertyManager::valueText(timeZoom()->value));
        OrvSEngine& engine = *OrvActionDoc::getEngine();
        ASSERT_TRUE(engine.getCommandHistory().canUndo());
        engine.getCommandHistory().undo();
        manager.refreshValues();
        EXPECT_EQ(before, Properties::PropertyManager::valueText(timeZoom()->value));
    }

    Properties::PropertyManager& shownManager()
    {
        auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(
            OrvActionDoc::getEngine()->getPropertySelectionEngine());
        EXPECT_NE(nullptr, selection);
        return *selection->getManager();
    }

    // Every kind the program's factories make, and every node such an
    // object makes below itself, selected alone: named rows, each with a
    // value, none in the code's spelling.
    void checkEveryKindTheFactoriesMakeShowsNamedRows()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        startApp();
        Properties::PropertyManager& manager = shownManager();
        const schemagen::SelectableKinds made;
        std::set<std::string> names;
        for (const schemagen::SelectableKind& kind : made.kinds())
            collectNodeNames(*kind.object, names);
        std::set<std::string> elements;
        for (const schemagen::SelectableKind& kind : made.kinds()) {
            SCOPED_TRACE(kind.family + " " + kind.key);
            elements.insert(schemagen::SelectableKinds::elementOf(*kind.object));
            const ShownObject shown = showAlone(manager, *kind.object, names);
            if (kKindsWithoutRows.count(kind.key))
                EXPECT_TRUE(shown.rows.empty()) << "shows rows after all";
            else
                EXPECT_EQ(std::vector<std::string>(), shown.faults);
        }
        // The made objects go before the editor would show them again.
        manager.setSelection(nullptr, UnsortedSet<PropertySource*>(), false);
        // The families hold the kinds a person creates from the menus.
        for (const char* element : kFactoryKindsOfTheMenus)
            EXPECT_EQ(1u, elements.count(element)) << "no factory makes a " << element;
    }

    // One object of every kind of the sample after every Create command,
    // the simulation's settings, and every kind the factories make besides:
    // the words and numbers of kTypedIntoEveryNumericRow typed into each of
    // its numeric rows through the row's editor value. What a row refuses is
    // told in a sentence naming the row and the text, and the rows and the
    // scene stay as they were; what it takes ("-1" where its range holds it)
    // is one undo step, undone again.
    void checkEveryNumericRowRefusesWhatItCannotTake()
    {
        std::vector<PropertySource*> objects = sampleAfterEveryCreateCommand();
        ASSERT_FALSE(objects.empty());
        OrvSEngine& engine = *OrvActionDoc::getEngine();
        objects.push_back(engine.getRuntimeEngine());
        const schemagen::SelectableKinds made;
        for (const schemagen::SelectableKind& kind : made.kinds())
            objects.push_back(kind.object);
        std::map<std::string, PropertySource*> kinds;
        for (PropertySource* object : objects)
            kinds.emplace(schemagen::SelectableKinds::elementOf(*object), object);

        QXData::SceneData& scene = engine.getRuntimeEngine()->getWorld()->getScene();
        CommandHistory& history = engine.getCommandHistory();
        Properties::TestControl control;
        Properties::PropertyManager manager(shownManager().getSchema(), &history);
        manager.setControl(&control);
        const auto show = [&](PropertySource* object) {
            UnsortedSet<PropertySource*> selection;
            selection.insert(object);
            manager.setSelection(nullptr, selection, false);
            manager.rebuild();
        };
        const auto numericRow = [&](std::size_t place) -> Properties::PropertyRow* {
            std::size_t seen = 0;
            for (Properties::PropertyRow& row : manager.getRows()) {
                if (!row.definition || !row.definition->isVisible() || row.plainText ||
                    Properties::TypedNumber::typeOf(*row.definition) == Properties::TypedNumber::Type::None)
                    continue;
                if (seen++ == place)
                    return &row;
            }
            return nullptr;
        };
        const auto type = [&](Properties::PropertyRow& row, const std::string& text) {
            Properties::ValidatingValue editor(&manager, &row, 0);
            editor.setText(text);
            editor.commit();
        };

        int typedRows = 0;
        std::set<std::pair<std::string, std::string>> takingMinusOne;
        std::set<std::pair<std::string, std::string>> refusingMinusOne;
        for (const auto& [kind, object] : kinds) {
            SCOPED_TRACE(kind);
            show(object);
            for (std::size_t place = 0; numericRow(place); ++place) {
                ++typedRows;
                const std::string sceneBefore = savedSceneText(scene);
                for (const char* text : kTypedIntoEveryNumericRow) {
                    Properties::PropertyRow& row = *numericRow(place);
                    const std::string label = row.getDisplayLabel();
                    SCOPED_TRACE(label + " " + text);
                    const Properties::TypedNumber::Range range = Properties::TypedNumber::rangeOf(*row.definition);
                    const bool minusOne = std::string(text) == "-1";
                    const bool rangeHoldsMinusOne =
                        (range.lowestExcluded ? range.lowest < -1.0 : range.lowest <= -1.0) && range.highest >= -1.0;
                    const std::vector<std::string> before = shownValues(manager, control);
                    const std::string rowBefore = Properties::PropertyManager::valueText(numericRow(place)->value);
                    const std::size_t refusals = control.refusals().size();
                    const int steps = history.getNumUndo();
                    type(row, text);
                    if (control.refusals().size() == refusals) {
                        // Taken: only a number of the row's range, shown as
                        // the number it is, and one undo step unless the row
                        // held it already.
                        EXPECT_TRUE(minusOne) << "taken";
                        EXPECT_TRUE(rangeHoldsMinusOne) << "taken outside the row's range";
                        takingMinusOne.emplace(kind, label);
                        manager.refreshValues();
                        // An angle shows the rotation it made, which another
                        // set of angles may describe.
                        if (!kRowsShowingAnotherValue.count(label) &&
                            Properties::TypedNumber::typeOf(*row.definition) != Properties::TypedNumber::Type::Angle) {
                            EXPECT_EQ(-1.0,
                                      std::stod(Properties::PropertyManager::valueText(numericRow(place)->value)));
                        }
                        if (history.getNumUndo() > steps)
                            history.undo();
                        continue;
                    }
                    const std::string& refusal = control.refusals().back();
                    // One form, whoever refuses: the row, the text as typed,
                    // and why, on one line.
                    EXPECT_EQ(0u, refusal.find(label + " cannot be \"" + text + "\": ")) << refusal;
                    EXPECT_EQ(std::string::npos, refusal.find('\n')) << refusal;
                    // A number of the row's range is the row's to take.
                    if (minusOne) {
                        EXPECT_FALSE(rangeHoldsMinusOne) << "refused within the row's range: " << refusal;
                        refusingMinusOne.emplace(kind, label);
                    }
                    EXPECT_EQ(before, shownValues(manager, control));
                    EXPECT_EQ(rowBefore, Properties::PropertyManager::valueText(numericRow(place)->value))
                        << "the row lost its old value";
                    EXPECT_TRUE(sceneBefore == savedSceneText(scene)) << "the scene changed";
                    // A setting's own refusal leaves a step that changed
                    // nothing; the grid's leaves none.
                    if (history.getNumUndo() > steps)
                        history.undo();
                }
            }
        }
        EXPECT_LT(0, typedRows);
        for (const KindRow& refusing : kRowsRefusingMinusOne)
            EXPECT_EQ(1u, refusingMinusOne.count({refusing.kind, refusing.row}))
                << refusing.kind << " " << refusing.row << " does not refuse -1";
        for (const KindRow& taking : kRowsTakingMinusOne)
            EXPECT_EQ(1u, takingMinusOne.count({taking.kind, taking.row}))
                << taking.kind << " " << taking.row << " does not take -1";
        for (const SharedLimitRow& shared : kSharedLimitRows) {
            SCOPED_TRACE(std::string(shared.kind) + " " + shared.row);
            ASSERT_EQ(1u, kinds.count(shared.kind));
            show(kinds[shared.kind]);
            const Properties::PropertyRow* row = nullptr;
            for (const Properties::PropertyRow& candidate : manager.getRows())
                if (candidate.definition && candidate.getDisplayLabel() == shared.row)
                    row = &candidate;
            ASSERT_NE(nullptr, row);
            const Properties::TypedNumber::Range range = Properties::TypedNumber::rangeOf(*row->definition);
            EXPECT_EQ(shared.lowest, range.lowest);
            EXPECT_FALSE(range.lowestExcluded);
            EXPECT_EQ(shared.highest, range.highest);
        }

        for (const NamedTypedNumber& named : kNamedTypedNumbers) {
            SCOPED_TRACE(std::string(named.kind) + " " + named.row + " " + named.text);
            ASSERT_EQ(1u, kinds.count(named.kind));
            show(kinds[named.kind]);
            Properties::PropertyRow* row = nullptr;
            for (Properties::PropertyRow& candidate : manager.getRows())
                if (candidate.definition && candidate.getDisplayLabel() == named.row)
                    row = &candidate;
            ASSERT_NE(nullptr, row);
            const std::vector<std::string> before = shownValues(manager, control);
            const std::size_t refusals = control.refusals().size();
            type(*row, named.text);
            ASSERT_EQ(refusals + 1, control.refusals().size());
            EXPECT_EQ(0u, control.refusals().back().find(named.refusal)) << control.refusals().back();
            EXPECT_EQ(before, shownValues(manager, control));
        }
        manager.setSelection(nullptr, UnsortedSet<PropertySource*>(), false);
    }

    // The sample scene after every Create command of the menus: each node
    // and event of it, and the engine settings last.
    std::vector<PropertySource*> sampleAfterEveryCreateCommand()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        startApp({ShippedSample::path().string()});
        if (!app->getMainFrame()) {
            ADD_FAILURE() << "no main window";
            return {};
        }
        int created = 0;
        for (platform::ui::MenuData menu : {MainMenus::sceneMenu(), MainMenus::characterMenu()}) {
            menu.forEachCommand([&](platform::ui::MenuData::Item& item) {
                if (item.text.rfind(kCreateCommandWord, 0) != 0 || item.id == CommandIds::kCreateKey)
                    return;
                EXPECT_TRUE(route(item.id)) << item.text;
                ++created;
            });
        }
        EXPECT_LT(0, created);

        World& world = *OrvActionDoc::getEngine()->getRuntimeEngine()->getWorld();
        QXData::SceneData& scene = world.getScene();
        std::vector<PropertySource*> objects;
        const std::function<void(ObjectNode&)> collect = [&](ObjectNode& node) {
            objects.push_back(&node);
            for (ObjectNode* child : node.getChildren())
                if (child)
                    collect(*child);
        };
        for (ObjectNode* child : world.getChildren())
            if (child)
                collect(*child);
        for (const auto& event : scene.getEvents())
            if (auto* node = dynamic_cast<ObjectNode*>(event.get()))
                collect(*node);
        objects.push_back(&scene.getEngine());
        return objects;
    }

    // The Name row of the object shown alone, or null when its kind has
    // none a person can type into; for a record shown only among the rows of
    // its holder (a behaviour event's parameter), its Name row there.
    Properties::PropertyRow* nameRowOf(Properties::PropertyManager& manager, PropertySource& object,
                                       PropertySource* holder = nullptr)
    {
        UnsortedSet<PropertySource*> shown;
        shown.insert(holder ? holder : &object);
        manager.setSelection(nullptr, shown, false);
        manager.rebuild();
        for (Properties::PropertyRow& row : manager.getRows())
            if (row.definition && row.definition->isAttribute() && row.definition->isVisible() &&
                row.definition->getName() == kNameRow && !row.definition->isReadOnlyKind() &&
                (!holder || row.iterator.getPropertySource() == &object))
                return &row;
        return nullptr;
    }

    // Every node of the World's tree and of the events.
    static void forEachNode(World& world, const std::function<void(ObjectNode&)>& visit)
    {
        const std::function<void(ObjectNode&)> walk = [&](ObjectNode& node) {
            visit(node);
            for (ObjectNode* child : node.getChildren())
                if (child)
                    walk(*child);
        };
        for (ObjectNode* child : world.getChildren())
            if (child)
                walk(*child);
        for (const auto& event : world.getScene().getEvents())
            if (auto* node = dynamic_cast<ObjectNode*>(event.get()))
                walk(*node);
    }

    // The node at the top of the node's tree.
    static const ObjectNode* topOf(const ObjectNode& node)
    {
        const ObjectNode* top = &node;
        while (top->getParent())
            top = top->getParent();
        return top;
    }

    // The node of the World's tree or of the events with that name and
    // schema kind, or null.
    static ObjectNode* findNamed(World& world, const std::string& kind, const std::string& name)
    {
        ObjectNode* found = nullptr;
        forEachNode(world, [&](ObjectNode& node) {
            if (!found && node.getName() == name && schemagen::SelectableKinds::elementOf(node) == kind)
                found = &node;
        });
        return found;
    }

    // The message boxes the property editor posted, once shown.
    std::vector<std::string> toldAfterwards()
    {
        platform::ui::Application::instance()->processEvents();
        return questions;
    }

    // One object of every kind with a Name row, after every Create command,
    // renamed in the property editor: the scene is saved, the rename is one
    // undo step that gives the old name back and saves again, a name another
    // object of the kind has is refused with a message, and the scene saved
    // with every rename opens again with each renamed object under its new
    // name; a kind whose name is made from another's refuses every name with
    // a message and opens again under the name it shows. New then starts an
    // empty scene.
    void checkEveryKindWithANameRowRenames()
    {
        std::vector<PropertySource*> objects = sampleAfterEveryCreateCommand();
        ASSERT_FALSE(objects.empty());
        // The kinds only the factories make join the walk on objects of
        // their own, outside the scene: renamed, undone and redone, but not
        // saved with it.
        std::set<std::string> inScene;
        for (PropertySource* object : objects)
            inScene.insert(schemagen::SelectableKinds::elementOf(*object));
        const schemagen::SelectableKinds made;
        for (const schemagen::SelectableKind& kind : made.kinds())
            objects.push_back(kind.object);
        // Records inside behaviours join them, with what finds them by name.
        RecordsToRename records;
        for (PropertySource* record : records.records())
            objects.push_back(record);
        // A behaviour event's first parameter, typed into where a person
        // reaches it: among the event's rows.
        std::map<PropertySource*, PropertySource*> holders;
        for (PropertySource* object : objects)
            if (auto* behaviour = dynamic_cast<QXData::BehaviourData*>(object);
                behaviour && holders.empty() && behaviour->getActiveState() &&
                behaviour->getActiveState()->getVariables().begin() != behaviour->getActiveState()->getVariables().end())
                holders[&**behaviour->getActiveState()->getVariables().begin()] = behaviour;
        EXPECT_EQ(1u, holders.size()) << "no behaviour event with a parameter";
        for (const auto& [parameter, holder] : holders)
            objects.push_back(parameter);
        const auto holderOf = [&](PropertySource& object) {
            const auto found = holders.find(&object);
            return found == holders.end() ? nullptr : found->second;
        };
        OrvSEngine& engine = *OrvActionDoc::getEngine();
        CommandHistory& history = engine.getCommandHistory();
        Properties::PropertyManager& manager = shownManager();
        std::map<std::string, std::vector<PropertySource*>> byKind;
        // The environment keeps its name whatever is typed.
        for (PropertySource* object : objects)
            if (!dynamic_cast<QXData::BackGroundData*>(object))
                byKind[holderOf(*object) ? std::string(kEventParameterKind)
                                         : schemagen::SelectableKinds::elementOf(*object)]
                    .push_back(object);
        const fs::path saved = dir.path() / "renamed.kps";
        const auto saves = [&](const std::string& when) {
            questions.clear();
            EXPECT_TRUE(document().onSaveDocument(saved)) << when;
            EXPECT_EQ(std::vector<std::string>(), questions) << when;
            questions.clear();
        };
        std::map<std::string, std::string> renamed;
        std::set<std::string> refused;
        for (const auto& [kind, ofKind] : byKind) {
            PropertySource* object = ofKind.front();
            auto* node = dynamic_cast<ObjectNode*>(object);
            Properties::PropertyRow* row = nameRowOf(manager, *object, holderOf(*object));
            if (!row)
                continue;
            SCOPED_TRACE(kind + " " + object->getName());
            const std::string old = object->getName();
            const int steps = history.getNumUndo();
            questions.clear();
            manager.propertyChanged(*row, ExprParser::ValuePtr((kRenamedPrefix + kind).c_str()));
            if (const auto namedAfter = kNamedAfterAnother.find(kind); namedAfter != kNamedAfterAnother.end()) {
                SCOPED_TRACE(std::string("named after ") + namedAfter->second.madeFrom);
                EXPECT_EQ(old, object->getName()) << "a name of its own is refused";
                EXPECT_EQ(steps, history.getNumUndo()) << "the refused rename left an undo step";
                const std::vector<std::string> told = toldAfterwards();
                EXPECT_EQ(1u, told.size());
                if (!told.empty()) {
                    EXPECT_EQ(0u, told.front().find("'" + old + "' ")) << told.front();
                }
                saves("after the refused rename");
                refused.insert(kind);
                continue;
            }
            EXPECT_EQ(std::vector<std::string>(), toldAfterwards()) << "the rename was refused";
            const std::string now = object->getName();
            EXPECT_NE(old, now);
            EXPECT_EQ(0u, now.rfind(kRenamedPrefix + kind, 0)) << now;
            // What found the record by its old name finds it by the new.
            const auto followed = [&](const std::string& name, const char* when) {
                EXPECT_TRUE(records.foundUnder(*object, name, name == now ? old : now)) << when;
                // Written and read back by its holder, outside the scene.
                if (records.holds(*object)) {
                    const std::string reopened = records.reopenedName(*object);
                    EXPECT_TRUE(reopened == name || reopened == name + " from " + name + " and " + name)
                        << when << ", reopened as " << reopened;
                }
            };
            followed(now, "after the rename");
            saves("after the rename");
            EXPECT_TRUE(history.canUndo());
            if (history.canUndo())
                history.undo();
            EXPECT_EQ(old, object->getName()) << "Undo gives the old name back";
            followed(old, "after Undo");
            saves("after Undo");
            EXPECT_TRUE(history.canRedo());
            if (history.canRedo())
                history.redo();
            EXPECT_EQ(now, object->getName()) << "Redo";
            followed(now, "after Redo");
            // A name another object of the kind has in the same character
            // (among the events, for an event).
            // A sibling under the same parent first: rig nodes of different
            // rig groups may share a name.
            PropertySource* other = nullptr;
            for (PropertySource* candidate : ofKind)
                if (auto* sibling = dynamic_cast<ObjectNode*>(candidate);
                    node && sibling && sibling != node && sibling->findCharacterRoot() == node->findCharacterRoot() &&
                    topOf(*sibling) == topOf(*node) &&
                    (!other || sibling->getParent() == node->getParent()))
                    other = sibling;
            if (!node)
                other = records.siblingOf(*object);
            if (other) {
                row = nameRowOf(manager, *object, holderOf(*object));
                EXPECT_NE(nullptr, row);
                if (!row)
                    continue;
                const std::string taken = other->getName();
                questions.clear();
                manager.propertyChanged(*row, ExprParser::ValuePtr(taken.c_str()));
                EXPECT_EQ(now, object->getName()) << "a name in use is refused";
                EXPECT_EQ(taken, other->getName());
                followed(now, "after a refused name");
                const std::vector<std::string> told = toldAfterwards();
                EXPECT_EQ(1u, told.size());
                if (!told.empty()) {
                    EXPECT_NE(std::string::npos, told.front().find("'" + taken + "'")) << told.front();
                }
                saves("after a refused name");
            }
            renamed[kind] = now;
        }
        EXPECT_LT(0u, renamed.size());
        EXPECT_EQ(1u, renamed.count("Character"));
        // Every element of the schema whose Name row a person can type into
        // was reached: renamed, or refused as named after another.
        const XMLSchema& schema = *manager.getSchema();
        std::vector<std::string> unreached;
        for (const std::string& element : schema.getElementNames()) {
            const MetaXMLElement* definition = schema.findDefinition(element);
            const MetaXMLElement* name = definition ? definition->findAttributeDefinition(kNameRow) : nullptr;
            if (name && name->isVisible() && !name->isReadOnlyKind() && !renamed.count(element) &&
                !refused.count(element) && !kSharedBaseKinds.count(element))
                unreached.push_back(element);
        }
        EXPECT_EQ(std::vector<std::string>(kRecordsNotWalked.begin(), kRecordsNotWalked.end()), unreached)
            << "kinds with a Name row the walk did not rename";
        for (const auto& [kind, namedAfter] : kNamedAfterAnother)
            EXPECT_EQ(1u, refused.count(kind)) << kind << " is no longer shown here";
        // What the kinds named after another show now, the frames of the
        // renamed joints among them.
        World& world = *engine.getRuntimeEngine()->getWorld();
        for (const char* joint : kJointKinds) {
            ASSERT_EQ(1u, renamed.count(joint));
            EXPECT_NE(nullptr, findNamed(world, "TransformRefNode", renamed[joint] + TransformRefNode::kInitialSuffix))
                << joint;
        }
        // The names of every object of a kind renamed here or named after
        // another, by kind: the scene opens again with each of them.
        const auto namesByKind = [&](World& of) {
            std::map<std::string, std::set<std::string>> names;
            forEachNode(of, [&](ObjectNode& node) {
                const std::string kind = schemagen::SelectableKinds::elementOf(node);
                const auto namedAfter = kNamedAfterAnother.find(kind);
                if (renamed.count(kind) ||
                    (namedAfter != kNamedAfterAnother.end() && namedAfter->second.readWithTheScene))
                    names[kind].insert(node.getName());
            });
            return names;
        };
        const std::map<std::string, std::set<std::string>> shownNames = namesByKind(world);
        saves("after every rename");
        questions.clear();
        ASSERT_TRUE(document().onOpenDocument(saved));
        EXPECT_EQ(std::vector<std::string>(), questions);
        World& reopened = *OrvActionDoc::getEngine()->getRuntimeEngine()->getWorld();
        for (const auto& [kind, name] : renamed) {
            if (inScene.count(kind)) {
                EXPECT_NE(nullptr, findNamed(reopened, kind, name))
                    << "the reopened scene has no " << kind << " " << name;
            }
        }
        std::map<std::string, std::set<std::string>> reopenedNames = namesByKind(reopened);
        for (const auto& [kind, names] : shownNames) {
            std::vector<std::string> lost;
            std::set_difference(names.begin(), names.end(), reopenedNames[kind].begin(), reopenedNames[kind].end(),
                                std::back_inserter(lost));
            EXPECT_EQ(std::vector<std::string>(), lost) << kind << " names shown that the scene does not open with";
        }
        ASSERT_TRUE(document().onNewDocument());
        EXPECT_EQ(std::vector<int>(), endings) << "the program ended as after a failure";
    }

    // The sample scene after every Create command of the menus: each node,
    // event and the engine settings, selected alone. The program then closes
    // with the engine settings shown.
    void checkEveryNodeAfterEveryCreateCommandShowsNamedRows()
    {
        const std::vector<PropertySource*> objects = sampleAfterEveryCreateCommand();
        ASSERT_FALSE(objects.empty());
        std::set<std::string> names;
        for (PropertySource* object : objects)
            names.insert(object->getName());

        Properties::PropertyManager& manager = shownManager();
        std::set<std::string> shownKinds;
        for (PropertySource* object : objects) {
            const std::string kind = schemagen::SelectableKinds::elementOf(*object);
            shownKinds.insert(kind);
            SCOPED_TRACE(kind + " " + object->getName());
            const ShownObject shown = showAlone(manager, *object, names);
            EXPECT_EQ(std::vector<std::string>(), shown.faults);
        }
        for (const char* element : kFactoryKindsOfTheMenus)
            EXPECT_EQ(1u, shownKinds.count(element)) << "the menus created no " << element;
    }

    // Each node and event of the sample after every Create command, and the
    // engine settings last, shown in the property editor's own grid: every
    // row's editor started and left unchanged, the values refreshed as the
    // update tick does; then the same with nothing selected, and the window
    // closed with an editor open on the engine settings. Nothing changes,
    // nothing but the save question is asked, nothing fails.
    void checkClosingWhileEditingEveryKind()
    {
        const std::vector<PropertySource*> objects = sampleAfterEveryCreateCommand();
        ASSERT_FALSE(objects.empty());
        Properties::PropertyManager& manager = shownManager();
        ASSERT_NE(nullptr, frame().panes().getPropertyViewFrame());
        Properties::PropertiesControl* grid = frame().panes().getPropertyViewFrame()->grid();
        ASSERT_NE(nullptr, grid);
        auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(
            OrvActionDoc::getEngine()->getPropertySelectionEngine());
        ASSERT_NE(nullptr, selection);
        CommandHistory& history = OrvActionDoc::getEngine()->getCommandHistory();
        const int stepsBefore = history.getNumUndo();
        questions.clear();
        frame().window().activate();
        UiTest::app().processEvents();
        // The rows with an editor of their own, found again after each step
        // in case a step rebuilt them.
        const auto editableRow = [&](std::size_t place) -> JOZPropertyItem* {
            std::size_t seen = 0;
            for (Properties::PropertyRow& row : manager.getRows()) {
                if (!row.definition || !row.definition->isVisible() || !row.handle ||
                    row.definition->getKind() == MetaXMLElement::STRUCTURE_KIND ||
                    row.definition->getKind() == MetaXMLElement::HOTLINK_KIND)
                    continue;
                if (seen++ == place)
                    return static_cast<JOZPropertyItem*>(row.handle);
            }
            return nullptr;
        };
        int editorsOpened = 0;
        for (PropertySource* object : objects) {
            SCOPED_TRACE(schemagen::SelectableKinds::elementOf(*object) + " " + object->getName());
            UnsortedSet<PropertySource*> shown;
            shown.insert(object);
            manager.setSelection(nullptr, shown, false);
            for (std::size_t place = 0; JOZPropertyItem* item = editableRow(place); ++place) {
                grid->setSelectedItem(item);
                if (platform::ui::Widget* editor = grid->getEditor()) {
                    ++editorsOpened;
                    editor->setFocus();
                }
                UiTest::app().processEvents();
                selection->refreshValues();
            }
            EXPECT_EQ(stepsBefore, history.getNumUndo()) << "an edit left unchanged changed a value";
        }
        EXPECT_LT(0, editorsOpened);
        // With nothing selected the editor shows the units, the simulation
        // and the engine settings, as after a start.
        selection->deselectAll();
        ASSERT_TRUE(selection->isDefaultSelection());
        // The selection's change is a step of its own.
        const int stepsAfterDeselecting = history.getNumUndo();
        std::size_t lastRow = 0;
        for (std::size_t place = 0; JOZPropertyItem* item = editableRow(place); ++place) {
            grid->setSelectedItem(item);
            if (platform::ui::Widget* editor = grid->getEditor())
                editor->setFocus();
            UiTest::app().processEvents();
            selection->refreshValues();
            lastRow = place;
        }
        EXPECT_EQ(stepsAfterDeselecting, history.getNumUndo()) << "an edit left unchanged changed a value";
        // The engine settings' last row is being edited as the window closes.
        ASSERT_TRUE(editableRow(lastRow));
        grid->setSelectedItem(editableRow(0));
        UiTest::app().processEvents();
        grid->setSelectedItem(editableRow(lastRow));
        ASSERT_NE(nullptr, grid->getEditor());
        UiTest::app().processEvents();
        // The created objects are not kept.
        answers.push_back(platform::ui::MessageAnswer::No);
        EXPECT_TRUE(frame().window().close());
        UiTest::app().processEvents();
        EXPECT_EQ(std::vector<std::string>{MainWindowTexts::kSaveChangesQuestion}, questions);
        app.reset();
        EXPECT_EQ(std::vector<int>(), endings) << "the program ended as after a failure";
    }

    // The sample after every Create command, each row Node View lists
    // clicked on its label as a person clicks it: the click selects the
    // row's own node alone, and the property editor shows its rows. The
    // environment's objects and every hinge's two limit frames are among the
    // rows.
    void checkEveryRowOfNodeViewSelectsItsNode()
    {
        const std::vector<PropertySource*> objects = sampleAfterEveryCreateCommand();
        ASSERT_FALSE(objects.empty());
        frame().window().show();
        NodeView& nodeView = *frame().panes().getNodeView();
        if (!frame().panes().getDockLayout()->paneShown(*nodeView.pane())) {
            ASSERT_TRUE(route(CommandIds::kToggleNodeView));
        }
        nodeView.rebuildTree();
        TransformNodeViewCtrl& rows = *nodeView.tree();
        platform::ui::TreeView& tree = rows.tree();
        std::vector<platform::ui::TreeItem*> items;
        const std::function<void(platform::ui::TreeItem*)> walk = [&](platform::ui::TreeItem* item) {
            for (; item; item = tree.nextSibling(item)) {
                items.push_back(item);
                walk(tree.firstChild(item));
            }
        };
        walk(tree.firstChild(tree.rootItem()));

        // The limit frames of every hinge, under their joint.
        World& world = *OrvActionDoc::getEngine()->getRuntimeEngine()->getWorld();
        int hinges = 0;
        const std::function<void(ObjectNode&)> findHinges = [&](ObjectNode& node) {
            if (auto* hinge = dynamic_cast<QXData::HingeData*>(&node)) {
                ++hinges;
                for (QXData::Constraint* limit : {hinge->getPrimaryFrame(), hinge->getSecondaryFrame()}) {
                    ASSERT_NE(nullptr, limit) << hinge->getName();
                    platform::ui::TreeItem* row = rows.findItemByPath(TransformNodeViewCtrl::nodePath(*hinge) +
                                                                      TransformNodeViewCtrl::kPathSeparator +
                                                                      TransformNodeViewCtrl::shownName(*limit));
                    EXPECT_TRUE(row && rows.nodeOf(row) == limit) << "Node View lists no row of " << limit->getName();
                }
            }
            for (ObjectNode* child : node.getChildren())
                if (child)
                    findHinges(*child);
        };
        for (QXData::CharacterData* character : world.getCharacters())
            findHinges(*character);
        EXPECT_LT(0, hinges) << "the sample's figure has hinges";

        Properties::PropertyManager& manager = shownManager();
        std::set<std::string> kinds;
        for (platform::ui::TreeItem* item : items) {
            ObjectNode* node = rows.nodeOf(item);
            ASSERT_NE(nullptr, node);
            SCOPED_TRACE(rows.itemPath(item));
            kinds.insert(schemagen::SelectableKinds::elementOf(*node));
            tree.ensureVisible(item);
            UiTest::app().processEvents();
            const platform::ui::Rect label = tree.labelRect(item);
            ASSERT_GT(label.width(), 0) << "the row shows no label";
            platform::ui::personClick(tree, (label.left + label.right) / 2, (label.top + label.bottom) / 2);
            // The node alone is selected, and the property editor shows it.
            const auto selectedAlone = [&] {
                const std::vector<ObjectNode*> nodes = EditingSelection::getCurrent()->getSelectedObjectNodes();
                const UnsortedSet<PropertySource*>& shown = manager.getSelection();
                return nodes == std::vector<ObjectNode*>{node} && shown.size() == 1 && *shown.begin() == node;
            };
            EXPECT_TRUE(waitFor(selectedAlone)) << "the click selects "
                                                << EditingSelection::getCurrent()->getSelectedObjectNodes().size()
                                                << " nodes, not " << node->getName() << " alone";
            EXPECT_NE(nullptr, manager.getFirstDefinition()) << "the schema has no element for it";
            std::size_t shownRows = 0;
            for (const Properties::PropertyRow& row : manager.getRows())
                if (row.definition && row.definition->isVisible())
                    ++shownRows;
            EXPECT_LT(1u, shownRows) << "the property editor shows no rows under the header";
        }
        for (const char* element : kNodeViewKinds)
            EXPECT_EQ(1u, kinds.count(element)) << "Node View lists no " << element;
    }

    // The mirror tool, over the shipped schema, copies a left body's
    // properties onto its right twin.
    void checkTheMirrorCopiesProperties()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        startApp({ShippedSample::path().string()});
        OrvSEngine& engine = *OrvActionDoc::getEngine();
        World& world = *engine.getRuntimeEngine()->getWorld();
        QXData::CharacterData* figure = world.getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        QXData::MetaBodyData* left = figure->findMetaBody("LeftThigh");
        QXData::MetaBodyData* right = figure->findMetaBody("RightThigh");
        ASSERT_TRUE(left && right);
        // A body's mass is set through its mass shape's density.
        ASSERT_TRUE(left->getInertialBody() && right->getInertialBody());
        left->getInertialBody()->setDensity(right->getInertialBody()->getDensity() + kMirroredDensityChange);
        ASSERT_NE(left->getMass(), right->getMass());
        left->setAngularVelocityDamping(right->getAngularVelocityDamping() + kMirroredDampingChange);

        auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(engine.getPropertySelectionEngine());
        ASSERT_NE(nullptr, selection);
        MirrorTool tool(MirrorTool::LeftToRight, selection->getManager()->getSchema(), engine.getCommandHistory(),
                        nullptr);
        tool.setCharacter(*figure);
        tool.apply();
        EXPECT_FLOAT_EQ(left->getInertialBody()->getDensity(), right->getInertialBody()->getDensity());
        EXPECT_FLOAT_EQ(left->getMass(), right->getMass());
        EXPECT_FLOAT_EQ(left->getAngularVelocityDamping(), right->getAngularVelocityDamping());
    }
    // The mirror tool's property copy goes through the schema: with a schema
    // that defines nothing, a hip's soft limits stay as they are on its twin;
    // with the shipped one they are copied, and Undo gives the twin's back.
    void checkTheMirrorCopiesAHipsSoftLimitsThroughTheSchema()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        startApp({ShippedSample::path().string()});
        OrvSEngine& engine = *OrvActionDoc::getEngine();
        World& world = *engine.getRuntimeEngine()->getWorld();
        QXData::CharacterData* figure = world.getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        auto* left = dynamic_cast<QXData::SkeletalJointData*>(figure->findRelationship(kMirroredLeftHip));
        auto* right = dynamic_cast<QXData::SkeletalJointData*>(figure->findRelationship(kMirroredRightHip));
        ASSERT_TRUE(left && right);
        std::vector<float> twin;
        for (int degree = 0; degree < kSoftLimitDegrees; ++degree) {
            twin.push_back(right->getSoftLimitSize(degree));
            left->setSoftLimitSize(degree, twin.back() + kMirroredSoftLimitChange * static_cast<float>(degree + 1));
        }
        const auto twinNow = [&] {
            std::vector<float> sizes;
            for (int degree = 0; degree < kSoftLimitDegrees; ++degree)
                sizes.push_back(right->getSoftLimitSize(degree));
            return sizes;
        };

        XMLSchema empty;
        MirrorTool withoutDefinitions(MirrorTool::LeftToRight, &empty, engine.getCommandHistory(), nullptr);
        withoutDefinitions.setCharacter(*figure);
        withoutDefinitions.apply();
        EXPECT_EQ(twin, twinNow()) << "the joint's own mirror step copied its soft limits";

        auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(engine.getPropertySelectionEngine());
        ASSERT_NE(nullptr, selection);
        MirrorTool tool(MirrorTool::LeftToRight, selection->getManager()->getSchema(), engine.getCommandHistory(),
                        nullptr);
        tool.setCharacter(*figure);
        tool.apply();
        for (int degree = 0; degree < kSoftLimitDegrees; ++degree)
            EXPECT_FLOAT_EQ(left->getSoftLimitSize(degree), right->getSoftLimitSize(degree)) << "degree " << degree;
        // The run is two passes, a silent one and one that reports, each one
        // step of the history.
        for (int pass = 0; pass < kMirrorPasses; ++pass) {
            ASSERT_TRUE(engine.getCommandHistory().canUndo());
            engine.getCommandHistory().undo();
        }
        EXPECT_EQ(twin, twinNow()) << "Undo";
    }
};

TEST_F(SchemaCoverageTest, EveryKindWithANameRowRenamesAndStaysSaveableUndoableAndOpensAgain)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkEveryKindWithANameRowRenames(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(SchemaCoverageTest, EveryKindTheFactoriesMakeShowsNamedRowsWithValues)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkEveryKindTheFactoriesMakeShowsNamedRows(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(SchemaCoverageTest, EveryNodeOfTheSampleAfterEveryCreateCommandShowsNamedRowsWithValues)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkEveryNodeAfterEveryCreateCommandShowsNamedRows(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(SchemaCoverageTest, EveryRowOfNodeViewAfterEveryCreateCommandSelectsItsNodeAndShowsItsRows)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkEveryRowOfNodeViewSelectsItsNode(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(SchemaCoverageTest, ClosingTheWindowWhileEveryKindsRowsAreEditedChangesNothingAndEndsCleanly)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkClosingWhileEditingEveryKind(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(SchemaCoverageTest, EveryNumericRowOfEveryKindRefusesTypedTextItCannotTakeNamingTheRowAndTheText)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkEveryNumericRowRefusesWhatItCannotTake(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(SchemaCoverageTest, TheMirrorToolCopiesAHipsSoftLimitsThroughTheSchema)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkTheMirrorCopiesAHipsSoftLimitsThroughTheSchema(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(SchemaCoverageTest, TheMirrorToolCopiesABodysPropertiesToItsTwin)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkTheMirrorCopiesProperties(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}

TEST_F(SchemaCoverageTest, TheShippedSchemaDefinesEveryRegisteredProperty)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkEveryRegisteredPropertyIsDefined(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(SchemaCoverageTest, EachKindOfObjectOfTheSampleShowsItsPropertiesWithTheirValues)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { checkEveryKindShowsItsRows(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}

} // namespace appshelltest
