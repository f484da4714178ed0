/*
 * Checks how the modes answer questions about the selection and how they create events for it. The
 * fixture replaces the tool engine and the property selection with recording ones, so a test
 * writes the selected characters or views straight into tools() and asks the current mode. Where
 * order matters, the first selected character decides the queries, while event creation takes the
 * first one that accepts the kind. Tests of calls that should lead to edit mode start in
 * simulation mode, so that the switch can be seen.
 */
#include "runtime/modes/tests/ModeTestSupport.h"

#include "events/TriggeredEventData.h"
#include "runtime/PropertySelectionEngineInterface.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/modes/DefaultImplementation.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/model/document/World.h"

#include <string>
#include <vector>

using modetest::LoadedEngineTest;
using runtimetest::TestToolEngine;
using D = OrvSModes::DefaultImplementation;
using E = QXData::TriggeredEventInterface;
using M = OrvSModeManager;

namespace {

// The property selection, keeping the objects of the last change asked for.
class LastChangeSelection : public PropertySelectionEngineInterface {
public:
    bool isAnythingSelected() override { return !shown.empty(); }
    bool isPrimarySelectionFlagSet() override { return false; }
    void clearSelection() override { shown.clear(); }
    void resetDisplay() override {}
    // Only notes the request. The shown set stays as it was, so isAnythingSelected does not turn
    // true through this call.
    void changeSelection(const std::vector<PropertySource*>& objects, EditingSelection::Change change, BaseEventDispatcher*) override
    {
        lastObjects = objects;
        lastChange = change;
    }
    const UnsortedSet<PropertySource*>& getShownObjects() override { return shown; }
    void addPropertySelectionListener(PropertySelectionListener*) override {}
    void removePropertySelectionListener(PropertySelectionListener*) override {}

    std::vector<PropertySource*> lastObjects;
    // Starts as Add, so a test that finds Replace knows that a change was really asked for.
    EditingSelection::Change lastChange = EditingSelection::Change::Add;
    UnsortedSet<PropertySource*> shown;
};

// Has the runtime make a LastChangeSelection for as long as this object lives, and keeps a pointer
// to the one made last.
class PropertySelectionScope {
protected:
    PropertySelectionScope()
    {
        // The creator holds this object's address, so it must not outlive the object. The
        // destructor takes it out again, and copying is ruled out below.
        RuntimeCreators::setPropertySelectionEngineCreator([this](ToolEngineInterface&, XMLSchema&, CommandHistory&) {
            auto made = std::make_unique<LastChangeSelection>();
            // Only observed from here: ownership goes to the caller with the returned pointer.
            propertySelection = made.get();
            return made;
        });
    }
    ~PropertySelectionScope() { RuntimeCreators::setPropertySelectionEngineCreator(nullptr); }
    PropertySelectionScope(const PropertySelectionScope&) = delete;
    PropertySelectionScope& operator=(const PropertySelectionScope&) = delete;

    // Null until the creator has run, and usable only while the engine that owns the object
    // exists.
    LastChangeSelection* propertySelection = nullptr;
};

// The order of the bases matters. They are built as listed and destroyed in reverse, so both
// scopes are in place before LoadedEngineTest begins and are still there while it is taken down.
class ModeQueriesTest : public modetest::RecordingToolEngineScope,
                        public PropertySelectionScope,
                        public LoadedEngineTest {
protected:
    // The cast is unchecked and relies on the runtime having been given a TestToolEngine.
    TestToolEngine& tools() { return static_cast<TestToolEngine&>(*runtime().getToolEngine()); }
    QXData::SceneData& scene() { return runtime().getWorld()->getScene(); }
    // at() throws if the loaded scene has no character named "Ball", so a wrong scene shows up at
    // once.
    QXData::CharacterData& ball() { return *scene().getCharacters().at("Ball"); }
};

TEST_F(ModeQueriesTest, SelectingAnObjectSelectsItAloneInTheEditMode)
{
    manager().setMode(M::SIMULATION_MODE);
    // Makes sure that the creator ran, since the pointer is used below.
    ASSERT_NE(nullptr, propertySelection);
    current().selectObject(&ball());
    EXPECT_TRUE(current().isEditMode());
    EXPECT_EQ((std::vector<PropertySource*>{&ball()}), propertySelection->lastObjects);
    EXPECT_EQ(EditingSelection::Change::Replace, propertySelection->lastChange);
}

TEST_F(ModeQueriesTest, EndingTheSecondarySelectionEndsTheTargetEditingInTheEditMode)
{
    manager().setMode(M::SIMULATION_MODE);
    current().endSecondarySelection();
    EXPECT_TRUE(current().isEditMode());
    // Exactly one call with a null target, which is how the end of target editing shows in the
    // recording selection.
    EXPECT_EQ((std::vector<HasDependentSelection*>{nullptr}), tools().selection.targets);
}

// The character queries read the first selected character, in the edit and
// the simulation mode alike.
TEST_F(ModeQueriesTest, CharacterQueriesReadTheFirstSelectedCharacter)
{
    ball().setDisplayName("Bouncer");
    for (int mode : {M::EDIT_MODE, M::SIMULATION_MODE}) {
        SCOPED_TRACE(mode);
        manager().setMode(mode);
        // The second pass would otherwise begin with the selection left by the first, and the
        // empty case would not be tested.
        tools().selectedCharacters.clear();
        EXPECT_TRUE(current().isCharacterSelectionEmpty());
        EXPECT_EQ("", current().getSelectedCharacterName());
        // Two characters with the ball in front, so the expected name also shows that the order
        // counts.
        tools().selectedCharacters = {&ball(), &scene().getBackground()};
        EXPECT_FALSE(current().isCharacterSelectionEmpty());
        EXPECT_EQ("Bouncer", current().getSelectedCharacterName());
    }
}

// A character of the scene document, the environment among them, is in the
// scene; one made beside it is not.
TEST_F(ModeQueriesTest, TheFirstSelectedCharacterIsInTheSceneWhenTheDocumentHoldsIt)
{
    // Never inserted into the scene, so it stands for a character that the document does not hold.
    QXData::CharacterData outsider;
    struct Case {
        std::vector<QXData::CharacterData*> selected;
        bool inScene;
    };
    // The two mixed rows hold the same characters in opposite order: {outsider, ball} gives false
    // and {ball, outsider} gives true, so only the first entry decides.
    const std::vector<Case> cases = {
        {{}, false},
        {{&ball()}, true},
        {{&scene().getBackground()}, true},
        {{&outsider}, false},
        {{&outsider, &ball()}, false},
        {{&ball(), &outsider}, true},
    };
    for (int mode : {M::EDIT_MODE, M::SIMULATION_MODE}) {
        manager().setMode(mode);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            tools().selectedCharacters = cases[i].selected;
            EXPECT_EQ(cases[i].inScene, current().isSelectedCharacterInScene()) << "case " << i << " in mode " << mode;
        }
    }
}

TEST_F(ModeQueriesTest, AnEmptyDisplayNameGivesTheCharacterName)
{
    tools().selectedCharacters = {&ball()};
    EXPECT_EQ(ball().getName(), current().getSelectedCharacterName());
    EXPECT_EQ("Ball", current().getSelectedCharacterName());
}

TEST_F(ModeQueriesTest, CreateAndSelectEventMakesOneUndoableNamedEvent)
{
    manager().setMode(M::SIMULATION_MODE);
    // Begins with another tool, so that finding the selection tool afterwards proves a change.
    renderer.modeInput.current = D::kTranslateTool;
    const std::size_t eventsBefore = scene().getEvents().size();
    QXData::TriggeredEventData* event = current().createAndSelectEvent(&ball(), E::FORCE, 5, 9, 0, "Push");
    ASSERT_NE(nullptr, event);
    EXPECT_TRUE(current().isEditMode());
    EXPECT_EQ(D::kSelectionTool, renderer.modeInput.current);
    EXPECT_EQ(eventsBefore + 1, scene().getEvents().size());
    EXPECT_EQ(&ball(), event->getCharacter());
    EXPECT_EQ(E::FORCE, event->getEventType());
    EXPECT_EQ("Push", event->getDisplayName());
    // A single description means that creating, naming and selecting were gathered into one macro,
    // which is why one undo is enough to remove the event.
    EXPECT_EQ((std::vector<std::string>{D::kCreateAndSelectEventMacro}),
              engine->getCommandHistory().getUndoDescriptions());
    // Undone in one step.
    engine->undo();
    EXPECT_EQ(eventsBefore, scene().getEvents().size());
}

TEST_F(ModeQueriesTest, CreateAndSelectEventWithoutACharacterDoesNothing)
{
    manager().setMode(M::SIMULATION_MODE);
    // With no character the call returns before it switches to edit mode or touches the history,
    // which the next two checks confirm.
    EXPECT_EQ(nullptr, current().createAndSelectEvent(nullptr, E::FORCE, 5, 9, 0, "Push"));
    EXPECT_TRUE(current().isSimulationMode());
    EXPECT_FALSE(engine->getCommandHistory().canUndo());
}

// Who a new event belongs to: the selected characters first, then the one
// character that takes the kind, then the environment. A helper character
// refuses behaviour events but, not being the environment, takes sever
// events; the environment refuses both.
TEST_F(ModeQueriesTest, CreateEventChoosesItsCharacterByTheKind)
{
    // Stores the character under the same name it carries, so findCharacter and eraseCharacter can
    // reach it by that name. The scene takes ownership.
    auto addCharacter = [this](const std::string& name, const std::string& typeName) {
        auto made = std::make_unique<QXData::CharacterData>();
        made->setName(name);
        made->setTypeName(typeName);
        scene().insertCharacter(name, std::move(made));
    };
    const std::string helperName = "Helper";
    const std::string secondName = "Second";
    QXData::CharacterData* const environment = &scene().getBackground();
    // The rows rely on the ball being a user character. The second character borrows its type name
    // and is to count as one too.
    ASSERT_TRUE(ball().isUserCharacter());

    // The values index the targets vector below, so both must keep the same order.
    enum Target { None, TheBall, TheHelper, TheEnvironment };
    // Indexes the selections vector below in the same way; HelperThenBall, at 2, picks {helper,
    // ball}.
    enum Selection { Nothing, BallOnly, HelperThenBall, EnvironmentThenBall, HelperOnly, EnvironmentOnly };
    struct Case {
        const char* name;
        bool helper;
        bool secondUserCharacter;
        Selection selection;
        int kind;
        Target expected;
    };
    // A selection rules out the search for the one character. With nothing selected a sever event
    // goes to the ball, but with only the environment selected the result is none, although the
    // ball is still there. Adding the helper makes two takers for a sever event, and as the
    // environment refuses it, that ends in none as well.
    const Case cases[] = {
        {"the selected character", true, false, BallOnly, E::SEVER, TheBall},
        {"the first selected character that takes the kind", true, false, EnvironmentThenBall, E::SEVER, TheBall},
        {"the first selected character", true, false, HelperThenBall, E::SEVER, TheHelper},
        {"a selected helper takes a force event", true, false, HelperOnly, E::FORCE, TheHelper},
        {"selected characters and the environment refuse", true, false, HelperOnly, E::BEHAVIOUR, None},
        {"a selected environment refusing a sever event", false, false, EnvironmentOnly, E::SEVER, None},
        {"nothing selected, the one character", false, false, Nothing, E::FORCE, TheBall},
        {"nothing selected, the one character taking the kind", false, false, Nothing, E::SEVER, TheBall},
        {"nothing selected, two take it: the environment", false, true, Nothing, E::FORCE, TheEnvironment},
        {"nothing selected, a character and a helper: the environment", true, false, Nothing,
         E::META_BODY_CONSTRAINT, TheEnvironment},
        {"nothing selected, two take it, the environment refuses", true, false, Nothing, E::SEVER, None},
        {"nothing selected, two user characters, the environment refuses", false, true, Nothing, E::BEHAVIOUR, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.helper)
            addCharacter(helperName, QXData::CharacterData::kPropTypeName);
        if (c.secondUserCharacter)
            addCharacter(secondName, ball().getTypeName());
        // Looked up anew for each row, because the helper is erased at the end of the row that
        // added it.
        QXData::CharacterData* helper = scene().findCharacter(helperName);
        const std::vector<std::vector<QXData::CharacterData*>> selections = {
            {}, {&ball()}, {helper, &ball()}, {environment, &ball()}, {helper}, {environment}};
        const std::vector<QXData::CharacterData*> targets = {nullptr, &ball(), helper, environment};
        manager().setMode(M::SIMULATION_MODE);
        renderer.modeInput.current = D::kTranslateTool;
        // Drops what earlier rows and this row's setup left behind, so the undo checks see only
        // this call.
        engine->getCommandHistory().clear();
        tools().selectedCharacters = selections[c.selection];
        const std::size_t eventsBefore = scene().getEvents().size();

        QXData::TriggeredEventData* event = current().createEvent(c.kind, 4, 8, 1);

        // A refusal must leave no trace: the mode, the number of events and the history stay as
        // they were.
        if (c.expected == None) {
            EXPECT_EQ(nullptr, event);
            EXPECT_TRUE(current().isSimulationMode());
            EXPECT_EQ(eventsBefore, scene().getEvents().size());
            EXPECT_FALSE(engine->getCommandHistory().canUndo());
        } else {
            ASSERT_NE(nullptr, event);
            EXPECT_EQ(targets[c.expected], event->getCharacter());
            EXPECT_EQ(c.kind, event->getEventType());
            EXPECT_EQ(4, event->getStartFrameNumber());
            EXPECT_EQ(1, event->getPriority());
            EXPECT_TRUE(current().isEditMode());
            EXPECT_EQ(D::kSelectionTool, renderer.modeInput.current);
            EXPECT_EQ(eventsBefore + 1, scene().getEvents().size());
            EXPECT_EQ((std::vector<std::string>{D::kCreateAndSelectEventMacro}),
                      engine->getCommandHistory().getUndoDescriptions());
        }
        // Events and selection go before the characters they refer to are erased. The added
        // characters are then removed so that the next row can insert the same names again.
        engine->deleteAllEvents();
        tools().selectedCharacters.clear();
        if (c.helper)
            scene().eraseCharacter(helperName);
        if (c.secondUserCharacter)
            scene().eraseCharacter(secondName);
    }
}

TEST_F(ModeQueriesTest, TheSimulationEventQueryLooksAtTheFirstSelectedCharacter)
{
    struct Case {
        const char* name;
        // Read only when anySelected is true. False then puts the environment in front of the
        // ball.
        bool ballSelectedFirst;
        bool anySelected;
        int kind;
        bool expected;
    };
    const Case cases[] = {
        {"nothing selected", false, false, E::INCARNATION, false},
        {"ball first, simulation event", true, true, E::INCARNATION, true},
        {"ball first, force event only", true, true, E::FORCE, false},
        {"ball second", false, true, E::INCARNATION, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->deleteAllEvents();
        // The event belongs to the ball in each row, even when the ball is not selected, so the
        // rows differ only in its kind and in the selection. It is created through the engine
        // directly and does not pass through a mode.
        ASSERT_NE(nullptr, engine->createEvent(c.kind, 1, 2, 0, &ball()));
        tools().selectedCharacters.clear();
        if (c.anySelected)
            tools().selectedCharacters = c.ballSelectedFirst
                                             ? std::vector<QXData::CharacterData*>{&ball()}
                                             : std::vector<QXData::CharacterData*>{&scene().getBackground(), &ball()};
        EXPECT_EQ(c.expected, current().selectedCharacterHasSimulationEvent());
    }
}

// Each selection query reads its own view of the tool engine's selection.
TEST_F(ModeQueriesTest, SelectionQueriesReadTheirOwnView)
{
    using V = ToolEngineInterface::SelectionView;
    struct Query {
        V view;
        // A pointer to the member function, so that each query can be called on whichever mode is
        // current.
        bool (OrvSMode::*query)();
    };
    const Query queries[] = {
        {V::MassObjects, &OrvSMode::hasSelectedMassObjects},
        {V::Joints, &OrvSMode::hasSelectedJoints},
        {V::CollisionObjects, &OrvSMode::hasSelectedCollisionObjects},
        {V::FluidObjects, &OrvSMode::hasSelectedFluidObjects},
        {V::Events, &OrvSMode::hasSelectedEvents},
    };
    for (int mode : {M::EDIT_MODE, M::SIMULATION_MODE}) {
        manager().setMode(mode);
        // Crosses each view with each query: 25 pairs per mode, of which only the 5 with matching
        // views may answer true. Two queries reading each other's view would be caught.
        for (const Query& selected : queries) {
            // Replaces the set, so exactly one view has something selected at a time.
            tools().selectedViews = {selected.view};
            for (const Query& asked : queries) {
                SCOPED_TRACE(std::to_string(mode) + ": view " + std::to_string(static_cast<int>(selected.view)) +
                             " selected, view " + std::to_string(static_cast<int>(asked.view)) + " asked");
                EXPECT_EQ(selected.view == asked.view, (current().*asked.query)());
            }
        }
    }
}

TEST_F(ModeQueriesTest, TheExportPathIsTheFirstSelectedCharacterFilePath)
{
    ball().setPathName("/exports/ball.kpc");
    // The ball already has a path, but as nothing is selected the answer is empty.
    EXPECT_EQ("", current().getSelectedCharacterExportPath());
    tools().selectedCharacters = {&ball(), &scene().getBackground()};
    EXPECT_EQ("/exports/ball.kpc", current().getSelectedCharacterExportPath());
    // The same two characters in reverse order: now the environment's path is expected.
    tools().selectedCharacters = {&scene().getBackground(), &ball()};
    EXPECT_EQ(scene().getBackground().getPathName(), current().getSelectedCharacterExportPath());
}

// At frame 0 a reset is allowed whatever tool is current.
TEST_F(ModeQueriesTest, AtFrameZeroThePoseCanBeResetWithAnyTool)
{
    for (int tool : {D::kCameraTool, D::kSelectionTool, D::kTranslateTool, D::kJointTool, D::kPoseTool, D::kReshapeTool}) {
        SCOPED_TRACE(tool);
        // Written straight into the input side and not chosen through a command, so neither the
        // mode nor the frame changes along with the tool.
        renderer.modeInput.current = tool;
        EXPECT_EQ(0, current().getCurrentFrame());
        EXPECT_TRUE(current().canResetPose());
    }
}

} // namespace
