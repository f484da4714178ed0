#include "app/shell/tests/OrvActionAppTestSupport.h"
#include "app/shell/tests/ShippedSample.h"

#include "app/dialogs/character/AddCharacterDialog.h"
#include "app/dialogs/character/CharacterDialog.h"
#include "app/dialogs/character/NewCharacterDialog.h"
#include "app/dialogs/character/UpgradeCharacterDialog.h"
#include "app/dialogs/interchange/ImportDialog.h"
#include "app/shell/KestrovaRegistration.h"
#include "app/shell/commands/CreateDisplayCommands.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/panels/tree/TransformNodeViewCtrl.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/expr/properties/PropertyManager.h"
#include "behaviours/BehaviourConstants.h"
#include "behaviours/BehaviourData.h"
#include "control/JointEffectorMaker.h"
#include "events/TriggeredEventData.h"
#include "events/animation/AnimationEventData.h"
#include "events/rig/RigEventData.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/SkeletalJointData.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/lists/TreeView.h"
#include "platform/ui/views/FrameView.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CalibrationData.h"
#include "scene/model/characters/CalibrationVariables.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/EffectorBaseData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "tests/support/XMLText.h"
#include "tools/selection/PropertySelectionEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace appshelltest {

namespace {

// What a run log says of data the program asked for and the shipped data
// lacks.
constexpr const char* kMissingDataText = "could not be found";

// The rows of the standard characters in the character dialogs' lists.
constexpr int kStandardSimulationRow = 1;
constexpr int kStandardPropRow = 2;
// The grid's row that names a motion transfer's source character.
constexpr const char* kShippedSourceProperty = "source";
// The rig the installed data brings, which the sample's figure carries.
constexpr const char* kShippedRigType = "Standard Character Rig";
// What a motion transfer's source is before the user chooses one.
constexpr const char* kShippedUnspecifiedSource = "Unspecified Source";
// The file name of the take for Create > Animation Event, which is File >
// Import of motion.
constexpr const char* kShippedTakeName = "Reach.bvh";
// What the compatibility table calls the default behaviour.
constexpr const char* kShippedBehaviourDescription = "Arms Windmill";
// The hinges and skeletal joints of the shipped figures.
constexpr int kShippedFigureJoints = 14;
// The frame from which the figure has landed: its arms are compared from
// there to the event's end.
constexpr int kShippedSettledFrame = 20;
// The least an upper arm sweeps round against the torso while windmilling
// (its turns run through some 1.4 radians), and the most it moves lying
// still, in radians.
// The default ground's collision model, at height 0; how many frames a
// falling figure is followed (a second of the sample's recording); how many
// metres below the ground a figure that fell through it is by then at
// least (a free fall of a second drops about 4.9 m).
constexpr const char* kShippedGroundModel = "background01";
constexpr int kShippedFallFrames = 60;
constexpr float kShippedFreeFall = 2.0f;
constexpr float kShippedWindmillSweep = 0.5f;
constexpr float kShippedRestingSweep = 0.25f;
// The frame a failing behaviour event starts on, and the desired pose its
// code asks the figure for, which the figure lacks.
constexpr int kShippedFailingFrame = 20;
constexpr const char* kShippedMissingPose = "Cartwheel";

// What a creation changes in a scene, and what its undo gives back.
struct SceneCounts {
    std::size_t worldChildren = 0;
    int inertialBodies = 0;
    int collisionSurfaces = 0;
    std::size_t characters = 0;
    std::size_t events = 0;
    // Every node below the World, the bodies' fluid objects and shapes too.
    std::size_t nodes = 0;
    std::vector<std::string> environmentParts;

    bool operator==(const SceneCounts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SceneCounts& counts)
{
    out << counts.worldChildren << " world children, " << counts.inertialBodies << " bodies, "
        << counts.collisionSurfaces << " collision surfaces, " << counts.characters << " characters, "
        << counts.events << " events, " << counts.nodes << " nodes, environment:";
    for (const std::string& part : counts.environmentParts)
        out << ' ' << part;
    return out;
}

std::size_t countNodes(const ObjectNode& node)
{
    std::size_t count = 1;
    for (const ObjectNode* child : node.getChildren())
        if (child)
            count += countNodes(*child);
    return count;
}

World& shippedWorld()
{
    return *OrvActionDoc::getEngine()->getRuntimeEngine()->getWorld();
}

SceneCounts countScene()
{
    World& world = shippedWorld();
    QXData::SceneData& scene = world.getScene();
    SceneCounts counts;
    counts.worldChildren = world.getChildren().size();
    counts.inertialBodies = world.countInertialBodies();
    counts.collisionSurfaces = world.countCollisionSurfaces();
    counts.characters = scene.getCharacters().size();
    counts.events = scene.getEvents().size();
    for (const ObjectNode* child : world.getChildren())
        if (child)
            counts.nodes += countNodes(*child);
    scene.getBackground().getPartNames(counts.environmentParts);
    return counts;
}

// The scene's events of one kind.
std::vector<QXData::TriggeredEventData*> eventsOfKind(int kind)
{
    std::vector<QXData::TriggeredEventData*> found;
    for (const auto& event : shippedWorld().getScene().getEvents())
        if (event->getEventType() == kind)
            found.push_back(dynamic_cast<QXData::TriggeredEventData*>(event.get()));
    return found;
}

// The run log's lines that name missing data.
std::vector<std::string> missingDataLines(const std::filesystem::path& log)
{
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(kMissingDataText) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The directions a body part's first axis takes in another part's frame,
// frame by frame: the sample's upper arms lie along their first axis.
class RelativeDirections {
public:
    RelativeDirections(QXData::MetaBodyData& part, QXData::MetaBodyData& against) : m_part(part), m_against(against)
    {
    }

    void clear() { m_taken.clear(); }
    // The direction in the frame shown now.
    void take()
    {
        FrameBufferIterator* shown = &shippedWorld().getFrameBuffer().getVisibleIterator();
        const QX::Matrix4 part = m_part.getWorldTM(shown);
        const QX::Matrix4 against = m_against.getWorldTM(shown);
        // The rows are the axes in the world.
        QX::Vector3 direction;
        for (int k = 0; k < 3; ++k)
            direction[k] = part(0, 0) * against(k, 0) + part(0, 1) * against(k, 1) + part(0, 2) * against(k, 2);
        m_taken.push_back(direction);
    }
    // The widest angle between two of the directions taken, in radians.
    float widestSweep() const
    {
        float widest = 0.0f;
        for (std::size_t a = 0; a < m_taken.size(); ++a)
            for (std::size_t b = a + 1; b < m_taken.size(); ++b) {
                const float cosine = m_taken[a][0] * m_taken[b][0] + m_taken[a][1] * m_taken[b][1] +
                                     m_taken[a][2] * m_taken[b][2];
                widest = std::max(widest, std::acos(std::clamp(cosine, -1.0f, 1.0f)));
            }
        return widest;
    }

private:
    QXData::MetaBodyData& m_part;
    QXData::MetaBodyData& m_against;
    std::vector<QX::Vector3> m_taken;
};

} // namespace

// The program on the data the build ships beside it: the system paths
// project, its projects, schema and imports, and the sample scene.
class KestrovaShippedDataTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    bool route(int id) { return frame().getCommandRouter().execute(id); }
    OrvSMode& mode() { return *OrvActionDoc::getCurrentMode(); }
    RuntimeEngine& runtime() { return *OrvActionDoc::getEngine()->getRuntimeEngine(); }


    // A fresh start, then a scene camera, whose body is a mesh of the
    // installed data: the run log names nothing missing, and nothing is
    // asked (the user's renderer settings not saved yet is no reason to).
    void startAndLookForMissingData()
    {
        startOnTheSample();
        ASSERT_TRUE(route(CommandIds::kCreateCamera));
        drawOneFrame();
        const std::filesystem::path log = Log::getInstance().getFileName();
        ASSERT_TRUE(std::filesystem::exists(log)) << log;
        EXPECT_EQ(std::vector<std::string>(), missingDataLines(log)) << "in " << log;
        EXPECT_EQ(std::vector<std::string>(), questions);
    }
    // Each creation command of the Environment menu adds its object to the
    // sample scene, which the physics world has room for. Creating objects
    // clears the undo history, as every structural edit does.
    void createEveryObjectKind()
    {
        startOnTheSample();
        struct Case {
            int id;
            const char* name;
        };
        const Case cases[] = {
            {CommandIds::kCreateMassBox, "Create Box Mass Object"},
            {CommandIds::kCreateMassSphere, "Create Sphere Mass Object"},
            {CommandIds::kCreateMassCylinder, "Create Cylinder Mass Object"},
            {CommandIds::kCreateMassSphyl, "Create Sphyl Mass Object"},
            {CommandIds::kCreateCollisionBox, "Create Box Collision Object"},
            {CommandIds::kCreateCollisionSphere, "Create Sphere Collision Object"},
            {CommandIds::kCreateCollisionCylinder, "Create Cylinder Collision Object"},
            {CommandIds::kCreateCollisionSphyl, "Create Sphyl Collision Object"},
            {CommandIds::kCreateFluidBox, "Create Box Fluid Object"},
            {CommandIds::kCreateFluidSphere, "Create Sphere Fluid Object"},
            {CommandIds::kCreateFluidCylinder, "Create Cylinder Fluid Object"},
            {CommandIds::kCreateFluidSphyl, "Create Sphyl Fluid Object"},
            {CommandIds::kCreateCamera, "Create Camera"},
        };
        for (const Case& each : cases) {
            SCOPED_TRACE(each.name);
            questions.clear();
            const SceneCounts before = countScene();
            EXPECT_TRUE(route(each.id));
            EXPECT_EQ(std::vector<std::string>(), questions) << "the creation is refused";
            EXPECT_NE(before, countScene()) << "nothing was created";
            drawOneFrame();
        }
    }

    // Each event creation of the Character menu adds an event on the
    // sample's figure; Undo takes it away and Redo brings it back. Not here:
    // an animation event is File > Import of a take, and a motion transfer
    // takes its motion from a second character: their own cases below.
    void createEveryEventKindAndUndo()
    {
        startOnTheSample();
        struct Case {
            int id;
            const char* name;
        };
        const Case cases[] = {
            {CommandIds::kCreateActivePoseEvent, "Create Active Pose Event"},
            {CommandIds::kCreateBehaviourEvent, "Create Behaviour Event"},
            {CommandIds::kCreateConstraintEvent, "Create Constraint Event"},
            {CommandIds::kCreateForceEvent, "Create Force Event"},
            {CommandIds::kCreateSeverEvent, "Create Sever Event"},
            {CommandIds::kCreateSimulationEvent, "Create Simulation Event"},
            {CommandIds::kCreateTransitionEvent, "Create Transition Event"},
        };
        for (const Case& each : cases) {
            SCOPED_TRACE(each.name);
            questions.clear();
            const SceneCounts before = countScene();
            EXPECT_TRUE(route(each.id));
            EXPECT_EQ(std::vector<std::string>(), questions) << "the creation is refused";
            const SceneCounts made = countScene();
            EXPECT_EQ(before.events + 1, made.events) << "no event was created";
            EXPECT_TRUE(route(CommandIds::kUndo));
            EXPECT_EQ(before, countScene()) << "Undo";
            EXPECT_TRUE(route(CommandIds::kRedo));
            EXPECT_EQ(made, countScene()) << "Redo";
            drawOneFrame();
        }
    }

    std::set<std::string> characterNames()
    {
        std::set<std::string> names;
        for (const auto& [name, character] : shippedWorld().getScene().getCharacters())
            names.insert(name);
        return names;
    }

    // Create > Animation Event is File > Import of motion: a take imported
    // with nothing selected brings its character and an animation event on
    // it, which Undo takes away and Redo brings back. Gives the take's
    // character.
    void importATakeAsAnAnimationEvent(std::string& takeCharacter)
    {
        const std::filesystem::path take = dir / "takes" / kShippedTakeName;
        std::filesystem::create_directories(take.parent_path());
        std::ofstream(take) << kReachTake;
        bool animationEventAsked = false;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (shown.id() == ImportDialog::kTemplateId)
                animationEventAsked = shown.isChecked(ImportDialog::kAnimationEventBoxId);
            shown.click(platform::ui::kDialogIdOk);
        });
        const std::set<std::string> charactersBefore = characterNames();
        const std::size_t animationsBefore = eventsOfKind(QXData::TriggeredEventInterface::ANIMATION).size();
        const SceneCounts before = countScene();
        questions.clear();
        fileAnswers.push_back(take);
        EXPECT_TRUE(route(CommandIds::kCreateAnimationEvent));
        platform::ui::setDialogHook({});
        EXPECT_TRUE(animationEventAsked) << "the import offers no animation event";
        EXPECT_EQ(std::vector<std::string>(), questions) << "the import is refused";
        std::set<std::string> taken;
        const std::set<std::string> charactersAfter = characterNames();
        std::set_difference(charactersAfter.begin(), charactersAfter.end(), charactersBefore.begin(),
                            charactersBefore.end(), std::inserter(taken, taken.end()));
        ASSERT_EQ(1u, taken.size()) << "the take brought its character";
        takeCharacter = *taken.begin();
        const std::vector<QXData::TriggeredEventData*> animations =
            eventsOfKind(QXData::TriggeredEventInterface::ANIMATION);
        ASSERT_EQ(animationsBefore + 1, animations.size()) << "no animation event was made";
        ASSERT_NE(nullptr, animations.back()->getCharacter());
        EXPECT_EQ(takeCharacter, animations.back()->getCharacter()->getName());
        // The take's joints move in the event, not its root alone: the
        // spine turns ten degrees a frame.
        auto* event = dynamic_cast<QXData::AnimationEventData*>(animations.back());
        ASSERT_NE(nullptr, event);
        bool spineTurns = false;
        for (const auto& [name, channel] : event->getAnimation().getChannels())
            spineTurns = spineTurns || (name.find(".Joints.Spine.") != std::string::npos && channel->getNumKeys() > 1);
        EXPECT_TRUE(spineTurns) << "the take's spine does not move in the event";
        const SceneCounts imported = countScene();
        QXData::CharacterData* const character = animations.back()->getCharacter();
        // One Undo takes the whole import back: the character with its event,
        // and nothing of either stays selected or in the property editor.
        EXPECT_TRUE(route(CommandIds::kUndo));
        EXPECT_EQ(animationsBefore, eventsOfKind(QXData::TriggeredEventInterface::ANIMATION).size()) << "Undo";
        EXPECT_EQ(before.events, countScene().events) << "Undo";
        EXPECT_EQ(charactersBefore, characterNames()) << "Undo leaves the take's character";
        OrvSEngine& engine = *OrvActionDoc::getEngine();
        for (PropertySource* shown : engine.getSelectionProperties())
            EXPECT_NE(static_cast<PropertySource*>(character), shown)
                << "the property editor shows the removed character";
        if (ToolEngineInterface* tools = engine.getRuntimeEngine()->getToolEngine()) {
            for (QXData::CharacterData* selected : tools->getSelectedCharacters())
                EXPECT_NE(character, selected) << "the removed character stays selected";
        }
        drawOneFrame();
        EXPECT_TRUE(route(CommandIds::kRedo));
        EXPECT_EQ(imported, countScene()) << "Redo";
        EXPECT_EQ(charactersAfter, characterNames()) << "Redo brings the character back";
        const std::vector<QXData::TriggeredEventData*> redone =
            eventsOfKind(QXData::TriggeredEventInterface::ANIMATION);
        ASSERT_EQ(animationsBefore + 1, redone.size()) << "Redo";
        EXPECT_EQ(character, redone.back()->getCharacter()) << "the event is the redone character's";
        EXPECT_EQ(character, shippedWorld().getScene().findCharacter(takeCharacter));
        drawOneFrame();
    }

    // The figure selected, Create > Motion Transfer Event makes a transfer
    // onto it, whose source the user chooses in the property grid: the
    // character of an imported take. Each step undoes and redoes.
    void transferATakesMotionOntoTheFigure()
    {
        startOnTheSample();
        std::string takeCharacter;
        importATakeAsAnAnimationEvent(takeCharacter);
        if (takeCharacter.empty())
            return;
        OrvSEngine& engine = *OrvActionDoc::getEngine();
        QXData::CharacterData* figure = shippedWorld().getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        engine.selectSingle(figure);
        const SceneCounts selected = countScene();
        const std::size_t transfersBefore = eventsOfKind(QXData::TriggeredEventInterface::RIG).size();
        questions.clear();
        EXPECT_TRUE(route(CommandIds::kCreateMotionTransferEvent));
        EXPECT_EQ(std::vector<std::string>(), questions) << "the creation is refused";
        ASSERT_EQ(transfersBefore + 1, eventsOfKind(QXData::TriggeredEventInterface::RIG).size())
            << "no motion transfer was made";
        const SceneCounts made = countScene();
        EXPECT_TRUE(route(CommandIds::kUndo));
        EXPECT_EQ(selected, countScene()) << "Undo";
        EXPECT_TRUE(route(CommandIds::kRedo));
        EXPECT_EQ(made, countScene()) << "Redo";
        auto* transfer =
            dynamic_cast<QXData::RigEventData*>(eventsOfKind(QXData::TriggeredEventInterface::RIG).back());
        ASSERT_NE(nullptr, transfer);
        EXPECT_EQ(figure, transfer->getCharacter()) << "the transfer is onto the selected figure";
        EXPECT_EQ(kShippedUnspecifiedSource, transfer->getSourceName());
        EXPECT_EQ(kShippedRigType, transfer->getRigTypeName());

        // The source chosen in the grid's row, as the user does.
        auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(engine.getPropertySelectionEngine());
        ASSERT_NE(nullptr, selection);
        Properties::PropertyManager& manager = *selection->getManager();
        UnsortedSet<PropertySource*> shown;
        shown.insert(transfer);
        manager.setSelection(nullptr, shown, false);
        manager.rebuild();
        Properties::PropertyRow* sourceRow = nullptr;
        for (Properties::PropertyRow& row : manager.getRows())
            if (row.definition && row.definition->getName() == kShippedSourceProperty)
                sourceRow = &row;
        ASSERT_NE(nullptr, sourceRow) << "the grid shows no source";
        EXPECT_EQ(kShippedUnspecifiedSource, Properties::PropertyManager::valueText(sourceRow->value));
        manager.propertyChanged(*sourceRow, ExprParser::ValuePtr(takeCharacter.c_str()));
        EXPECT_EQ(takeCharacter, transfer->getSourceName());
        EXPECT_TRUE(route(CommandIds::kUndo));
        EXPECT_EQ(kShippedUnspecifiedSource, transfer->getSourceName()) << "Undo";
        EXPECT_TRUE(route(CommandIds::kRedo));
        EXPECT_EQ(takeCharacter, transfer->getSourceName()) << "Redo";
        drawOneFrame();
    }

    // An undone creation takes its selection back with it: the event it
    // made and selected is neither selected nor in the property editor
    // once undone, so that a later step that clears the redo list (and so
    // deletes the event) leaves nothing pointing at it, and the next
    // creation works on. Each case ends with a different step that empties
    // the redo list: an object created, an event created, Delete.
    void undoACreationThenClearTheRedoList()
    {
        startOnTheSample();
        OrvSEngine& engine = *OrvActionDoc::getEngine();
        struct Case {
            int created;
            int clearing;
            const char* name;
        };
        const Case cases[] = {
            {CommandIds::kCreateActivePoseEvent, CommandIds::kCreateMassBox, "Active pose event, then a box"},
            {CommandIds::kCreateForceEvent, CommandIds::kCreateCollisionSphere,
             "Force event, then a collision sphere"},
            {CommandIds::kCreateSeverEvent, CommandIds::kCreateSimulationEvent, "Sever event, then another event"},
            {CommandIds::kCreateConstraintEvent, CommandIds::kDelete, "Constraint event, then Delete"},
        };
        for (const Case& each : cases) {
            SCOPED_TRACE(each.name);
            const SceneCounts before = countScene();
            ASSERT_TRUE(route(each.created));
            ASSERT_EQ(before.events + 1, countScene().events) << "no event was created";
            ToolEngineInterface* tools = engine.getRuntimeEngine()->getToolEngine();
            ASSERT_NE(nullptr, tools);
            const std::vector<QXData::TriggeredEventData*> selected =
                tools->getSelection().getSelectedTriggeredEvents();
            ASSERT_EQ(1u, selected.size()) << "the creation selects its event";
            QXData::TriggeredEventData* made = selected.front();

            ASSERT_TRUE(route(CommandIds::kUndo));
            EXPECT_EQ(before.events, countScene().events) << "Undo";
            for (ObjectNode* node : tools->getSelection().getSelectedObjectNodes())
                EXPECT_NE(static_cast<ObjectNode*>(made), node) << "the undone event stays selected";
            for (PropertySource* shown : engine.getSelectionProperties())
                EXPECT_NE(static_cast<PropertySource*>(made), shown) << "the property editor shows the undone event";

            route(each.clearing);
            drawOneFrame();
            const SceneCounts after = countScene();
            ASSERT_TRUE(route(CommandIds::kCreateForceEvent));
            EXPECT_EQ(after.events + 1, countScene().events) << "the next creation";
            drawOneFrame();
        }
    }
    // Add Character's standard entry adds the library's figure to the
    // sample, and New Character opens the library's prop on its own: both
    // files ship in the standard characters' folder.
    void addAndOpenTheStandardCharacters()
    {
        startOnTheSample();
        const SceneCounts before = countScene();
        const std::size_t charactersBefore = characterNames().size();
        questions.clear();
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (shown.id() == AddCharacterDialog::kTemplateId)
                shown.choose(CharacterDialog::kListId, kStandardSimulationRow);
            shown.click(platform::ui::kDialogIdOk);
        });
        EXPECT_TRUE(route(CommandIds::kAddCharacter));
        EXPECT_EQ(std::vector<std::string>(), questions) << "the standard character is refused";
        EXPECT_EQ(charactersBefore + 1, characterNames().size()) << "no character was added";
        EXPECT_NE(before, countScene());
        drawOneFrame();

        questions.clear();
        answers.push_back(platform::ui::MessageAnswer::No); // the added character is not saved
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (shown.id() == NewCharacterDialog::kTemplateId)
                shown.choose(CharacterDialog::kListId, kStandardPropRow);
            shown.click(platform::ui::kDialogIdOk);
        });
        EXPECT_TRUE(route(CommandIds::kNewCharacter));
        platform::ui::setDialogHook({});
        for (const std::string& question : questions)
            EXPECT_EQ(std::string::npos, question.find("ould not")) << question;
        EXPECT_EQ(OrvActionDoc::kCharacterDocument, document().getDocumentKind()) << "the prop was not opened";
        EXPECT_FALSE(shippedWorld().getCharacters().empty()) << "the prop's document holds no character";
        drawOneFrame();
    }

    // Upgrade Character finds the default character the installed project
    // names and shows its type beside the figure's, which is the same.
    void upgradeOffersTheDefaultCharactersType()
    {
        startOnTheSample();
        QXData::CharacterData* figure = shippedWorld().getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        OrvActionDoc::getEngine()->selectSingle(figure);
        questions.clear();
        bool shown = false;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& dialog) {
            if (dialog.id() == UpgradeCharacterDialog::kTemplateId) {
                shown = true;
                EXPECT_EQ(figure->getTypeName(), dialog.text(UpgradeCharacterDialog::kLatestTypeEditId));
                EXPECT_FALSE(dialog.isEnabled(UpgradeCharacterDialog::kUpgradeButtonId));
            }
            dialog.click(platform::ui::kDialogIdCancel);
        });
        EXPECT_TRUE(route(CommandIds::kUpgradeCharacter));
        platform::ui::setDialogHook({});
        EXPECT_TRUE(shown) << "no upgrade dialog";
        EXPECT_EQ(std::vector<std::string>(), questions);
    }


    // Each hinge and skeletal joint of the figure carries the effector the
    // joint makes by default, entered in the desired-pose and default
    // calibrations as the joint enters it, word for word as written: the
    // shipped behaviour drives the shoulders through them.
    void expectEachJointsDefaultEffector(QXData::CharacterData& figure)
    {
        int joints = 0;
        for (const auto& [name, joint] : figure.getRelationships()) {
            std::unique_ptr<QXData::RelationshipData> fresh;
            if (dynamic_cast<QXData::HingeData*>(joint.get()))
                fresh = std::make_unique<QXData::HingeData>();
            else if (dynamic_cast<QXData::SkeletalJointData*>(joint.get()))
                fresh = std::make_unique<QXData::SkeletalJointData>();
            else
                continue;
            ++joints;
            SCOPED_TRACE(figure.getName() + "." + name);
            QXData::CharacterData made;
            fresh->setName(name);
            QXData::RelationshipData& madeJoint = *fresh;
            made.addRelationship(std::move(fresh));
            madeJoint.createDefaultEffector();
            const std::string effector = name + JointEffectorMaker::kNameSuffix;
            ASSERT_NE(nullptr, made.findEffector(effector));
            QXData::EffectorBaseData* shipped = figure.findEffector(effector);
            ASSERT_NE(nullptr, shipped) << "the figure has no " << effector;
            AdvXMLParser::Document madeText("Effectors");
            AdvXMLParser::Document shippedText("Effectors");
            made.findEffector(effector)->save(madeText.getRootElement());
            shipped->save(shippedText.getRootElement());
            EXPECT_EQ(testsupport::compactXML(madeText.getRootElement()),
                      testsupport::compactXML(shippedText.getRootElement()));
            for (const char* calibration : {QXData::EffectorBaseData::kDesiredPoseCalibrationName,
                                            QXData::EffectorBaseData::kDefaultCalibrationName}) {
                SCOPED_TRACE(calibration);
                ASSERT_TRUE(figure.getCalibrations().contains(calibration));
                QXData::CalibrationVariables* entry = figure.getCalibration(calibration).findVariables(effector);
                ASSERT_NE(nullptr, entry);
                AdvXMLParser::Document madeEntry("Calibration");
                AdvXMLParser::Document shippedEntry("Calibration");
                made.getCalibration(calibration).findVariables(effector)->save(madeEntry.getRootElement());
                entry->save(shippedEntry.getRootElement());
                EXPECT_EQ(testsupport::compactXML(madeEntry.getRootElement()),
                          testsupport::compactXML(shippedEntry.getRootElement()));
            }
        }
        EXPECT_EQ(kShippedFigureJoints, joints) << figure.getName();
        EXPECT_EQ(static_cast<std::size_t>(kShippedFigureJoints), figure.getEffectors().size()) << figure.getName();
    }

    // The sample's figure and the library's standard figure, added to the
    // sample, carry their joints' default effectors.
    void expectTheFiguresDefaultEffectors()
    {
        startOnTheSample();
        QXData::CharacterData* figure = shippedWorld().getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        expectEachJointsDefaultEffector(*figure);

        const std::set<std::string> before = characterNames();
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (shown.id() == AddCharacterDialog::kTemplateId)
                shown.choose(CharacterDialog::kListId, kStandardSimulationRow);
            shown.click(platform::ui::kDialogIdOk);
        });
        EXPECT_TRUE(route(CommandIds::kAddCharacter));
        platform::ui::setDialogHook({});
        std::set<std::string> added;
        const std::set<std::string> after = characterNames();
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::inserter(added, added.end()));
        ASSERT_EQ(1u, added.size()) << "the standard character was not added";
        QXData::CharacterData* standard = shippedWorld().getScene().findCharacter(*added.begin());
        ASSERT_NE(nullptr, standard);
        expectEachJointsDefaultEffector(*standard);
    }

    // The sample's new behaviour event, made by its command.
    QXData::BehaviourData* createTheBehaviourEvent()
    {
        questions.clear();
        EXPECT_TRUE(route(CommandIds::kCreateBehaviourEvent));
        EXPECT_EQ(std::vector<std::string>(), questions) << "the creation is refused";
        const std::vector<QXData::TriggeredEventData*> made = eventsOfKind(QXData::TriggeredEventInterface::BEHAVIOUR);
        return made.size() == 1 ? dynamic_cast<QXData::BehaviourData*>(made.front()) : nullptr;
    }

    // A behaviour whose code fails ends nothing. Asking the figure for a
    // desired pose it lacks from the frame the event starts on stops the
    // run there, keeps the frames recorded before, and the window says which
    // event failed and why; naming an effector the figure lacks, the run
    // does not start, and a box says so. Mended, the behaviour runs again.
    void failTheBehaviourAndGoOn()
    {
        startOnTheSample();
        QXData::BehaviourData* event = createTheBehaviourEvent();
        ASSERT_NE(nullptr, event);
        QXData::State* leftArm = event->getTopLevelState().findSubState("LeftArm");
        ASSERT_NE(nullptr, leftArm);
        const std::string entry = leftArm->getEntryCode();
        const std::string during = leftArm->getDuringCode();
        const std::string named = "Behaviour event \"" + event->getName() + "\" (behaviour \"" +
                                  std::string(BehaviourConstants::kDefaultBehaviourName) + "\") on " +
                                  ShippedSample::kFigure;

        OrvActionDoc::getEngine()->setEventFrameRange(event, kShippedFailingFrame, CreateDisplayCommands::kEventSpan,
                                                      event->getPriority());
        leftArm->setDuringCode("$character.LeftShoulderEffector.setDesiredPose = \"" +
                               std::string(kShippedMissingPose) + "\"");
        questions.clear();
        EXPECT_TRUE(route(CommandIds::kSimulate));
        EXPECT_TRUE(waitFor([&] { return !questions.empty(); })) << "the failure is told";
        EXPECT_FALSE(runtime().isRunning()) << "the failure stops the run";
        ASSERT_EQ(1u, questions.size());
        EXPECT_NE(std::string::npos, questions.front().find(named)) << questions.front();
        EXPECT_NE(std::string::npos, questions.front().find(kShippedMissingPose)) << questions.front();
        const int recorded = mode().getLastFrame();
        EXPECT_GE(recorded, kShippedFailingFrame) << "the frames before the failure are kept";
        mode().goToFrame(kShippedFailingFrame / 2);
        EXPECT_EQ(kShippedFailingFrame / 2, mode().getCurrentFrame());
        EXPECT_EQ(recorded, mode().getLastFrame());
        drawOneFrame();

        leftArm->setDuringCode(during);
        leftArm->setEntryCode("$character.LeftTailEffector.AngularDriveMode = 1");
        questions.clear();
        EXPECT_TRUE(route(CommandIds::kSimulate));
        ASSERT_EQ(1u, questions.size()) << "the refused start is told";
        EXPECT_NE(std::string::npos, questions.front().find(named)) << questions.front();
        EXPECT_NE(std::string::npos, questions.front().find("LeftTailEffector")) << questions.front();
        EXPECT_FALSE(runtime().isRunning());
        drawOneFrame();

        leftArm->setEntryCode(entry);
        questions.clear();
        EXPECT_TRUE(route(CommandIds::kSimulate));
        EXPECT_TRUE(waitFor([&] { return mode().getLastFrame() > CreateDisplayCommands::kEventSpan; }))
            << "the mended behaviour runs";
        EXPECT_TRUE(route(CommandIds::kStop));
        EXPECT_TRUE(waitFor([&] { return !runtime().isRunning(); }));
        EXPECT_EQ(std::vector<std::string>(), questions);
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // Simulates past a new event's frames and stops; the widest sweep of
    // each part against its other from the landing to the event's end.
    std::vector<float> sweepsOverTheEventsFrames(std::vector<RelativeDirections>& parts)
    {
        questions.clear();
        EXPECT_TRUE(route(CommandIds::kSimulate));
        EXPECT_TRUE(waitFor([&] { return mode().getLastFrame() > CreateDisplayCommands::kEventSpan; }))
            << "recorded " << mode().getLastFrame() << " frames";
        EXPECT_TRUE(route(CommandIds::kStop));
        EXPECT_TRUE(waitFor([&] { return !runtime().isRunning(); }));
        EXPECT_EQ(std::vector<std::string>(), questions) << "the run failed";
        for (RelativeDirections& part : parts)
            part.clear();
        for (int shown = kShippedSettledFrame; shown < CreateDisplayCommands::kEventSpan; ++shown) {
            mode().goToFrame(shown);
            for (RelativeDirections& part : parts)
                part.take();
        }
        std::vector<float> largest;
        for (const RelativeDirections& part : parts)
            largest.push_back(part.widestSweep());
        return largest;
    }

    // Character > Create Behaviour Event on the sample's figure makes an
    // event of the default behaviour, which the installed data brings and
    // the compatibility table offers for the figure's type. Simulated over
    // the event's frames, both arms windmill: each upper arm sweeps round
    // against the torso, where the same run without the event leaves them
    // lying.
    void windmillTheFiguresArms()
    {
        startOnTheSample();
        QXData::CharacterData* figure = shippedWorld().getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        QXData::MetaBodyData* torso = figure->findMetaBody("Torso");
        ASSERT_NE(nullptr, torso);
        std::vector<RelativeDirections> arms;
        for (const char* arm : {"LeftUpperArm", "RightUpperArm"}) {
            QXData::MetaBodyData* part = figure->findMetaBody(arm);
            ASSERT_NE(nullptr, part) << arm;
            arms.emplace_back(*part, *torso);
        }
        const std::vector<float> lying = sweepsOverTheEventsFrames(arms);
        ASSERT_TRUE(route(CommandIds::kGoToStartFrame));

        QXData::BehaviourData* event = createTheBehaviourEvent();
        ASSERT_NE(nullptr, event) << "no behaviour event was made";
        EXPECT_EQ(figure, event->getCharacter());
        EXPECT_EQ(BehaviourConstants::kDefaultBehaviourName, event->getBehaviourName());
        ASSERT_EQ(1, event->getNumCompatibleBehaviours()) << "the figure is offered the shipped behaviour";
        EXPECT_EQ(0, event->getBehaviourNameIndex());
        EXPECT_EQ(kShippedBehaviourDescription, event->getCompatibleBehaviourDescription(0));
        EXPECT_EQ(0, event->getStartFrameNumber());
        EXPECT_EQ(CreateDisplayCommands::kEventSpan, event->getEndFrameNumber());
        drawOneFrame();

        const std::vector<float> windmilled = sweepsOverTheEventsFrames(arms);
        for (std::size_t i = 0; i < arms.size(); ++i) {
            EXPECT_LT(lying[i], kShippedRestingSweep) << "arm " << i << " without the event";
            EXPECT_GT(windmilled[i], kShippedWindmillSweep) << "arm " << i;
        }
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // Whether the environment holds the default ground, and whether
    // Environment > Use Default Ground shows it ticked.
    struct GroundShown {
        bool held = false;
        bool ticked = false;
        bool operator==(const GroundShown&) const = default;
    };
    GroundShown defaultGround()
    {
        GroundShown shown;
        QXData::MetaBodyData* background =
            shippedWorld().getScene().getBackground().findMetaBody(QXData::BackGroundData::kBackgroundName);
        shown.held = background && background->getCollisionModels().find(kShippedGroundModel);
        shown.ticked = frame().getCommandRouter().update(CommandIds::kUseDefaultGround).checked.value_or(false);
        return shown;
    }

    // The height of the body part after a run of a second from frame 0.
    float heightAfterASecond(QXData::MetaBodyData& part)
    {
        questions.clear();
        EXPECT_TRUE(route(CommandIds::kGoToStartFrame));
        EXPECT_TRUE(route(CommandIds::kSimulate));
        EXPECT_TRUE(waitFor([&] { return mode().getLastFrame() > kShippedFallFrames; }))
            << "recorded " << mode().getLastFrame() << " frames";
        EXPECT_TRUE(route(CommandIds::kStop));
        EXPECT_TRUE(waitFor([&] { return !runtime().isRunning(); }));
        EXPECT_EQ(std::vector<std::string>(), questions) << "the run failed";
        mode().goToFrame(kShippedFallFrames);
        return part.getWorldTM(&shippedWorld().getFrameBuffer().getVisibleIterator())(3, 1);
    }

    // The sample's figure lies on the ground its check mark shows; the
    // toggle takes both away, and the figure falls, and brings both back.
    // A new scene has the ground and the mark too, and the toggle takes the
    // ground out of the physics world and puts it back.
    void useTheDefaultGround()
    {
        startOnTheSample();
        QXData::CharacterData* figure = shippedWorld().getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        QXData::MetaBodyData* pelvis = figure->findMetaBody("Pelvis");
        ASSERT_NE(nullptr, pelvis);
        EXPECT_EQ((GroundShown{true, true}), defaultGround()) << "the sample";
        EXPECT_GT(heightAfterASecond(*pelvis), 0.0f) << "on the ground";
        const int surfaces = shippedWorld().countCollisionSurfaces();

        ASSERT_TRUE(route(CommandIds::kGoToStartFrame));
        ASSERT_TRUE(route(CommandIds::kUseDefaultGround));
        EXPECT_EQ((GroundShown{false, false}), defaultGround()) << "taken away";
        EXPECT_EQ(surfaces - 1, shippedWorld().countCollisionSurfaces());
        EXPECT_LT(heightAfterASecond(*pelvis), -kShippedFreeFall) << "with no ground";

        ASSERT_TRUE(route(CommandIds::kGoToStartFrame));
        ASSERT_TRUE(route(CommandIds::kUseDefaultGround));
        EXPECT_EQ((GroundShown{true, true}), defaultGround()) << "brought back";
        EXPECT_EQ(surfaces, shippedWorld().countCollisionSurfaces());
        EXPECT_GT(heightAfterASecond(*pelvis), 0.0f) << "on the ground again";

        questions.clear();
        answers.push_back(platform::ui::MessageAnswer::No); // the toggled sample is not saved
        ASSERT_TRUE(route(CommandIds::kNewScene));
        EXPECT_EQ(1u, questions.size()) << "the save question";
        EXPECT_EQ((GroundShown{true, true}), defaultGround()) << "a new scene";
        const int newSurfaces = shippedWorld().countCollisionSurfaces();
        EXPECT_LE(1, newSurfaces);
        ASSERT_TRUE(route(CommandIds::kUseDefaultGround));
        EXPECT_EQ((GroundShown{false, false}), defaultGround()) << "taken from the new scene";
        EXPECT_EQ(newSurfaces - 1, shippedWorld().countCollisionSurfaces());
        ASSERT_TRUE(route(CommandIds::kUseDefaultGround));
        EXPECT_EQ((GroundShown{true, true}), defaultGround()) << "given back to the new scene";
        EXPECT_EQ(newSurfaces, shippedWorld().countCollisionSurfaces());
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // The environment's body parts, each with its collision models.
    std::vector<std::string> environmentParts()
    {
        std::vector<std::string> parts;
        for (const auto& [name, body] : shippedWorld().getScene().getBackground().getMetaBodies()) {
            std::string part = name + ":";
            for (const auto& [model, data] : body->getCollisionModels())
                part += " " + model;
            parts.push_back(part);
        }
        return parts;
    }

    // Scenes whose environment holds the default ground without the file
    // saying so: an older one, which takes the project's environment, and
    // one that says it uses none, as a scene saved after Load Environment
    // brought a ground says. Opened, Use Default Ground's mark agrees with
    // what the environment holds; the toggle never adds a second ground,
    // and the scene saved and opened again has exactly its environment.
    void openEnvironmentsHoldingTheGround()
    {
        startOnTheSample();
        const std::string environmentWithTheGround =
            "<Environment name=\"background\"><MetaBodies><MetaBody name=\"background\"><CollisionSurface name=\"" +
            std::string(kShippedGroundModel) +
            "\"><Geometry type=\"Plane\" param0=\"1.0\" param1=\"1.0\"/></CollisionSurface></MetaBody>"
            "</MetaBodies><Skeleton name=\"root\" metaBody=\"background\"/></Environment>";
        struct Case {
            const char* what;
            std::string text;
            GroundShown opened;
        };
        const Case cases[] = {
            {"an older scene", "<Scene releaseVersion=\"18\"><Events/><Characters/></Scene>", {true, true}},
            {"a scene that says it uses no default ground",
             "<Scene releaseVersion=\"18\" useDefaultGround=\"false\"><Events/>" + environmentWithTheGround +
                 "<Characters/></Scene>",
             {true, false}},
        };
        const std::vector<std::string> oneGround = {"background: " + std::string(kShippedGroundModel)};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::filesystem::path file = dir.path() / "held.kps";
            std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << c.text << "\n";
            ASSERT_EQ(&document(), app->getDocManager()->openDocumentFile(file));
            EXPECT_EQ(c.opened, defaultGround()) << "opened";
            EXPECT_EQ(oneGround, environmentParts());
            ASSERT_TRUE(route(CommandIds::kUseDefaultGround));
            EXPECT_EQ((GroundShown{!c.opened.ticked, !c.opened.ticked}), defaultGround()) << "toggled";
            if (!c.opened.ticked) {
                EXPECT_EQ(oneGround, environmentParts()) << "the mark added no second ground";
            } else {
                ASSERT_TRUE(route(CommandIds::kUseDefaultGround));
                EXPECT_EQ((GroundShown{true, true}), defaultGround()) << "brought back";
                EXPECT_EQ(oneGround, environmentParts()) << "brought back once";
            }
            const std::filesystem::path saved = dir.path() / "saved.kps";
            fileAnswers.push_back(saved);
            ASSERT_TRUE(route(CommandIds::kSaveSceneAs));
            const int surfaces = shippedWorld().countCollisionSurfaces();
            ASSERT_EQ(&document(), app->getDocManager()->openDocumentFile(saved));
            EXPECT_EQ((GroundShown{true, true}), defaultGround()) << "opened again";
            EXPECT_EQ(oneGround, environmentParts()) << "opened again";
            EXPECT_EQ(surfaces, shippedWorld().countCollisionSurfaces()) << "opened again";
        }
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // The node view follows no selection while it is hidden; shown again by
    // its command, it marks what was selected meanwhile.
    void showTheNodeViewAfterASelection()
    {
        startOnTheSample();
        NodeView& view = *frame().panes().getNodeView();
        platform::ui::DockLayout& layout = *frame().panes().getDockLayout();
        if (layout.paneShown(*view.pane())) {
            ASSERT_TRUE(route(CommandIds::kToggleNodeView));
        }
        ASSERT_FALSE(layout.paneShown(*view.pane()));
        QXData::CharacterData* figure = shippedWorld().getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        OrvActionDoc::getEngine()->selectSingle(figure);
        ASSERT_FALSE(OrvActionDoc::getEngine()->getSelectionProperties().empty());

        ASSERT_TRUE(route(CommandIds::kToggleNodeView));
        ASSERT_TRUE(layout.paneShown(*view.pane()));
        platform::ui::TreeView& tree = view.tree()->tree();
        platform::ui::TreeItem* item = view.tree()->findItemByPath(TransformNodeViewCtrl::nodePath(*figure));
        ASSERT_NE(nullptr, item) << "the tree shows no " << ShippedSample::kFigure;
        EXPECT_EQ((platform::ui::TreeView::ItemState{true, true}), tree.itemState(item)) << "the figure is not marked";
        EXPECT_EQ(platform::ui::TreeView::ItemState{}, tree.itemState(tree.rootItem()));
    }
};

TEST_F(KestrovaShippedDataTest, AFreshStartFindsEveryImportTheProgramAsksFor)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { startAndLookForMissingData(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}

TEST_F(KestrovaShippedDataTest, EveryObjectKindIsCreatedOnTheSample)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { createEveryObjectKind(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}

TEST_F(KestrovaShippedDataTest, EveryEventKindIsCreatedOnTheSampleUndoneAndRedone)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { createEveryEventKindAndUndo(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}

TEST_F(KestrovaShippedDataTest, AnAnimationEventIsImportedOnTheSampleUndoneAndRedone)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    startOnTheSample();
                    std::string takeCharacter;
                    importATakeAsAnAnimationEvent(takeCharacter);
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(KestrovaShippedDataTest, AMotionTransferOntoTheFigureIsCreatedTakesAnImportedSourceAndUndoes)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { transferATakesMotionOntoTheFigure(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(KestrovaShippedDataTest, AnUndoneCreationLeavesTheSelectionSoTheRedoListCanDeleteIt)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { undoACreationThenClearTheRedoList(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(KestrovaShippedDataTest, TheDefaultBehaviourWindmillsTheFiguresArms)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { windmillTheFiguresArms(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}

TEST_F(KestrovaShippedDataTest, TheShippedFiguresCarryTheirJointsDefaultEffectors)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { expectTheFiguresDefaultEffectors(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(KestrovaShippedDataTest, ABehaviourWhoseCodeFailsStopsTheRunWithAMessageAndTheProgramGoesOn)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { failTheBehaviourAndGoOn(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}

} // namespace appshelltest

TEST_F(KestrovaShippedDataTest, TheStandardCharactersOfTheLibraryAreAddedAndOpened)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { addAndOpenTheStandardCharacters(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}

TEST_F(KestrovaShippedDataTest, UpgradeCharacterFindsTheDefaultCharacter)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { upgradeOffersTheDefaultCharactersType(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(KestrovaShippedDataTest, ANewSceneHasTheDefaultGroundItsMenuShowsAndTheToggleTakesItAwayAndBack)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { useTheDefaultGround(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}

TEST_F(KestrovaShippedDataTest, AnEnvironmentHoldingTheDefaultGroundOpensTickedAndTheToggleNeverAddsASecond)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { openEnvironmentsHoldingTheGround(); }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(KestrovaShippedDataTest, TheNodeViewShownAgainMarksTheSelectionMadeWhileItWasHidden)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { showTheNodeViewAfterASelection(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}
