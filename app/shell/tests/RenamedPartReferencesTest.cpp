/*
 * Checks that renaming a body part and a joint in the property editor reaches the records that
 * refer to them by name. A table of small readers asks each record which name it holds now, and
 * the fixture compares those answers with the names expected at that step. The fixture adds
 * records to a sample document, saves and reopens it, renames the foot and the ankle, undoes and
 * redoes, saves and reopens again, and finally simulates. Objects are looked up again through the
 * engine after a document is opened, and the whole scenario runs in a child process whose exit
 * code and output decide the result.
 */
#include "app/shell/tests/OrvActionAppTestSupport.h"
#include "app/shell/tests/ShippedSample.h"

#include "app/shell/KestrovaRegistration.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/BehaviourData.h"
#include "behaviours/TopLevelState.h"
#include "control/EffectorData.h"
#include "control/sensors/metabody/MetaBodySensorData.h"
#include "events/TriggeredEventData.h"
#include "events/animation/AnimationEventData.h"
#include "events/poses/DesiredPoseEventData.h"
#include "events/selection/MetaBodySelection.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/Channel.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/TransformRefNode.h"
#include "tools/selection/PropertySelectionEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace appshelltest {

namespace {

// The body part and the joint renamed, and what they are renamed to.
constexpr const char* kFoot = "LeftFoot";
// The new names begin with the old ones, so the helpers below compare whole name parts. A plain
// prefix match would take "LeftFootPart" for "LeftFoot".
constexpr const char* kRenamedFoot = "LeftFootPart";
constexpr const char* kAnkle = "LeftAnkle";
constexpr const char* kRenamedAnkle = "LeftAnkleJoint";
// The records the test adds to the sample, each naming the foot or the
// ankle.
constexpr const char* kFootSensor = "footHeight";
constexpr const char* kSensorKind = "AbsolutePosition";
constexpr const char* kToeMarker = "toe";
// Used twice: to add the variable to the behaviour and to look it up again, so both sides have to
// share this constant.
constexpr const char* kSelectionParameter = "footTargets";
constexpr const char* kSelectionClass = "MetaBodySelection";
constexpr const char* kObjectType = "Object";
// The head of the animation event's channel names, and the key it holds.
constexpr const char* kTake = "walk";
// The value itself is not compared anywhere here; the key matters because a channel without keys
// is not counted as naming its part.
constexpr float kKeyedValue = 0.25f;
// Frames of the force on the foot, and of the run after reopening.
constexpr int kForceEnd = 5;
constexpr int kSimulatedFrames = 10;

// What a record keeps of a renamed part: the name it holds now, empty when
// it holds none of the two.
struct PartReference {
    // Printed with the step's description when the comparison fails, so it should tell the records
    // apart.
    const char* record;
    // The foot's body part, or the ankle's joint.
    bool onBody;
    // Returns a copy, which stays valid whatever later happens to the record. An empty result
    // differs from both expected names, so a record that is missing fails the comparison instead
    // of being passed over.
    std::function<std::string(QXData::CharacterData& figure, QXData::SceneData& scene)> kept;
};

// The last part of a full name ("figure.Joints.LeftAnkle").
std::string lastPart(const std::string& name)
{
    // Splits at the last dot, so a name without any dot counts as its own last part and comes back
    // whole.
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// The name among names that is the part's, by its old or its new name.
std::string namedAmong(const std::vector<std::string>& names, const std::string& oldName,
                       const std::string& newName)
{
    // The first match in list order wins. With {"LeftShin", "LeftFoot"} the shin equals neither
    // name and is passed over, and "LeftFoot" is returned.
    for (const std::string& name : names)
        if (lastPart(name) == oldName || lastPart(name) == newName)
            return lastPart(name);
    return std::string();
}

// The part whose keys a set of channels holds ("<head>.<container>.<part>.<degree>"),
// by its old or its new name; empty when the set keys neither.
std::string keyedPart(const QXData::AnimationData& channels, const std::string& container,
                      const std::string& oldName, const std::string& newName)
{
    // Goes through the channels in their stored order and stops at the first one that has keys and
    // names the part, trying the old name before the new on each channel.
    for (const auto& [name, channel] : channels.getChannels())
        for (const std::string& part : {oldName, newName}) {
            // The dots at both ends make the match cover a whole part: ".Joints.LeftAnkle." is not
            // found in "walk.Joints.LeftAnkleJoint.tx", though the bare name would be.
            const std::string path = "." + container + "." + part + ".";
            const std::size_t at = name.find(path);
            // The match has to start at the first dot of the name, so the container must be the
            // second part. In "walk.Joints.LeftAnkle.tx" both searches give 4; a container deeper
            // in the name would be found at a later position and rejected.
            if (at != std::string::npos && at == name.find('.') && channel->getNumKeys() > 0)
                return part;
        }
    return std::string();
}

// Finds an event by its dynamic type and returns the first in scene order, or null when there is
// none. The scene keeps ownership, so the pointer is for reading within one step.
template <typename Kind>
Kind* eventOfKind(QXData::SceneData& scene)
{
    for (const auto& event : scene.getEvents())
        if (auto* found = dynamic_cast<Kind*>(event.get()))
            return found;
    return nullptr;
}

// The part's name in a map keyed by names, old or new.
template <typename Map>
std::string keyedIn(const Map& map, bool onBody)
{
    const std::string oldName = onBody ? kFoot : kAnkle;
    const std::string newName = onBody ? kRenamedFoot : kRenamedAnkle;
    // The new name is asked for first, so a map holding both reports the new one. After an undo, a
    // leftover new entry would therefore show up as a mismatch.
    if (map.find(newName))
        return newName;
    return map.find(oldName) ? oldName : std::string();
}

// Goes from the behaviour's active state to the named variable, then through the value's type to
// the object behind the value. Null means that the variable is absent, its value has no type, or
// the object is of another class; the active state itself must exist.
MetaBodySelection* selectionParameter(QXData::BehaviourData& behaviour)
{
    QXData::ValuePtrData* variable = behaviour.getActiveState()->getVariables().find(kSelectionParameter);
    if (!variable)
        return nullptr;
    const ExprParser::ValuePtr& value = variable->getValue();
    ExprParser::ValuePtrType* type = value.getType();
    return type ? dynamic_cast<MetaBodySelection*>(type->getSymbolSource(value)) : nullptr;
}

// Every kind of record that keeps a body part or a joint of a character by
// its name.
const std::vector<PartReference>& partReferences()
{
    // Built once, on first use. The readers capture nothing and work on the figure and scene
    // passed in, so the same table serves before and after a document is reopened.
    static const std::vector<PartReference> references = {
        {"the joint below the foot's joint, by its body part", true,
         [](QXData::CharacterData& figure, QXData::SceneData&) {
             // The joint that holds this reference is itself renamed during the scenario, so it is
             // looked up under the old name and then under the new one.
             QXData::StoredJoint* joint = figure.findRelationship(kAnkle);
             if (!joint)
                 joint = figure.findRelationship(kRenamedAnkle);
             return joint ? joint->getMetaBodyName1() : std::string();
         }},
        {"the character's list of body parts", true,
         [](QXData::CharacterData& figure, QXData::SceneData&) {
             return keyedIn(figure.getMetaBodies(), true);
         }},
        {"the rig node that holds the foot", true,
         [](QXData::CharacterData& figure, QXData::SceneData&) {
             std::string held;
             // Held in a std::function because the lambda calls itself by name to descend into the
             // children. The walk does not stop at a match, so with several matches the last one
             // visited decides.
             const std::function<void(ObjectNode&)> walk = [&](ObjectNode& node) {
                 // The rig node is found by its own name, which is expected to stay "LeftFoot" in
                 // every step; what has to change is the name of the body part it holds.
                 if (auto* rigNode = dynamic_cast<QXData::RigNode*>(&node);
                     rigNode && rigNode->getName() == kFoot)
                     held = rigNode->getMetaBodyName();
                 for (ObjectNode* child : node.getChildren())
                     if (child)
                         walk(*child);
             };
             walk(figure);
             return held;
         }},
        {"the sensor on the foot", true,
         [](QXData::CharacterData& figure, QXData::SceneData&) {
             // The sensor's own name is not touched by the renames, so it serves as a fixed key to
             // reach the body part name stored inside.
             auto* sensor = dynamic_cast<QXData::MetaBodySensorData*>(figure.findSensor(kFootSensor));
             return sensor ? sensor->m_metaBodyName : std::string();
         }},
        {"the marker on the foot", true,
         [](QXData::CharacterData& figure, QXData::SceneData&) {
             // The sample's figure has no other marker.
             for (const auto& [name, marker] : figure.getMarkers())
                 return marker->getAttachmentName();
             return std::string();
         }},
        {"the virtual muscle over the shin and the foot", true,
         [](QXData::CharacterData& figure, QXData::SceneData&) {
             // Returns on the first pass, so this reads the first muscle in the map and gives an
             // empty name when the map is empty.
             for (const auto& [muscle, bodies] : figure.getVirtualMuscleSelection())
                 return namedAmong(bodies, kFoot, kRenamedFoot);
             return std::string();
         }},
        {"the force event's objects", true,
         [](QXData::CharacterData&, QXData::SceneData& scene) {
             // The first force event decides, even when its objects include neither name; later
             // force events are not looked at.
             for (const auto& event : scene.getEvents())
                 if (event->getEventType() == QXData::TriggeredEventInterface::FORCE)
                     return namedAmong(event->getObjectNames(), kFoot, kRenamedFoot);
             return std::string();
         }},
        {"the behaviour's target selection", true,
         [](QXData::CharacterData&, QXData::SceneData& scene) {
             auto* behaviour = eventOfKind<QXData::BehaviourData>(scene);
             return behaviour ? namedAmong(behaviour->getTargetSelection().getDependentNames(), kFoot, kRenamedFoot)
                              : std::string();
         }},
        {"the selection variable among the behaviour's parameters", true,
         [](QXData::CharacterData&, QXData::SceneData& scene) {
             auto* behaviour = eventOfKind<QXData::BehaviourData>(scene);
             MetaBodySelection* selection = behaviour ? selectionParameter(*behaviour) : nullptr;
             return selection ? namedAmong(selection->getDependentNames(), kFoot, kRenamedFoot) : std::string();
         }},
        {"the foot's keys", true,
         [](QXData::CharacterData&, QXData::SceneData& scene) {
             // The scene is passed as a set of channels in its own right, so these are the keys
             // made directly in the scene, not those inside an animation event.
             return keyedPart(scene, "MetaBodies", kFoot, kRenamedFoot);
         }},
        {"the joint's frame node, named after it", false,
         [](QXData::CharacterData& figure, QXData::SceneData&) {
             std::string named;
             const std::function<void(ObjectNode&)> walk = [&](ObjectNode& node) {
                 const std::string& name = node.getName();
                 const std::string suffix = TransformRefNode::kInitialSuffix;
                 // The size test comes first because the subtraction below is unsigned and would
                 // wrap for a name shorter than the suffix. Being strict, it also leaves out a
                 // node named by the suffix alone.
                 if (dynamic_cast<TransformRefNode*>(&node) && name.size() > suffix.size() &&
                     name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                     name.rfind(kAnkle, 0) == 0)
                     named = name.substr(0, name.size() - suffix.size());
                 for (ObjectNode* child : node.getChildren())
                     if (child)
                         walk(*child);
             };
             walk(figure);
             return named;
         }},
        {"the character's list of joints", false,
         [](QXData::CharacterData& figure, QXData::SceneData&) {
             return keyedIn(figure.getRelationships(), false);
         }},
        {"the ankle's effector", false,
         [](QXData::CharacterData& figure, QXData::SceneData&) {
             // Looks for "LeftAnkleEffector" at every step, also after the joint is renamed. The
             // effector is expected to keep its own name while the joint name inside it follows.
             QXData::EffectorBaseData* effector = figure.findEffector(std::string(kAnkle) + "Effector");
             return effector ? effector->getJointName() : std::string();
         }},
        {"the virtual muscle, kept under its joint", false,
         [](QXData::CharacterData& figure, QXData::SceneData&) {
             // Here the map's key is the reference being checked, the joint's name, whereas the
             // entry above reads the list of bodies stored under it.
             for (const auto& [muscle, bodies] : figure.getVirtualMuscleSelection())
                 return muscle;
             return std::string();
         }},
        {"the stored pose, by joint", false,
         [](QXData::CharacterData& figure, QXData::SceneData& scene) {
             // Poses are filed under the figure's name, which the scenario leaves alone. A figure
             // without a stored pose gives an empty name and so fails the comparison.
             const auto pose = scene.getPoses().find(figure.getName());
             return pose == scene.getPoses().end() ? std::string() : keyedIn(pose->second->relationships, false);
         }},
        {"the active pose event's joints", false,
         [](QXData::CharacterData&, QXData::SceneData& scene) {
             auto* pose = eventOfKind<QXData::DesiredPoseEventData>(scene);
             return pose ? namedAmong(pose->getObjectNames(), kAnkle, kRenamedAnkle) : std::string();
         }},
        {"the ankle's keys", false,
         [](QXData::CharacterData&, QXData::SceneData& scene) {
             return keyedPart(scene, "Joints", kAnkle, kRenamedAnkle);
         }},
        {"the animation event's channels of the ankle", false,
         [](QXData::CharacterData&, QXData::SceneData& scene) {
             auto* animation = eventOfKind<QXData::AnimationEventData>(scene);
             return animation ? keyedPart(animation->getAnimation(), "Joints", kAnkle, kRenamedAnkle)
                              : std::string();
         }},
        {"the active pose event's captured pose", false,
         [](QXData::CharacterData&, QXData::SceneData& scene) {
             auto* pose = eventOfKind<QXData::DesiredPoseEventData>(scene);
             // Reads the joints of the pose captured inside the event, which are kept apart from
             // the event's object names checked above.
             return pose ? keyedIn(pose->getPose().relationships, false) : std::string();
         }},
    };
    return references;
}

} // namespace

// The case runs the program's own registration, once per process, so it
// runs in a process of its own, started afresh rather than forked from this
// threaded one.
class RenamedPartReferencesTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        // In this style the child process runs the test binary again from its start and goes
        // straight to this test, so it passes through SetUp as well.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // Asks the engine on each call instead of keeping a reference, so helpers that run after a
    // document was opened reach the world the engine has then.
    World& world() { return *OrvActionDoc::getEngine()->getRuntimeEngine()->getWorld(); }
    QXData::SceneData& scene() { return world().getScene(); }
    QXData::CharacterData* figure()
    {
        // Skips characters marked as environment and takes the first of the rest. The result is
        // null when there is none, so callers check it before use.
        for (const auto& [name, character] : scene().getCharacters())
            if (!character->isEnvironment())
                return character.get();
        return nullptr;
    }

    Properties::PropertyManager& shownManager()
    {
        auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(
            OrvActionDoc::getEngine()->getPropertySelectionEngine());
        EXPECT_NE(nullptr, selection);
        return *selection->getManager();
    }

    // Types the name into the node's Name row of the property editor.
    void renameInThePropertyEditor(ObjectNode& node, const std::string& name)
    {
        Properties::PropertyManager& manager = shownManager();
        // The node is made the sole selected object and the rows are rebuilt before the search, so
        // the Name row found belongs to this node and not to an earlier selection.
        UnsortedSet<PropertySource*> shown;
        shown.insert(&node);
        manager.setSelection(nullptr, shown, false);
        manager.rebuild();
        // Rows may come without a definition, so that is tested before the name is read.
        for (Properties::PropertyRow& row : manager.getRows())
            if (row.definition && row.definition->isAttribute() && row.definition->getName() == "name") {
                // Emptied right before the change, so that whatever is listed afterwards was
                // raised by this rename.
                questions.clear();
                manager.propertyChanged(row, ExprParser::ValuePtr(name.c_str()));
                EXPECT_EQ(std::vector<std::string>(), questions) << "the rename was refused";
                // Returns as soon as the change is applied, so the loop does not go on through the
                // rows after the edit.
                return;
            }
        ADD_FAILURE() << node.getName() << " shows no Name row";
    }

    // The sample's figure with a record of every kind that keeps a part by
    // name besides what the sample holds: a sensor on the foot, a virtual
    // muscle over the shin and the foot, a force on the foot, an active
    // pose event over the figure's joints and a behaviour whose target and
    // parameter select the foot.
    void addTheReferringRecords(QXData::CharacterData& figure)
    {
        // The assertions in this helper end the helper alone, not the scenario. The caller wraps
        // the call in ASSERT_NO_FATAL_FAILURE so that a half-built fixture stops the run.
        auto sensor = std::make_unique<QXData::MetaBodySensorData>();
        sensor->setName(kFootSensor);
        sensor->m_type = kSensorKind;
        sensor->m_metaBodyName = kFoot;
        figure.addSensor(kFootSensor, std::move(sensor));
        // Stored under the ankle, so a single muscle serves two entries of the table: its key
        // names the joint and its list names the foot.
        figure.setVirtualMuscleBodies(kAnkle, {"LeftShin", kFoot});
        QXData::MetaBodyData* foot = figure.findMetaBody(kFoot);
        ASSERT_NE(nullptr, foot);
        auto marker = std::make_unique<QXData::Marker>();
        marker->setName(kToeMarker);
        // The marker stays owned by the unique_ptr until the foot has accepted it, so a refusal
        // here still frees it. Ownership is given up on the next line.
        ASSERT_TRUE(marker->pasteInto(foot));
        marker.release()->moveInto(foot);

        QXData::SceneData& events = scene();
        auto force = events.createEvent(QXData::TriggeredEventInterface::FORCE, 0, kForceEnd, 0, &figure);
        ASSERT_NE(nullptr, force);
        // The cast is to a reference, so an event of an unexpected type throws std::bad_cast
        // instead of yielding null. The fields are set before the event is moved into the scene,
        // since the local pointer is empty after that.
        dynamic_cast<QXData::TriggeredEventData&>(*force).setObjectNames({kFoot});
        events.addEvent(std::move(force));

        auto pose = events.createEvent(QXData::TriggeredEventInterface::DESIRED_POSE, 0, kSimulatedFrames, 0, &figure);
        ASSERT_NE(nullptr, pose);
        auto& desired = dynamic_cast<QXData::DesiredPoseEventData&>(*pose);
        // These two calls fill the two places where the table looks in this event: its list of
        // objects and the joints of its captured pose.
        desired.chooseDefaultObjects();
        desired.capturePoseAt(FrameBufferPositions::getCurrent());
        events.addEvent(std::move(pose));

        auto behaviour = events.createEvent(QXData::TriggeredEventInterface::BEHAVIOUR, 0, kSimulatedFrames, 0, &figure);
        ASSERT_NE(nullptr, behaviour);
        auto& targets = dynamic_cast<QXData::BehaviourData&>(*behaviour);
        targets.getTargetSelection().setTargetName(kFoot);
        targets.getActiveState()->getVariables().add(
            std::make_unique<QXData::ValuePtrData>(kSelectionParameter, kObjectType, kSelectionClass));
        // Fetched back through the same helper the table uses, which shows that the variable can
        // be reached before its target is set.
        MetaBodySelection* parameter = selectionParameter(targets);
        ASSERT_NE(nullptr, parameter);
        parameter->setTargetName(kFoot);
        // Saved and read with the scene; it runs no machine of its own.
        targets.setEnabled(false);
        events.addEvent(std::move(behaviour));

        // Keys on the foot and the ankle, and a take of the ankle's
        // motion, saved with the scene; the take drives nothing in the run.
        QXData::StoredJoint* ankle = figure.findRelationship(kAnkle);
        ASSERT_NE(nullptr, ankle);
        // The keys go into the scene's own channels, where the table's entries for the foot's and
        // the ankle's keys look for them.
        foot->keyAllChannelsCreating(&events, FrameBufferPositions::getCurrent());
        ankle->keyAllChannelsCreating(&events, FrameBufferPositions::getCurrent());
        auto take = events.createEvent(QXData::TriggeredEventInterface::ANIMATION, 0, kSimulatedFrames, 0, &figure);
        ASSERT_NE(nullptr, take);
        auto& animation = dynamic_cast<QXData::AnimationEventData&>(*take);
        // Builds "walk.Joints.LeftAnkle.tx". The head must contain no dot, because keyedPart
        // accepts the container only right after the first one.
        QXData::Channel* channel = animation.getAnimation().getOrCreateChannel(
            QXData::CHANNEL_REAL, std::string(kTake) + ".Joints." + kAnkle + ".tx");
        ASSERT_NE(nullptr, channel);
        channel->setKeyFrameAt(0.0f, kKeyedValue);
        animation.setEnabled(false);
        events.addEvent(std::move(take));
    }

    // Every record names the foot and the ankle as the step expects.
    void expectEveryReferenceNames(const std::string& foot, const std::string& ankle, const std::string& when)
    {
        // Looked up anew for each check, since the document may have been reopened since the last
        // one.
        QXData::CharacterData* character = figure();
        ASSERT_NE(nullptr, character) << when;
        // These comparisons do not stop at a failure, so one run reports all the records that kept
        // a wrong name, each with its description and step.
        for (const PartReference& reference : partReferences())
            EXPECT_EQ(reference.onBody ? foot : ankle, reference.kept(*character, scene()))
                << reference.record << " " << when;
        // The records could agree on a name that belongs to nothing, so the figure must also find
        // the part and the joint under the expected names.
        EXPECT_NE(nullptr, character->findMetaBody(foot)) << when;
        EXPECT_NE(nullptr, character->findRelationship(ankle)) << when;
    }

    void saves(const fs::path& file, const std::string& when)
    {
        // Cleared first, so the comparison below covers this save alone; a save that raises any
        // question counts as a failure.
        questions.clear();
        EXPECT_TRUE(document().onSaveDocument(file)) << when;
        EXPECT_EQ(std::vector<std::string>(), questions) << when;
    }
    void opens(const fs::path& file, const std::string& when)
    {
        questions.clear();
        // Opening must succeed before the questions are compared, because the assertion leaves
        // this helper at once.
        ASSERT_TRUE(document().onOpenDocument(file)) << when;
        EXPECT_EQ(std::vector<std::string>(), questions) << when;
    }

    // The sample with the records, saved and opened again; the foot's body
    // part and the ankle renamed in the property editor, each one undoable
    // step; saved, opened again and simulated with the force on the renamed
    // foot.
    void renameThePartsOfAFigureWithEveryKindOfReference()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        startApp({ShippedSample::path().string()});
        ASSERT_NE(nullptr, app->getMainFrame());
        ASSERT_NE(nullptr, figure());
        ASSERT_NO_FATAL_FAILURE(addTheReferringRecords(*figure()));
        const fs::path fixture = dir.path() / "referringRecords.kps";
        // Saving and reopening before any rename sets a baseline: a record that does not survive
        // the file shows up here and is not mistaken for a rename that failed to reach it.
        saves(fixture, "with the records");
        opens(fixture, "with the records");
        expectEveryReferenceNames(kFoot, kAnkle, "as the records were made");

        CommandHistory& history = OrvActionDoc::getEngine()->getCommandHistory();
        // Taken from the document just opened, not from the one the records were added to. The
        // ankle is fetched before the foot is renamed, so the first rename has to leave the joint
        // object in place.
        QXData::CharacterData& character = *figure();
        QXData::MetaBodyData* foot = character.findMetaBody(kFoot);
        QXData::StoredJoint* ankle = character.findRelationship(kAnkle);
        ASSERT_NE(nullptr, foot);
        ASSERT_NE(nullptr, ankle);
        renameInThePropertyEditor(*foot, kRenamedFoot);
        renameInThePropertyEditor(*ankle, kRenamedAnkle);
        expectEveryReferenceNames(kRenamedFoot, kRenamedAnkle, "after the renames");

        // Undo works backwards, so the first step takes back the ankle alone and leaves
        // "LeftFootPart" beside "LeftAnkle". Checking this halfway state shows that each rename is
        // one step of its own.
        ASSERT_TRUE(history.canUndo());
        history.undo();
        expectEveryReferenceNames(kRenamedFoot, kAnkle, "after undoing the joint's rename");
        ASSERT_TRUE(history.canUndo());
        history.undo();
        expectEveryReferenceNames(kFoot, kAnkle, "after undoing both renames");
        // Redo goes forward again, the foot first and then the ankle, so two calls bring back both
        // new names.
        history.redo();
        history.redo();
        expectEveryReferenceNames(kRenamedFoot, kRenamedAnkle, "after redoing both");

        const fs::path renamed = dir.path() / "renamedParts.kps";
        // Goes to a second file, so what is opened next can come only from the state after the
        // renames.
        saves(renamed, "after the renames");
        opens(renamed, "after the renames");
        expectEveryReferenceNames(kRenamedFoot, kRenamedAnkle, "opened again");

        // Ctrl+Space: every record finds its part, the force pushes the
        // renamed foot, and the run records its frames.
        OrvSMode& mode = *OrvActionDoc::getCurrentMode();
        // Frame rate times time step is the share of a frame that one physics tick covers; its
        // inverse is the number of ticks per frame. At 24 frames a second and a step of 0.01, that
        // is 1 / 0.24, about 4.17 ticks.
        const float ticksPerFrame = 1.0f / (world().getFrameBuffer().getFrameRate() * world().getPhysicsTimeStep());
        questions.clear();
        // Rounded up so that a fraction of a tick does not leave the run short of its last frame:
        // about 4.17 ticks times 10 frames is 41.7, so 42 ticks are run.
        mode.simulate(static_cast<int>(std::ceil(ticksPerFrame * kSimulatedFrames)));
        mode.stop();
        EXPECT_EQ(std::vector<std::string>(), questions) << "the run";
        // A lower bound and not an exact count, since rounding the ticks up may carry the run past
        // the tenth frame.
        EXPECT_GE(world().getSimulationCursor().getNumFrames(), kSimulatedFrames);
        ASSERT_TRUE(document().onNewDocument());
        // Read last and not cleared along the way in this scenario, so an ending noted during an
        // earlier step fails the case here too.
        EXPECT_EQ(std::vector<int>(), endings) << "the program ended as after a failure";
    }
};

// The scenario runs in the child process, and the parent judges it by two things: an exit code of
// 0 and error output matching "the program passed". A scenario that ends early, by a crash for
// instance, does not meet both.
TEST_F(RenamedPartReferencesTest, EveryRecordNamingARenamedBodyPartOrJointFollowsItThroughUndoSaveOpenAndARun)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { renameThePartsOfAFigureWithEveryKindOfReference(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

} // namespace appshelltest
