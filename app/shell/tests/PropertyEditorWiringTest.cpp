#include "app/shell/tests/OrvActionAppTestSupport.h"
#include "app/shell/tests/ShippedSample.h"

#include "app/dialogs/FolderDialogQuestion.h"
#include "app/propgrid/GridMessages.h"
#include "app/shell/KestrovaRegistration.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/properties/EngineTargetSelection.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "app/views/panels/properties/ValidatingValue.h"
#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/containers/UnsortedSet.h"
#include "base/core/util/StringUtils.h"
#include "base/expr/properties/ChangePropertyCommand.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/properties/PropertyGrid.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/TestControl.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/HasDependentSelection.h"
#include "tools/ToolEngine.h"
#include "tools/cameras/CameraData.h"
#include "tools/selection/PropertySelectionEngine.h"
#include "tools/selection/SelectionBufferStack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <tuple>
#include <vector>

namespace appshelltest {

namespace {

constexpr const char* kFrameSampleJoint = "LeftShoulder";
constexpr const char* kFrameSampleOtherJoint = "RightShoulder";
constexpr const char* kCurrentTwistName = "currentTwist";
constexpr int kRecordedTicks = 60;
constexpr const char* kFrameSampleBody = "Head";
constexpr const char* kFrameSampleOtherBody = "Torso";
constexpr float kFirstBodyDamping = 0.25f;
constexpr const char* kDampingLabel = "Angular Damping";
constexpr const char* kEnteredDamping = "0.5";
constexpr const char* kMassLabel = "Mass";
constexpr const char* kDensityLabel = "Density";
constexpr float kEnteredDensity = 2.0f;
constexpr const char* kEnteredDensityText = "2.0";
// Rows of the settings shown while nothing is selected.
constexpr const char* kStepsToRunLabel = "Steps To Run";
constexpr const char* kUnitLengthLabel = "Unit Length";
constexpr const char* kUnitMassLabel = "Unit Mass";
// The physics debug lines' switches, under the engine's rows of the
// property editor with nothing selected.
constexpr const char* kDebugLinesLabel = "Physics Debug Lines";
constexpr const char* kDebugSwitchLabels[] = {"Enabled",  "Geometry",     "Bounding Boxes",
                                              "Contacts", "Contact Forces", "Enabled Bodies Only"};

// The text the property editor shows of the row labelled so for each of the
// objects alone, listed by a manager of the program's schema.
std::vector<std::string> ownTexts(const Properties::PropertyManager& program,
                                  const std::vector<PropertySource*>& objects, const std::string& label)
{
    std::vector<std::string> texts;
    for (PropertySource* object : objects) {
        Properties::TestControl control;
        // The manager leaves the notifier when it goes: the notifier outlives it.
        BaseEventDispatcher notifier;
        Properties::PropertyManager manager(program.getSchema(), program.getHistory());
        manager.setControl(&control);
        manager.setSelection(&notifier, UnsortedSet<PropertySource*>{object}, false);
        for (const auto& record : control.getRecords()) {
            if (record->name == label) {
                texts.push_back(record->valueText);
                break;
            }
        }
    }
    return texts;
}

// The row the grid shows under the label, or null.
Properties::PropertyRow* shownRow(std::list<Properties::PropertyRow>& rows, const std::string& label)
{
    for (Properties::PropertyRow& row : rows)
        if (row.getDisplayLabel() == label && row.handle)
            return &row;
    return nullptr;
}

// As a row's editor ends an edit: the text set in the grid, then the grid
// told that the row's value changed.
void enterGridValue(Properties::PropertiesControl& grid, const Properties::PropertyRow& row, const std::string& text)
{
    grid.setValueText(row.handle, text);
    grid.send(GridMessages::get().propertyChanged, platform::ui::MessageWord::number(grid.getItemId(row.handle)),
              platform::ui::MessageWord::number(0));
}

bool allEqual(const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        if (text != texts.front())
            return false;
    return true;
}

// The folder question installed now, left in place.
Properties::FolderQuestion* installedFolderQuestion()
{
    Properties::FolderQuestion* installed = Properties::PropertiesControl::installFolderQuestion(nullptr);
    Properties::PropertiesControl::installFolderQuestion(installed);
    return installed;
}

// What the program writes to its console, which the Output pane shows,
// while the work runs.
std::string consoleDuring(const std::function<void()>& work)
{
    std::ostringstream written;
    std::streambuf* shown = std::cout.rdbuf(written.rdbuf());
    work();
    std::cout.rdbuf(shown);
    return written.str();
}

// Says what failed and ends the process with 1.
void failWiring(const char* what)
{
    std::cerr << what << std::endl;
    std::exit(1);
}

// An object with target objects, counting the selections handed to it.
class WiringTargetOwner : public PropertySource, public HasDependentSelection {
public:
    void getSelectionSettings(SelectionFilter&, SelectionFilter&, int&, int&) override {}
    void setDependentSelection(SelectionEventSource*) override { ++handed; }
    std::vector<std::string> getDependentNames() override { return {}; }
    int handed = 0;
};

} // namespace

// The whole program with its editing tools, whose registration the other
// tests of this executable do not run: each case runs in a process of its
// own.
class PropertyEditorWiringTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // The program started on the frame sample: the sample's figure, or
    // null when the program or the figure is missing.
    QXData::CharacterData* startOnFrameSample()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        startApp({ShippedSample::path().string()});
        if (!app->getMainFrame())
            return nullptr;
        World& world = *OrvActionDoc::getEngine()->getRuntimeEngine()->getWorld();
        return world.getScene().findCharacter(ShippedSample::kFigure);
    }

    // Two bodies of the sample's figure, for the cases that select them
    // together.
    struct SampleBodies {
        QXData::MetaBodyData* first = nullptr;
        QXData::MetaBodyData* second = nullptr;
    };

    // The program started on the frame sample with its two bodies, or
    // nothing when the program, the figure or a body is missing.
    std::optional<SampleBodies> startOnSampleBodies()
    {
        QXData::CharacterData* figure = startOnFrameSample();
        if (!figure)
            return std::nullopt;
        SampleBodies bodies{figure->findMetaBody(kFrameSampleBody), figure->findMetaBody(kFrameSampleOtherBody)};
        if (!bodies.first || !bodies.second)
            return std::nullopt;
        return bodies;
    }

    static Properties::PropertySelectionEngine* propertySelection()
    {
        return dynamic_cast<Properties::PropertySelectionEngine*>(
            OrvActionDoc::getEngine()->getPropertySelectionEngine());
    }

    Properties::PropertiesControl* propertiesGrid()
    {
        return dynamic_cast<Properties::PropertiesControl*>(frame().panes().getPropertiesDriver()->getGrid());
    }

    // The property editor as the user sees it: the selection's engine and
    // manager, their undo history and the grid with the rows it shows.
    struct ShownEditor {
        Properties::PropertySelectionEngine* selection = nullptr;
        const Properties::PropertyManager* program = nullptr;
        CommandHistory* history = nullptr;
        Properties::PropertiesControl* grid = nullptr;

        // The shown row under the label (of the merged rows when several
        // objects are selected), or null.
        Properties::PropertyRow* row(const std::string& label) const
        {
            return shownRow(selection->getProxy()->getShownRows(), label);
        }
    };

    // The editor, or nothing when a part of it is missing.
    std::optional<ShownEditor> shownEditor()
    {
        Properties::PropertySelectionEngine* selection = propertySelection();
        Properties::PropertiesControl* grid = propertiesGrid();
        if (!selection || !selection->getManager() || !selection->getManager()->getHistory() || !grid)
            return std::nullopt;
        return ShownEditor{selection, selection->getManager(), selection->getManager()->getHistory(), grid};
    }

    void startWiredProgram()
    {
        Properties::FolderQuestion* before = installedFolderQuestion();
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        startApp();
        auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(
            OrvActionDoc::getEngine()->getPropertySelectionEngine());
        if (!selection || !selection->getManager())
            failWiring("no property selection engine");
        Properties::JOZPropertiesControlDriver* driver = frame().panes().getPropertiesDriver();
        if (selection->getManager()->getControl() != driver || driver->getClient() != selection->getManager())
            failWiring("the selection's properties do not reach the driver");
        // The selection's next build fills the pane's grid.
        selection->getManager()->rebuild();
        if (driver->getNextItemId() == 0)
            failWiring("the grid shows no rows");
        // The category buttons' requests reach the engine's selection.
        WiringTargetOwner owner;
        Properties::EngineTargetSelection targets;
        targets.editTargets(owner);
        if (selection->getStack().getTarget() != &owner)
            failWiring("Select does not edit the owner's targets");
        targets.clearTargets(owner);
        if (owner.handed == 0)
            failWiring("Clear hands the owner no selection");
        OrvActionDoc::getEngine()->endSecondarySelection();
        if (!dynamic_cast<FolderDialogQuestion*>(installedFolderQuestion()))
            failWiring("path rows do not ask the folder browser");
        app.reset();
        if (installedFolderQuestion() != before)
            failWiring("the folder question outlives the program");
        std::exit(0);
    }
};

struct FollowCase {
    const char* what;
    std::vector<const char*> joints;
};

class ShownValuesFollowTest : public PropertyEditorWiringTest, public ::testing::WithParamInterface<FollowCase> {};

// Joints of the sample's figure shown in the property editor, one alone or
// several merged: the "Current Twist" row follows the frame shown at the
// next update tick after the frame commands.
TEST_P(ShownValuesFollowTest, TheShownValuesFollowTheFrameAtTheNextUpdateTick)
{
    const FollowCase& c = GetParam();
    EXPECT_EXIT(runInOwnProcessAndExit([this, &c] {
                    QXData::CharacterData* figure = startOnFrameSample();
                    ASSERT_NE(nullptr, figure);
                    OrvSEngine& engine = *OrvActionDoc::getEngine();
                    std::vector<PropertySource*> joints;
                    for (const char* name : c.joints) {
                        joints.push_back(figure->findRelationship(name));
                        ASSERT_NE(nullptr, joints.back()) << name;
                    }
                    engine.getCurrentMode()->simulateTicks(kRecordedTicks);
                    const auto route = [&](int id) { EXPECT_TRUE(frame().getCommandRouter().execute(id)) << id; };
                    route(CommandIds::kGoToStartFrame);

                    engine.selectObjects(joints, EditingSelection::Change::Replace);
                    auto* selection = propertySelection();
                    ASSERT_NE(nullptr, selection);
                    const Properties::PropertyManager& program = *selection->getManager();
                    // A merged tree's rows are the proxy's; the manager then shows none.
                    std::list<Properties::PropertyRow>& rows = joints.size() > 1
                                                                   ? selection->getProxy()->getShownRows()
                                                                   : selection->getManager()->getRows();
                    Properties::PropertyRow* twistRow = nullptr;
                    for (Properties::PropertyRow& row : rows)
                        if (row.definition && row.definition->getName() == kCurrentTwistName)
                            twistRow = &row;
                    ASSERT_NE(nullptr, twistRow) << c.what << ": no Current Twist row";
                    Properties::PropertyGrid* grid = frame().panes().getPropertiesDriver()->getGrid();
                    ASSERT_NE(nullptr, grid);
                    const auto shown = [&] { return grid->getValueText(twistRow->handle); };
                    const auto current = [&] {
                        return Properties::PropertyManager::valueText(twistRow->valueHandle);
                    };
                    // Joints that disagree show no twist rather than the first one's.
                    const auto expected = [&] {
                        const std::vector<std::string> texts = ownTexts(program, joints, twistRow->getDisplayLabel());
                        EXPECT_EQ(joints.size(), texts.size()) << c.what;
                        return allEqual(texts) ? current() : std::string();
                    };
                    EXPECT_EQ(expected(), shown()) << c.what;

                    const struct {
                        const char* what;
                        int command;
                    } steps[] = {
                        {"the end frame", CommandIds::kGoToEndFrame},
                        {"the start frame", CommandIds::kGoToStartFrame},
                    };
                    for (const auto& step : steps) {
                        const std::string before = current();
                        route(step.command);
                        ASSERT_NE(before, current()) << step.what << ": the shoulder does not turn";
                        frame().OnTimer(MainFrame::kUpdateTimerId);
                        EXPECT_EQ(expected(), shown()) << c.what << ", " << step.what << " shows its twist";
                    }
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

INSTANTIATE_TEST_SUITE_P(Cases, ShownValuesFollowTest,
                         ::testing::Values(FollowCase{"one joint", {kFrameSampleJoint}},
                                           FollowCase{"two joints merged", {kFrameSampleJoint, kFrameSampleOtherJoint}}));

// A body of the sample's figure: after a run its "Position" and
// "Orientation" rows show where the frame on screen has it, not where the
// simulation left it, at the next update tick after the frame commands.
TEST_F(PropertyEditorWiringTest, ABodysPlacementFollowsTheFrameShownAfterARun)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    QXData::CharacterData* figure = startOnFrameSample();
                    ASSERT_NE(nullptr, figure);
                    OrvSEngine& engine = *OrvActionDoc::getEngine();
                    QXData::MetaBodyData* body = figure->findMetaBody(kFrameSampleBody);
                    ASSERT_NE(nullptr, body);
                    engine.getCurrentMode()->simulateTicks(kRecordedTicks);
                    const auto route = [&](int id) { EXPECT_TRUE(frame().getCommandRouter().execute(id)) << id; };
                    engine.selectSingle(body);
                    auto* selection = propertySelection();
                    ASSERT_NE(nullptr, selection);
                    Properties::PropertyGrid* grid = frame().panes().getPropertiesDriver()->getGrid();
                    ASSERT_NE(nullptr, grid);
                    for (const char* name : {"Position", "Orientation"}) {
                        SCOPED_TRACE(name);
                        Properties::PropertyRow* placed = nullptr;
                        for (Properties::PropertyRow& row : selection->getManager()->getRows())
                            if (row.definition && row.definition->getName() == name)
                                placed = &row;
                        ASSERT_NE(nullptr, placed);
                        const auto shown = [&] { return grid->getValueText(placed->handle); };
                        const auto current = [&] {
                            return Properties::PropertyManager::valueText(placed->valueHandle);
                        };
                        route(CommandIds::kGoToEndFrame);
                        frame().OnTimer(MainFrame::kUpdateTimerId);
                        const std::string atEnd = shown();
                        route(CommandIds::kGoToStartFrame);
                        ASSERT_NE(atEnd, current()) << "the body keeps the place the simulation left it in";
                        frame().OnTimer(MainFrame::kUpdateTimerId);
                        EXPECT_EQ(current(), shown());
                        route(CommandIds::kGoToEndFrame);
                        frame().OnTimer(MainFrame::kUpdateTimerId);
                        EXPECT_EQ(atEnd, shown());
                    }
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

// Two bodies of the sample's figure selected together: the grid shows a
// blank where they differ and their value where they agree, and a value
// entered into a blank row reaches both bodies in one step.
TEST_F(PropertyEditorWiringTest, TwoBodiesShowBlanksWhereTheyDifferAndTakeAnEnteredValueTogether)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    const std::optional<SampleBodies> sample = startOnSampleBodies();
                    ASSERT_TRUE(sample);
                    OrvSEngine& engine = *OrvActionDoc::getEngine();
                    QXData::MetaBodyData* first = sample->first;
                    QXData::MetaBodyData* second = sample->second;
                    // The damping is the simulated body's.
                    engine.getCurrentMode()->simulateTicks(kRecordedTicks);
                    first->setAngularVelocityDamping(kFirstBodyDamping);
                    const std::vector<PropertySource*> bodies{first, second};
                    engine.selectObjects(bodies, EditingSelection::Change::Replace);
                    const std::optional<ShownEditor> editor = shownEditor();
                    ASSERT_TRUE(editor);

                    // An edit box, a read-only text and number boxes.
                    const struct {
                        const char* label;
                        bool agreed;
                    } cases[] = {{"Name", false},
                                 {"Position", false},
                                 {"Angular Damping", false},
                                 {"Linear Damping", true}};
                    for (const auto& c : cases) {
                        Properties::PropertyRow* row = editor->row(c.label);
                        ASSERT_NE(nullptr, row) << c.label;
                        const std::vector<std::string> texts = ownTexts(*editor->program, bodies, c.label);
                        ASSERT_EQ(bodies.size(), texts.size()) << c.label;
                        EXPECT_EQ(c.agreed, allEqual(texts)) << c.label;
                        EXPECT_EQ(!c.agreed, row->mixed) << c.label;
                        EXPECT_EQ(c.agreed ? texts.front() : std::string(), editor->grid->getValueText(row->handle))
                            << c.label;
                    }

                    // Typed into the blank damping, the value shows as typed
                    // and is handed to both bodies in one step.
                    const std::vector<std::string> before = ownTexts(*editor->program, bodies, kDampingLabel);
                    Properties::PropertyRow* damping = editor->row(kDampingLabel);
                    ASSERT_NE(nullptr, damping);
                    editor->grid->setValueText(damping->handle, kEnteredDamping);
                    EXPECT_EQ(kEnteredDamping, editor->grid->getValueText(damping->handle));
                    const int steps = editor->history->getNumUndo();
                    editor->grid->send(GridMessages::get().propertyChanged,
                                       platform::ui::MessageWord::number(editor->grid->getItemId(damping->handle)),
                                       platform::ui::MessageWord::number(0));
                    EXPECT_EQ((std::vector<std::string>{kEnteredDamping, kEnteredDamping}),
                              ownTexts(*editor->program, bodies, kDampingLabel));
                    EXPECT_EQ(steps + 1, editor->history->getNumUndo());
                    damping = editor->row(kDampingLabel);
                    ASSERT_NE(nullptr, damping);
                    EXPECT_FALSE(damping->mixed);
                    EXPECT_EQ(kEnteredDamping, editor->grid->getValueText(damping->handle));
                    editor->history->undo();
                    EXPECT_EQ(before, ownTexts(*editor->program, bodies, kDampingLabel));
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

// Objects selected together that disagree on a check box show it partly
// checked, and on a list show no choice, rather than the first object's
// state; what the user then ticks or chooses, even the choice the first
// object holds, reaches every object in one step.
TEST_F(PropertyEditorWiringTest, ObjectsThatDisagreeShowAPartlyCheckedBoxOrNoChoiceAndTakeWhatIsChosen)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    const std::optional<SampleBodies> sample = startOnSampleBodies();
                    ASSERT_TRUE(sample);
                    OrvSEngine& engine = *OrvActionDoc::getEngine();
                    QXData::MetaBodyData* firstBody = sample->first;
                    QXData::MetaBodyData* secondBody = sample->second;
                    auto* tools = dynamic_cast<ToolEngine*>(engine.getRuntimeEngine()->getToolEngine());
                    ASSERT_NE(nullptr, tools);
                    std::vector<PropertySource*> cameras;
                    for (int i = 0; i < 2; ++i) {
                        auto camera = std::make_unique<QXData::CameraData>();
                        cameras.push_back(camera.get());
                        tools->addCameraToScene(std::move(camera));
                    }
                    auto* firstCamera = static_cast<QXData::CameraData*>(cameras.front());
                    const std::optional<ShownEditor> editor = shownEditor();
                    ASSERT_TRUE(editor);

                    const struct {
                        const char* label;
                        std::vector<PropertySource*> objects;
                        std::function<void()> disagree;
                        // What the user ticks or chooses, by the name the
                        // list shows, and what the objects then hold.
                        const char* chosen;
                        const char* held;
                    } cases[] = {
                        // A click on a partly checked box checks it.
                        {"Visible", {firstBody, secondBody}, [&] { firstBody->setVisibility(false); }, "True",
                         "true"},
                        // Either camera's own choice, one of which the list
                        // showed before, reaches both.
                        {"Film Gate Display", cameras,
                         [&] { firstCamera->setFilmGateDrawMode(QXData::CameraData::LINE); }, "Line", "line"},
                        {"Film Gate Display", cameras,
                         [&] { firstCamera->setFilmGateDrawMode(QXData::CameraData::LINE); }, "None", "none"},
                    };
                    for (const auto& c : cases) {
                        c.disagree();
                        engine.selectObjects(c.objects, EditingSelection::Change::Replace);
                        Properties::PropertyRow* row = editor->row(c.label);
                        ASSERT_NE(nullptr, row) << c.label;
                        const std::vector<std::string> before = ownTexts(*editor->program, c.objects, c.label);
                        ASSERT_EQ(c.objects.size(), before.size()) << c.label;
                        ASSERT_FALSE(allEqual(before)) << c.label;
                        EXPECT_TRUE(row->mixed) << c.label;
                        EXPECT_EQ("", editor->grid->getValueText(row->handle)) << c.label;

                        // As the row's editor does: the value set, then told.
                        const int steps = editor->history->getNumUndo();
                        enterGridValue(*editor->grid, *row, c.chosen);
                        const std::vector<std::string> after = ownTexts(*editor->program, c.objects, c.label);
                        EXPECT_EQ(std::vector<std::string>(c.objects.size(), c.held), after) << c.label;
                        EXPECT_EQ(steps + 1, editor->history->getNumUndo()) << c.label;
                        row = editor->row(c.label);
                        ASSERT_NE(nullptr, row) << c.label;
                        EXPECT_FALSE(row->mixed) << c.label;
                        EXPECT_EQ(c.chosen, editor->grid->getValueText(row->handle)) << c.label;
                        editor->history->undo();
                        EXPECT_EQ(before, ownTexts(*editor->program, c.objects, c.label)) << c.label;
                    }
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

// A body picked in the view: its mass shows as its stored mass and takes no
// typing, which would reach only a simulated body and vanish from the grid;
// the body's mass shape shows its density, and a density entered there is
// the body's stored mass: the grid shows the new mass at once, a saved body
// keeps it and the next simulation uses it.
TEST_F(PropertyEditorWiringTest, ABodysMassIsSetThroughItsMassShapesDensityAndSticks)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    QXData::CharacterData* figure = startOnFrameSample();
                    ASSERT_NE(nullptr, figure);
                    OrvSEngine& engine = *OrvActionDoc::getEngine();
                    QXData::MetaBodyData* body = figure->findMetaBody(kFrameSampleOtherBody);
                    ASSERT_NE(nullptr, body);
                    QXData::InertialBodyData* shape = body->getInertialBody();
                    ASSERT_NE(nullptr, shape);
                    ASSERT_NE(kEnteredDensity, shape->getDensity());
                    // Picked in the view, as a person picks it.
                    auto* tools = dynamic_cast<ToolEngine*>(engine.getRuntimeEngine()->getToolEngine());
                    ASSERT_NE(nullptr, tools);
                    tools->changeSelection({PickHit{body}}, platform::ui::MouseKeyFlags::kLeft);
                    auto* selection = propertySelection();
                    ASSERT_NE(nullptr, selection);
                    Properties::PropertyManager& program = *selection->getManager();
                    auto* grid = propertiesGrid();
                    ASSERT_NE(nullptr, grid);
                    const auto rowOf = [&](const std::string& label) { return shownRow(program.getRows(), label); };
                    const auto massText = [&] {
                        ExprParser::ValuePtr mass;
                        mass.setReal(body->getMass());
                        return Properties::PropertyManager::valueText(mass);
                    };

                    Properties::PropertyRow* mass = rowOf(kMassLabel);
                    ASSERT_NE(nullptr, mass);
                    ASSERT_NE(nullptr, mass->definition);
                    EXPECT_TRUE(mass->definition->isReadOnlyKind());
                    EXPECT_EQ(massText(), grid->getValueText(mass->handle));

                    Properties::PropertyRow* density = rowOf(kDensityLabel);
                    ASSERT_NE(nullptr, density);
                    enterGridValue(*grid, *density, kEnteredDensityText);
                    EXPECT_EQ(kEnteredDensity, shape->getDensity());
                    const float enteredMass = body->getMass();
                    EXPECT_NEAR(shape->getStoredMass(), enteredMass, 1e-6f);
                    mass = rowOf(kMassLabel);
                    density = rowOf(kDensityLabel);
                    ASSERT_NE(nullptr, mass);
                    ASSERT_NE(nullptr, density);
                    EXPECT_EQ(massText(), grid->getValueText(mass->handle));
                    EXPECT_EQ(kEnteredDensityText, grid->getValueText(density->handle));

                    // A body written out and read back has the entered mass.
                    AdvXMLParser::Document document("Scene");
                    AdvXMLParser::Element& saved = body->saveToXMLElement(document.getRootElement());
                    QXData::MetaBodyData reread;
                    reread.loadFromXMLElement(saved);
                    EXPECT_NEAR(enteredMass, reread.getMass(), 1e-6f);

                    // The simulation's body has it.
                    engine.getCurrentMode()->simulateTicks(kRecordedTicks);
                    ASSERT_NE(nullptr, shape->getRuntimeBody());
                    EXPECT_NEAR(enteredMass, shape->getMass(), enteredMass * 1e-5f);
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

// A force event made by its Create command and aimed off its default
// direction (where two of its Euler angles turn about one axis), shown by
// the program's schema: each row of its arrow typed into the row's editor
// changes what the row means and nothing the person did not touch, and Undo
// gives every row of the arrow back.
TEST_F(PropertyEditorWiringTest, AForceArrowsRowChangesOnlyWhatItMeansAndUndoGivesEveryRowBack)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    ASSERT_NE(nullptr, startOnFrameSample());
                    OrvSEngine& engine = *OrvActionDoc::getEngine();
                    ASSERT_TRUE(frame().getCommandRouter().execute(CommandIds::kCreateForceEvent));
                    PropertySource* force = nullptr;
                    for (const auto& event : engine.getRuntimeEngine()->getWorld()->getScene().getEvents())
                        if (event->getEventType() == QXData::TriggeredEventInterface::FORCE)
                            force = dynamic_cast<PropertySource*>(event.get());
                    ASSERT_NE(nullptr, force) << "no force event was made";
                    const std::optional<ShownEditor> editor = shownEditor();
                    ASSERT_TRUE(editor);
                    CommandHistory& history = *editor->history;
                    Properties::TestControl control;
                    BaseEventDispatcher notifier;
                    Properties::PropertyManager manager(editor->program->getSchema(), &history);
                    manager.setControl(&control);
                    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{force}, false);
                    const char* const arrowRows[] = {"Tx", "Ty", "Tz", "Rx", "Ry", "Rz", "Theta", "Phi", "Magnitude"};
                    const auto enter = [&](const char* label, const char* text) {
                        Properties::PropertyRow* row = shownRow(manager.getRows(), label);
                        ASSERT_NE(nullptr, row) << label;
                        Properties::ValidatingValue typed(&manager, row, 0);
                        typed.setText(text);
                        typed.commit();
                    };
                    const auto shown = [&] {
                        manager.refreshValues();
                        std::map<std::string, double> values;
                        for (const char* label : arrowRows) {
                            Properties::PropertyRow* row = shownRow(manager.getRows(), label);
                            EXPECT_NE(nullptr, row) << label;
                            values[label] = row ? std::stod(Properties::PropertyManager::valueText(row->value)) : 0.0;
                        }
                        return values;
                    };
                    enter("Theta", "60");
                    enter("Phi", "30");

                    struct Case {
                        const char* row;
                        const char* typed;
                        std::vector<const char*> kept;
                    };
                    const std::vector<const char*> place = {"Tx", "Ty", "Tz"};
                    const Case cases[] = {
                        {"Rx", "20", {"Magnitude"}},
                        {"Ry", "-35", {"Magnitude"}},
                        {"Rz", "75", {"Magnitude"}},
                        {"Theta", "120", {"Magnitude", "Phi"}},
                        {"Phi", "-100", {"Magnitude", "Theta"}},
                        {"Magnitude", "5", {"Rx", "Ry", "Rz", "Theta", "Phi"}},
                    };
                    for (const Case& c : cases) {
                        SCOPED_TRACE(c.row);
                        const std::map<std::string, double> before = shown();
                        const int steps = history.getNumUndo();
                        enter(c.row, c.typed);
                        std::map<std::string, double> after = shown();
                        EXPECT_NEAR(std::stod(c.typed), after[c.row], 1e-3);
                        std::vector<const char*> kept = c.kept;
                        kept.insert(kept.end(), place.begin(), place.end());
                        for (const char* label : kept)
                            EXPECT_NEAR(before.at(label), after[label], 1e-3) << label << " changed";
                        ASSERT_EQ(steps + 1, history.getNumUndo()) << "one step";
                        history.undo();
                        after = shown();
                        for (const char* label : arrowRows)
                            EXPECT_NEAR(before.at(label), after[label], 1e-3) << label << " after Undo";
                    }
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

// A value entered in the grid is a change of the scene that the program asks
// about before New drops it; picking a body is none, and neither is undoing
// the pick.
TEST_F(PropertyEditorWiringTest, AValueEnteredInTheGridIsAChangeThatNewAsksAboutAndAPickIsNone)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    QXData::CharacterData* figure = startOnFrameSample();
                    ASSERT_NE(nullptr, figure);
                    OrvSEngine& engine = *OrvActionDoc::getEngine();
                    QXData::MetaBodyData* body = figure->findMetaBody(kFrameSampleOtherBody);
                    ASSERT_NE(nullptr, body);
                    ASSERT_FALSE(document().isProjectModified()) << "the scene just opened";
                    auto* tools = dynamic_cast<ToolEngine*>(engine.getRuntimeEngine()->getToolEngine());
                    ASSERT_NE(nullptr, tools);
                    tools->changeSelection({PickHit{body}}, platform::ui::MouseKeyFlags::kLeft);
                    const std::optional<ShownEditor> editor = shownEditor();
                    ASSERT_TRUE(editor);
                    ASSERT_GT(editor->history->getNumUndo(), 0) << "the pick is a step of the history";
                    EXPECT_FALSE(document().isProjectModified()) << "a pick changes nothing of the scene";
                    editor->history->undo();
                    EXPECT_FALSE(document().isProjectModified()) << "nor does taking it back";
                    editor->history->redo();

                    Properties::PropertyRow* density = shownRow(editor->selection->getManager()->getRows(), kDensityLabel);
                    ASSERT_NE(nullptr, density);
                    enterGridValue(*editor->grid, *density, kEnteredDensityText);
                    EXPECT_TRUE(document().isProjectModified()) << "the entered density is a change";

                    // New asks first; Cancel keeps the scene and its change.
                    const std::filesystem::path opened = document().getPathName();
                    questions.clear();
                    answers.push_back(platform::ui::MessageAnswer::Cancel);
                    app->onFileNew();
                    EXPECT_EQ((std::vector<std::string>{OrvActionApp::kSaveChangesQuestion}), questions);
                    EXPECT_EQ(opened, document().getPathName());
                    EXPECT_EQ(kEnteredDensity, body->getInertialBody()->getDensity());
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

// With nothing selected the property editor shows the physics debug lines'
// switches beside the simulation's own rows; ticking Enabled there switches
// the adapter's lines on as one undo step, and the next simulation steps
// draw them.
TEST_F(PropertyEditorWiringTest, NothingSelectedShowsThePhysicsDebugSwitchesAndEnabledDrawsTheLines)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    ASSERT_NE(nullptr, startOnFrameSample());
                    OrvSEngine& engine = *OrvActionDoc::getEngine();
                    MainPhysicsAdapter& adapter = engine.getRuntimeEngine()->getPhysicsAdapter();
                    engine.deselectAll();
                    const std::optional<ShownEditor> editor = shownEditor();
                    ASSERT_TRUE(editor);
                    std::list<Properties::PropertyRow>& rows = editor->selection->getManager()->getRows();
                    const auto switchRow = [&](const std::string& label) -> Properties::PropertyRow* {
                        for (Properties::PropertyRow& row : rows)
                            if (row.getDisplayLabel() == label && row.handle && row.parent &&
                                row.parent->getDisplayLabel() == kDebugLinesLabel)
                                return &row;
                        return nullptr;
                    };
                    for (const char* label : kDebugSwitchLabels) {
                        Properties::PropertyRow* row = switchRow(label);
                        ASSERT_NE(nullptr, row) << label << " is not shown under " << kDebugLinesLabel;
                        EXPECT_EQ(label == std::string("Enabled") ? "False" : "True",
                                  editor->grid->getValueText(row->handle))
                            << label;
                    }

                    Properties::PropertyRow* enabled = switchRow("Enabled");
                    const int steps = editor->history->getNumUndo();
                    enterGridValue(*editor->grid, *enabled, "True");
                    EXPECT_TRUE(adapter.isDebugDrawEnabled());
                    EXPECT_EQ(steps + 1, editor->history->getNumUndo());
                    editor->history->undo();
                    EXPECT_FALSE(adapter.isDebugDrawEnabled()) << "Undo switches the lines off again";
                    editor->history->redo();
                    ASSERT_TRUE(adapter.isDebugDrawEnabled()) << "Redo switches them on";

                    engine.getCurrentMode()->simulateTicks(kRecordedTicks);
                    EXPECT_FALSE(adapter.getDebugLines().empty()) << "the simulation steps take no lines";
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

// With nothing selected the grid shows the simulation and the engine
// settings. A value the scene's reader refuses, typed into their rows, is
// refused as the grid refuses a value: the reason on the console, the
// setting and the row keeping the old value; what the reader takes is
// taken.
TEST_F(PropertyEditorWiringTest, ValuesTheScenesReaderRefusesAreRefusedInTheGridWithTheReason)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    ASSERT_NE(nullptr, startOnFrameSample());
                    OrvSEngine& engine = *OrvActionDoc::getEngine();
                    engine.deselectAll();
                    const std::optional<ShownEditor> editor = shownEditor();
                    ASSERT_TRUE(editor);
                    QXData::EngineData& settings = engine.getRuntimeEngine()->getWorld()->getScene().getEngine();
                    const struct {
                        const char* label;
                        const char* typed;
                        // Null: the value is taken.
                        const char* refusal;
                        std::function<std::string()> held;
                    } cases[] = {
                        // The settings' own bounds, which the rows' ranges hold too.
                        {kStepsToRunLabel, "-1", "Steps To Run cannot be \"-1\": it must be a whole number from 0 to 2147483647",
                         [&] { return std::to_string(settings.m_numTicksToRun); }},
                        {kStepsToRunLabel, "-10000",
                         "Steps To Run cannot be \"-10000\": it must be a whole number from 0 to 2147483647",
                         [&] { return std::to_string(settings.m_numTicksToRun); }},
                        // Text that is no whole number of the row's type is the grid's to refuse.
                        {kStepsToRunLabel, "abc", "Steps To Run cannot be \"abc\": it must be one whole number",
                         [&] { return std::to_string(settings.m_numTicksToRun); }},
                        {kStepsToRunLabel, "99999999999999",
                         "Steps To Run cannot be \"99999999999999\": it must be a whole number from 0 to 2147483647",
                         [&] { return std::to_string(settings.m_numTicksToRun); }},
                        {kStepsToRunLabel, "0", nullptr, [&] { return std::to_string(settings.m_numTicksToRun); }},
                        {kUnitLengthLabel, "nan", "Unit Length cannot be \"nan\": it must be a finite number",
                         [&] { return readableNumber(settings.getUnitLength()); }},
                        {kUnitLengthLabel, "-inf", "Unit Length cannot be \"-inf\": it must be a finite number",
                         [&] { return readableNumber(settings.getUnitLength()); }},
                        {kUnitLengthLabel, "-1",
                         "Unit Length cannot be \"-1\": it must be a number above 0 and at most 3.40282e+38",
                         [&] { return readableNumber(settings.getUnitLength()); }},
                        // Too large for the single precision it is kept in.
                        {kUnitMassLabel, "1e39",
                         "Unit Mass cannot be \"1e39\": it must be a number above 0 and at most 3.40282e+38",
                         [&] { return readableNumber(settings.getUnitMass()); }},
                        {kUnitMassLabel, "2.5", nullptr, [&] { return readableNumber(settings.getUnitMass()); }},
                    };
                    for (const auto& c : cases) {
                        SCOPED_TRACE(std::string(c.label) + " " + c.typed);
                        Properties::PropertyRow* row = shownRow(editor->selection->getManager()->getRows(), c.label);
                        ASSERT_NE(nullptr, row);
                        const std::string shownBefore = editor->grid->getValueText(row->handle);
                        const std::string heldBefore = c.held();
                        const std::string console = consoleDuring([&] {
                            enterGridValue(*editor->grid, *row, c.typed);
                        });
                        row = shownRow(editor->selection->getManager()->getRows(), c.label);
                        ASSERT_NE(nullptr, row);
                        if (c.refusal) {
                            EXPECT_NE(std::string::npos, console.find(std::string(c.refusal) + "\n")) << console;
                            EXPECT_EQ(heldBefore, c.held());
                            EXPECT_EQ(shownBefore, editor->grid->getValueText(row->handle));
                        } else {
                            EXPECT_EQ("", console);
                            EXPECT_NE(heldBefore, c.held());
                            EXPECT_EQ(c.typed, c.held());
                        }
                    }
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

// The settings and a body's size edited through every way the program
// has to them (the grid's rows, a size's script name through the change
// command, the resize tool with its undo and redo), each first given a
// value the scene's reader refuses: the scene saves, and opens again with
// what was taken.
TEST_F(PropertyEditorWiringTest, ASceneEditedThroughEveryWayToItsSettingsAndSizesSavesAndOpensAgain)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    QXData::CharacterData* figure = startOnFrameSample();
                    ASSERT_NE(nullptr, figure);
                    OrvSEngine& engine = *OrvActionDoc::getEngine();
                    engine.deselectAll();
                    const std::optional<ShownEditor> editor = shownEditor();
                    ASSERT_TRUE(editor);
                    const auto typeInto = [&](const char* label, const char* typed) {
                        Properties::PropertyRow* row = shownRow(editor->selection->getManager()->getRows(), label);
                        ASSERT_NE(nullptr, row) << label;
                        enterGridValue(*editor->grid, *row, typed);
                    };
                    const std::string gridConsole = consoleDuring([&] {
                        for (const auto& [label, refused, taken] :
                             {std::tuple{kStepsToRunLabel, "-1", "4321"}, std::tuple{kUnitLengthLabel, "nan", "0.5"},
                              std::tuple{kUnitMassLabel, "inf", "2.5"}}) {
                            typeInto(label, refused);
                            typeInto(label, taken);
                        }
                    });
                    EXPECT_NE(std::string::npos, gridConsole.find("Unit Mass cannot be \"inf\"")) << gridConsole;

                    // A size through its script name, as a script or an
                    // expression sets it: the change command of the grid.
                    QXData::MetaBodyData* torso = figure->findMetaBody(kFrameSampleOtherBody);
                    ASSERT_NE(nullptr, torso);
                    ASSERT_NE(nullptr, torso->getInertialBody());
                    Geometry& shape = torso->getInertialBody()->getGeometry();
                    ASSERT_EQ(Geometry::Cuboid, shape.getKind());
                    const ExprParser::ValuePtr width = shape.getSymbol("width");
                    ASSERT_NE(nullptr, width.getType());
                    CommandHistory& history = engine.getCommandHistory();
                    const std::string sizeConsole = consoleDuring([&] {
                        for (float value : {-0.34f, 0.5f})
                            history.submit(std::make_unique<Commands::ChangePropertyCommand>(
                                width, nullptr, 0, width, ExprParser::ValuePtr(value)));
                    });
                    EXPECT_EQ("The width of the Cuboid cannot be -0.34, below 0: the size of a Cuboid cannot be "
                              "negative\n",
                              sizeConsole);
                    const float height = shape.getParam1();
                    const float length = shape.getParam2();

                    // The resize tool: a drag whose factor is no number (a
                    // measure along a view that grazes the handle), then
                    // one that doubles the length; undone and done again.
                    auto* tools = dynamic_cast<ToolEngine*>(engine.getRuntimeEngine()->getToolEngine());
                    ASSERT_NE(nullptr, tools);
                    tools->changeSelection({PickHit{torso}}, platform::ui::MouseKeyFlags::kLeft);
                    tools->beginResize();
                    tools->scaleSelection(QX::Vector3(std::numeric_limits<float>::infinity(), 1.0f, 1.0f), QX::Vector3(),
                                          platform::ui::MouseKeyFlags::kLeft);
                    EXPECT_EQ(0.5f, shape.getParam0()) << "a drag by no number changed the width";
                    tools->scaleSelection(QX::Vector3(1.0f, 1.0f, 2.0f), QX::Vector3(),
                                          platform::ui::MouseKeyFlags::kLeft);
                    tools->endResize();
                    EXPECT_FLOAT_EQ(2.0f * length, shape.getParam2());
                    history.undo();
                    EXPECT_FLOAT_EQ(length, shape.getParam2());
                    history.redo();
                    EXPECT_FLOAT_EQ(2.0f * length, shape.getParam2());

                    const fs::path saved = dir.path() / "edited.kps";
                    ASSERT_TRUE(document().onSaveDocument(saved)) << (questions.empty() ? "" : questions.back());
                    ASSERT_TRUE(document().onOpenDocument(saved)) << (questions.empty() ? "" : questions.back());
                    EXPECT_TRUE(questions.empty()) << questions.front();

                    World& world = *engine.getRuntimeEngine()->getWorld();
                    const QXData::EngineData& settings = world.getScene().getEngine();
                    EXPECT_EQ(4321, settings.m_numTicksToRun);
                    EXPECT_EQ(0.5f, settings.getUnitLength());
                    EXPECT_EQ(2.5f, settings.getUnitMass());
                    QXData::CharacterData* reopened = world.getScene().findCharacter(ShippedSample::kFigure);
                    ASSERT_NE(nullptr, reopened);
                    QXData::MetaBodyData* reread = reopened->findMetaBody(kFrameSampleOtherBody);
                    ASSERT_NE(nullptr, reread);
                    ASSERT_NE(nullptr, reread->getInertialBody());
                    const Geometry& readShape = reread->getInertialBody()->getGeometry();
                    EXPECT_EQ(0.5f, readShape.getParam0());
                    EXPECT_EQ(height, readShape.getParam1());
                    EXPECT_FLOAT_EQ(2.0f * length, readShape.getParam2());
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

// Whatever way a size the reader refuses got into a scene, its save is
// refused with the reason, and the file keeps what it held.
TEST_F(PropertyEditorWiringTest, ASaveOfASizeTheReaderRefusesFailsAndKeepsTheFile)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] {
                    QXData::CharacterData* figure = startOnFrameSample();
                    ASSERT_NE(nullptr, figure);
                    const fs::path saved = dir.path() / "kept.kps";
                    ASSERT_TRUE(document().onSaveDocument(saved));
                    const std::string before = TempDir::readFile(saved.string());
                    QXData::MetaBodyData* torso = figure->findMetaBody(kFrameSampleOtherBody);
                    ASSERT_NE(nullptr, torso);
                    ASSERT_NE(nullptr, torso->getInertialBody());
                    *torso->getInertialBody()->getGeometry().getParamPtr(1) = std::numeric_limits<float>::quiet_NaN();
                    EXPECT_FALSE(document().onSaveDocument(saved));
                    ASSERT_FALSE(questions.empty());
                    EXPECT_EQ(std::string(OrvActionDoc::kSaveFailurePrefix) +
                                  "The attribute param1 of <Geometry type=\"Cuboid\"> cannot be written as nan, not a "
                                  "finite number",
                              questions.back());
                    EXPECT_EQ(before, TempDir::readFile(saved.string()));
                    ASSERT_TRUE(document().onOpenDocument(saved)) << questions.back();
                }),
                ::testing::ExitedWithCode(0), "the program passed");
}

TEST_F(PropertyEditorWiringTest, TheSelectionsPropertiesReachTheGridAndPathRowsAskTheFolderBrowser)
{
    EXPECT_EXIT(startWiredProgram(), ::testing::ExitedWithCode(0), "");
}

} // namespace appshelltest
