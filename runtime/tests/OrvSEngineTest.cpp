/*
 * Runs an OrvSEngine through construction, numbered events, loading, shutdown and destruction,
 * against a test's own copy of a project. The constructor reads the project's files and the
 * destructor writes the version-control file, so several tests keep the engine in an inner block
 * and look at the statics or the files once that block has closed. Listeners write into a Journal,
 * and the order and number of its entries show what was fired. Loads are asked for through the
 * current mode, which also moves the engine from mode 0 to the edit mode. Declaration order
 * matters throughout, because locals are destroyed in reverse.
 */
#include "runtime/tests/FacadeTestSupport.h"

#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/BaseEventListener.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/UserInterfaceFlag.h"
#include "base/core/xml/XMLSchema.h"
#include "behaviours/BehaviourCompatibilityTable.h"
#include "behaviours/BehaviourData.h"
#include "physics/joints/EngineEvents.h"
#include "runtime/CharacterCounter.h"
#include "runtime/GraphEngine.h"
#include "runtime/OrvSEngine.h"
#include "runtime/VersionControlManager.h"
#include "runtime/modes/OrvSModeManager.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ShownMessages.h"

#include "platform/os/MessageHook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using facadetest::GraphicsScope;
using facadetest::MarkCommand;
using facadetest::ModeInputRenderer;
using facadetest::ProjectCopy;
using facadetest::TestViewManager;
using facadetest::ViewManagerScope;
using runtimetest::Journal;
using runtimetest::StarterScope;

namespace {

// Notes "<name> <code>" for every event it is told of.
class NamedListener : public BaseEventListener {
public:
    // The journal is held by reference, so it must outlive the listener; the tests declare it
    // first for that reason.
    NamedListener(Journal& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void onEvent(int code) override { m_journal.note(m_name + " " + std::to_string(code)); }

private:
    Journal& m_journal;
    std::string m_name;
};

// Members are initialised before the constructor body runs, so the environment variable is set and
// the project copied by the time the registration is installed and a test body makes its engine.
class OrvSEngineTest : public ::testing::Test {
protected:
    OrvSEngineTest() { runtimetest::installRegistration(); }

    // The state folder is the test's own, so nothing outside it is written.
    TempDir stateHome;
    // Reads the path of stateHome, which must therefore stay declared above it. Destruction runs
    // the other way: the variable is released before the folder goes.
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    ProjectCopy project;
    GraphicsScope graphics{true};
};

TEST_F(OrvSEngineTest, AFreshEngineIsInModeZeroWithEveryEntrySetAndTheProjectsFilesRead)
{
    {
        // The inner block ends the engine's life early, so that the checks after it can see what
        // the destructor leaves behind.
        OrvSEngine engine;
        EXPECT_EQ(&engine, OrvSEngine::getInstance());
        EXPECT_TRUE(engine.isInitialised());
        EXPECT_EQ(OrvSModeManager::NOT_LOADED_MODE, engine.getModeManager()->getCurrentIndex());
        EXPECT_EQ(engine.getModeManager()->getMode(OrvSModeManager::NOT_LOADED_MODE), engine.getCurrentMode());
        // No load has run yet. The view manager appears with the first load, as the load test
        // further down checks.
        EXPECT_EQ(nullptr, engine.getViewManager());
        EXPECT_EQ(nullptr, engine.getPropertySelectionEngine());
        // Walks the numbers 0 to EngineEventCount - 1, so an event added to the enumeration
        // without a dispatcher fails here under its own number.
        for (int id = 0; id < OrvSEngine::EngineEventCount; ++id)
            EXPECT_NE(nullptr, engine.getEventDispatcher(id)) << "entry " << id;
        // This entry and the next must be the very dispatchers of the scene and the runtime, not
        // copies, hence the comparison of addresses. They are also the two that turn null once the
        // runtime is gone.
        EXPECT_EQ(&engine.getRuntimeEngine()->getWorld()->getScene().getEventDispatcher(),
                  engine.getEventDispatcher(OrvSEngine::SceneEvents));
        EXPECT_EQ(&engine.getRuntimeEngine()->getStopDispatcher(), engine.getEventDispatcher(OrvSEngine::RuntimeStop));
        EXPECT_EQ(&engine, EngineEvents::getInstance());

        EXPECT_NE(nullptr, engine.getXMLSchema().findDefinition("Vector3"));
        EXPECT_EQ(&engine.getCompatibilityTable(), QXData::BehaviourData::getCompatibilityTable());
        // Only the behaviours the project has an import of.
        const BehaviourCompatibilityTable::Names* props = engine.getCompatibilityTable().findNames("prop");
        // Stops the test on null, because the next check dereferences the pointer.
        ASSERT_NE(nullptr, props);
        EXPECT_EQ((BehaviourCompatibilityTable::Names{"walk"}), *props);
        const VersionControlManager& versionControl = engine.getVersionControlManager();
        // Neither value is a default: a manager that read nothing usable reports NONE and ASK.
        // Finding these two shows that the project's file was read.
        EXPECT_EQ(VersionControlManager::REVISION_CONTROL, versionControl.getSystem());
        EXPECT_EQ(VersionControlManager::ALWAYS, versionControl.getAction(VersionControlManager::ON_SAVE));
    }
    // The destructor has to withdraw all three statics; one left set would point at a destroyed
    // engine.
    EXPECT_EQ(nullptr, OrvSEngine::getInstance());
    EXPECT_EQ(nullptr, QXData::BehaviourData::getCompatibilityTable());
    EXPECT_EQ(nullptr, EngineEvents::getInstance());
}

TEST_F(OrvSEngineTest, EventsReachTheListenersRegisteredByNumber)
{
    OrvSEngine engine;
    Journal journal;
    for (int id = 0; id < OrvSEngine::EngineEventCount; ++id) {
        SCOPED_TRACE(id);
        journal.clear();
        // A new listener for each number. It dies at the end of the pass, so it has to be removed
        // before then.
        NamedListener listener(journal, "told");
        engine.addEventListener(id, &listener);
        // The second registration of the same listener must add nothing: one fire gives one entry,
        // and a single removal is enough to silence it.
        engine.addEventListener(id, &listener);
        engine.fireEvent(id, 0);
        EXPECT_EQ((std::vector<std::string>{"told 0"}), journal.entries());
        engine.removeEventListener(id, &listener);
        engine.fireEvent(id, 0);
        // The count is still 1 from the first fire, so the second did not reach the removed
        // listener.
        EXPECT_EQ(1u, journal.entries().size());
    }
    // These are the two numbers just outside the valid range 0 to EngineEventCount - 1. The cast
    // gives the braced list one element type, without which the loop would not compile.
    for (int id : {-1, static_cast<int>(OrvSEngine::EngineEventCount)}) {
        EXPECT_THROW(engine.fireEvent(id, 0), std::out_of_range);
        EXPECT_THROW(engine.getEventDispatcher(id), std::out_of_range);
    }
}

TEST_F(OrvSEngineTest, TheFrameBufferEventReachesItsListenersFromTheJointsInterfaceAndFromTheRuntime)
{
    OrvSEngine engine;
    Journal journal;
    NamedListener listener(journal, "frame buffer");
    engine.addEventListener(OrvSEngine::FrameBuffer, &listener);

    // Both ways in must lead to one dispatcher, so a listener added by engine number also hears a
    // fire made through EngineEvents.
    EXPECT_EQ(engine.getEventDispatcher(OrvSEngine::FrameBuffer),
              EngineEvents::dispatcherOf(EngineEvents::kFrameBufferEvent));
    EngineEvents::fire(EngineEvents::kFrameBufferEvent, 0);
    EXPECT_EQ((std::vector<std::string>{"frame buffer 0"}), journal.entries());

    // Changing the zoom factor fires the event exactly once: one entry from the fire above plus
    // this one makes 2.
    engine.getRuntimeEngine()->setTimeZoomFactor(2.0f);
    EXPECT_EQ(2u, journal.entries().size());
}

// The frame-buffer and stop events come on the thread that moved the frame
// or stopped the run (the timer, the strobe) while the panes listening to
// them are destroyed on the user-interface thread: a pane's removal waits
// for a call in progress, and the pane is not called once it has left.
TEST_F(OrvSEngineTest, AListenerLeavingWhileAnotherThreadFiresItsEventIsNotCalledOnceItHasLeft)
{
    OrvSEngine engine;
    for (const int id : {static_cast<int>(OrvSEngine::FrameBuffer), static_cast<int>(OrvSEngine::RuntimeStop)}) {
        SCOPED_TRACE(id);
        // The callback goes into the held call, which gives the removal a call in progress to wait
        // for. Each pass has its own listener, so the count of calls starts afresh.
        struct HeldListener : BaseEventListener {
            void onEvent(int) override { held.hold(); }
            runtimetest::HeldCall held;
        } listener;
        engine.addEventListener(id, &listener);

        // The first function makes the call and the second removes the listener while that call is
        // held. A removal that came back during the call would let its owner destroy the listener
        // while onEvent was still running.
        const runtimetest::RemovalDuringACall removal = runtimetest::removeDuringACall(
            listener.held, [&] { engine.fireEvent(id, 0); }, [&] { engine.removeEventListener(id, &listener); });

        EXPECT_TRUE(removal.called);
        EXPECT_FALSE(removal.returnedDuringTheCall);
        // Fired once more after the removal: the count staying at 1 shows that the listener has
        // really left the list.
        engine.fireEvent(id, 0);
        EXPECT_EQ(1, listener.held.calls());
    }
}

TEST_F(OrvSEngineTest, ALoadBringsTheRuntimeUpAndASecondKeepsTheViewManager)
{
    GraphicsScope graphicsOn(false);
    ModeInputRenderer renderer;
    StarterScope starter(renderer);
    ViewManagerScope views;
    // Made after the renderer, starter and view scopes, so it is destroyed before them and they
    // are still in place while it shuts down.
    OrvSEngine engine;
    Journal journal;
    NamedListener loaded(journal, "loaded");
    NamedListener unloading(journal, "unloading");
    engine.addEventListener(OrvSEngine::EngineLoaded, &loaded);
    engine.addEventListener(OrvSEngine::EngineUnloading, &unloading);
    // Puts a command into the history before the load, so that the canUndo check afterwards would
    // notice a history that had been kept.
    engine.getCommandHistory().submit(std::make_unique<MarkCommand>());

    // The engine is still in mode 0 here, so this is that mode's load. The second load below goes
    // through the edit mode instead.
    engine.getCurrentMode()->loadRuntimeEngine();

    EXPECT_EQ(OrvSModeManager::EDIT_MODE, engine.getModeManager()->getCurrentIndex());
    // Even the first load announces an unloading before the loaded event, so listeners to
    // EngineUnloading must cope with there being nothing loaded before.
    EXPECT_EQ((std::vector<std::string>{"unloading 0", "loaded 0"}), journal.entries());
    EXPECT_FALSE(engine.getCommandHistory().canUndo());
    RuntimeEngine& runtime = *engine.getRuntimeEngine();
    World& world = *runtime.getWorld();
    EXPECT_EQ(&engine.getGraphSettings(), world.getScene().getGraphData());
    EXPECT_EQ(&engine.getGraphEngine(), world.getChildSymbol(GraphEngine::kScriptName));
    // The counter has to agree with the world, and the literal 2 on the next line keeps the pair
    // from agreeing on zero.
    EXPECT_EQ(static_cast<int>(world.getCharacters().size()), CharacterCounter::get());
    EXPECT_EQ(2, CharacterCounter::get());
    EXPECT_TRUE(runtime.isStrobeThreadRunning());
    // The cast reaches the records that only the test's view manager keeps. It gives null for a
    // manager of another type, and the assertion then stops the test before they are read.
    auto* views1 = dynamic_cast<TestViewManager*>(engine.getViewManager());
    ASSERT_NE(nullptr, views1);
    EXPECT_EQ((std::vector<std::string>{project.file("preferences.xml")}), views1->loads);
    EXPECT_EQ(world.getCharacters(), views1->characters);
    // The input was told of the switch to EditMode that ends the load.
    EXPECT_EQ((std::vector<std::string>{"mode changed, edit"}), renderer.modeInput.journal.entries());

    // Both journals are emptied so that the entries below belong to the second load alone.
    journal.clear();
    renderer.modeInput.journal.clear();
    engine.getCommandHistory().submit(std::make_unique<MarkCommand>());
    engine.getCurrentMode()->loadRuntimeEngine();

    EXPECT_EQ((std::vector<std::string>{"unloading 0", "loaded 0"}), journal.entries());
    EXPECT_FALSE(engine.getCommandHistory().canUndo());
    EXPECT_EQ(views1, engine.getViewManager());
    // The count is still 1 from the first load: the preferences are not read again, and the kept
    // view manager gets one repoint instead.
    EXPECT_EQ(1u, views1->loads.size());
    EXPECT_EQ(1, views1->repoints);
    // EditMode left (selection tool made current), mode 0, then EditMode
    // again; the input is told once per switch.
    EXPECT_EQ((std::vector<std::string>{"tool 1", "mode changed", "mode changed, edit"}),
              renderer.modeInput.journal.entries());
}

TEST_F(OrvSEngineTest, ShutdownFiresItsEventAndUnloads)
{
    // Without a runtime the destructor empties no list: the listener
    // outlives the engine.
    Journal journal;
    NamedListener listener(journal, "shutdown");
    OrvSEngine engine;
    engine.addEventListener(OrvSEngine::EngineShutdown, &listener);
    engine.getCurrentMode()->loadRuntimeEngine();

    // Called directly rather than left to the destructor, so the listener is still registered and
    // hears the event.
    engine.shutdown();

    EXPECT_EQ((std::vector<std::string>{"shutdown 0"}), journal.entries());
    EXPECT_TRUE(engine.isShuttingDown());
    EXPECT_FALSE(engine.isInitialised());
    // The runtime is deleted by the shutdown, so pointers taken from getRuntimeEngine() before it
    // must not be used afterwards.
    EXPECT_EQ(nullptr, engine.getRuntimeEngine());
    EXPECT_EQ(OrvSModeManager::NOT_LOADED_MODE, engine.getModeManager()->getCurrentIndex());
    // The runtime's dispatchers went with it.
    EXPECT_EQ(nullptr, engine.getEventDispatcher(OrvSEngine::SceneEvents));
    EXPECT_EQ(nullptr, engine.getEventDispatcher(OrvSEngine::RuntimeStop));
    // The entry exists but has no dispatcher now. Firing it must simply do nothing, unlike a
    // number out of range, which throws.
    engine.fireEvent(OrvSEngine::RuntimeStop, 0);
}

TEST_F(OrvSEngineTest, DestructionEmptiesTheListenersOfALoadedEngineBeforeItShutsDown)
{
    Journal journal;
    NamedListener listener(journal, "shutdown");
    {
        OrvSEngine engine;
        engine.addEventListener(OrvSEngine::EngineShutdown, &listener);
        engine.getCurrentMode()->loadRuntimeEngine();
    }
    // The destructor shuts the engine down too, but the listener that heard shutdown() in the test
    // above hears nothing here, as the lists are emptied first. Code that needs the event must
    // call shutdown() itself.
    EXPECT_TRUE(journal.entries().empty());
}

TEST_F(OrvSEngineTest, DestructionWritesTheVersionControlPreferencesEvenWithoutALoad)
{
    {
        // The setters are followed by no save, so the text found in the file after the block comes
        // from the engine's own writing.
        OrvSEngine engine;
        engine.getVersionControlManager().setSystem(VersionControlManager::ASSET_MANAGER);
        engine.getVersionControlManager().setAction(VersionControlManager::ON_CLOSE, VersionControlManager::ALWAYS);
    }
    const std::string written = TempDir::readFile(project.file("versionControl.xml"));
    // The file holds names as text, not enumeration numbers, so renumbering the enumerations
    // leaves existing files readable.
    EXPECT_NE(std::string::npos, written.find("System=\"alienbrain\"")) << written;
    EXPECT_NE(std::string::npos, written.find("OnClose=\"Always\"")) << written;

    // Completes the round trip: a second engine must read back the same two values from what the
    // first one wrote.
    OrvSEngine again;
    EXPECT_EQ(VersionControlManager::ASSET_MANAGER, again.getVersionControlManager().getSystem());
    EXPECT_EQ(VersionControlManager::ALWAYS, again.getVersionControlManager().getAction(VersionControlManager::ON_CLOSE));
}

// A damaged version-control file once ended every start before any window:
// it is named to the person, read as the defaults and written again whole,
// so the next start is quiet.
TEST_F(OrvSEngineTest, ADamagedVersionControlFileIsToldOfAndReplacedByTheDefaults)
{
    // Each pass copies a damaged file over the current one, which is needed because the engines of
    // the pass before left a whole file there.
    for (const char* damaged : {"cutAt100Bytes.xml", "randomBytes.xml"}) {
        SCOPED_TRACE(damaged);
        const std::string path = project.file("versionControl.xml");
        std::filesystem::copy_file(runtimetest::fixture("versionControl/" + std::string(damaged)), path,
                                   std::filesystem::copy_options::overwrite_existing);
        {
            // Must stand before the engine, since the message is shown while the engine is being
            // constructed.
            ShownMessages messages;
            OrvSEngine engine;
            // Exactly one message is allowed, and the assertion protects the reads of shown[0]
            // that follow.
            ASSERT_EQ(1u, messages.shown.size());
            EXPECT_EQ(OrvSEngine::kVersionControlLoadFailedCaption, messages.shown[0].caption);
            EXPECT_EQ(platform::os::MessageIcon::Warning, messages.shown[0].icon);
            const std::string& text = messages.shown[0].text;
            EXPECT_TRUE(text.starts_with(OrvSEngine::kVersionControlLoadFailedText)) << text;
            EXPECT_NE(std::string::npos, text.find(path)) << text;
            EXPECT_TRUE(text.ends_with(OrvSEngine::kVersionControlRevertText)) << text;
            const VersionControlManager& versionControl = engine.getVersionControlManager();
            EXPECT_EQ(VersionControlManager::NONE, versionControl.getSystem());
            for (int operation = 0; operation < VersionControlManager::OPERATION_COUNT; ++operation)
                EXPECT_EQ(VersionControlManager::ASK,
                          versionControl.getAction(static_cast<VersionControlManager::Operation>(operation)));
            // Rewritten at once, not only when the engine goes.
            VersionControlManager written;
            EXPECT_NO_THROW(written.load(path)) << TempDir::readFile(path);
        }
        // A second start on the rewritten file. With a new collector, the message of the first
        // start cannot be mistaken for one of this start.
        ShownMessages messages;
        OrvSEngine again;
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
        EXPECT_EQ(VersionControlManager::NONE, again.getVersionControlManager().getSystem());
    }
}

TEST_F(OrvSEngineTest, WithoutAVersionControlFileTheEngineStartsQuietlyOnTheDefaults)
{
    // An absent file is treated as a normal first start, unlike a damaged one: same defaults, no
    // message.
    std::filesystem::remove(project.file("versionControl.xml"));
    {
        ShownMessages messages;
        OrvSEngine engine;
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
        EXPECT_EQ(VersionControlManager::NONE, engine.getVersionControlManager().getSystem());
    }
    // Looked at after the engine has gone, so the test holds whether the file is written at the
    // start or at the end.
    EXPECT_TRUE(std::filesystem::exists(project.file("versionControl.xml")));
}

TEST_F(OrvSEngineTest, AnEvolutionThatEndsSwitchesToEditModeUnlessTheEngineShutsDown)
{
    // The mode is the one expected after the evolution has reported its end.
    struct Case {
        const char* name;
        bool shutDownFirst;
        int mode;
    };
    const Case cases[] = {
        {"running", false, OrvSModeManager::EDIT_MODE},
        {"shutting down", true, OrvSModeManager::NOT_LOADED_MODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrvSEngine engine;
        engine.getCurrentMode()->loadRuntimeEngine();
        engine.getModeManager()->setMode(OrvSModeManager::RUN_EVOLUTION_MODE);
        // The shutdown has already put the engine back in mode 0; the late report of the evolution
        // must not pull an unloaded engine into the edit mode.
        if (c.shutDownFirst)
            engine.shutdown();
        engine.onEvolutionFinished();
        EXPECT_EQ(c.mode, engine.getModeManager()->getCurrentIndex());
    }
}

TEST_F(OrvSEngineTest, SetInteractiveSetsTheUserInterfaceFlag)
{
    // Needs no engine, as the setter is static. Ending on false leaves the flag cleared for the
    // tests that follow.
    for (bool interactive : {true, false}) {
        OrvSEngine::setInteractive(interactive);
        EXPECT_EQ(interactive, UserInterfaceFlag::isSet());
    }
}

TEST_F(OrvSEngineTest, ASchemaFileThatCannotBeReadIsReportedWithItsName)
{
    for (const char* damaged : {"schemaUnclosed.xml", "schemaWithoutRestriction.xml"}) {
        SCOPED_TRACE(damaged);
        // The damaged schemas come with the project copy; each in turn takes the place of the real
        // schema.xml before an engine is made.
        std::filesystem::copy_file(project.file(damaged), project.file("schema.xml"),
                                   std::filesystem::copy_options::overwrite_existing);
        // The constructor itself must throw. The failure line is reached only if it returns, and
        // an exception of another type escapes the catch and fails the test too.
        try {
            OrvSEngine engine;
            ADD_FAILURE() << "the engine was made";
        } catch (const QXException& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(project.file("schema.xml"))) << e.what();
        }
        // C++ runs no destructor for an object whose constructor threw, so the instance and the
        // table pointer have to be withdrawn on the failure path itself.
        EXPECT_EQ(nullptr, OrvSEngine::getInstance());
        EXPECT_EQ(nullptr, QXData::BehaviourData::getCompatibilityTable());
    }
}

} // namespace
