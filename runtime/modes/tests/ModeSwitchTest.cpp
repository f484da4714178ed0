/*
 * Switches a loaded engine between its edit, simulation, evolution and not-loaded modes and judges
 * each switch by the traces it leaves. The traces are the undo history, the journal of the
 * viewport input, the stop event counter and, in the table test, the journal of a second client.
 * Set-up steps leave such traces too, so the tests that compare journals clear them just before
 * the step they examine.
 */
#include "runtime/modes/tests/ModeTestSupport.h"

#include "base/core/commands/CommandHistory.h"
#include "runtime/OrvSEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/document/SceneData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using runtimetest::Journal;

namespace {

using modetest::MarkCommand;

// A second client after the viewport input.
class SecondClient : public ModeManager<OrvSMode>::Client {
public:
    explicit SecondClient(Journal& journal) : m_journal(journal) {}
    void modeChanged(OrvSMode*) override { m_journal.note("second client told"); }

private:
    Journal& m_journal;
};

using ModeSwitchTest = modetest::LoadedEngineTest;

// The manager is already in edit mode after loading. The submitted command would be lost if the
// leave or enter hook of edit mode ran, so a history that can still be undone shows that neither
// did.
TEST_F(ModeSwitchTest, SwitchingToTheCurrentModeRunsNoHookAndTellsNoClient)
{
    engine->getCommandHistory().submit(std::make_unique<MarkCommand>());
    inputJournal().clear();

    manager().setMode(OrvSModeManager::EDIT_MODE);

    EXPECT_TRUE(engine->getCommandHistory().canUndo());
    EXPECT_TRUE(inputJournal().entries().empty());
}

// Each switch from a mode to another: whether the history is emptied, the
// selection tool made current (EditMode leaving) and a run in progress
// stopped. A run is started only where no pose is stored meanwhile.
TEST_F(ModeSwitchTest, EachSwitchRunsTheLeaveAndEnterHooksOfItsModes)
{
    using M = OrvSModeManager;
    struct Case {
        const char* name;
        int from;
        int to;
        // True exactly in the rows where edit mode is left or entered; simulation to evolution,
        // for example, keeps the history.
        bool historyEmptied;
        bool selectionTool;
        bool running;
        // Compared only in rows that start a run. Each of those expects one stop, except not
        // loaded to simulation, which expects none and a run still going.
        int stops;
    };
    const Case cases[] = {
        {"edit to simulation", M::EDIT_MODE, M::SIMULATION_MODE, true, true, false, 0},
        {"edit to not loaded", M::EDIT_MODE, M::NOT_LOADED_MODE, true, true, false, 0},
        {"edit to evolution", M::EDIT_MODE, M::RUN_EVOLUTION_MODE, true, true, false, 0},
        {"simulation to edit", M::SIMULATION_MODE, M::EDIT_MODE, true, false, true, 1},
        {"simulation to evolution", M::SIMULATION_MODE, M::RUN_EVOLUTION_MODE, false, false, true, 1},
        {"simulation to not loaded", M::SIMULATION_MODE, M::NOT_LOADED_MODE, false, false, true, 1},
        {"evolution to edit", M::RUN_EVOLUTION_MODE, M::EDIT_MODE, true, false, true, 1},
        {"not loaded to edit", M::NOT_LOADED_MODE, M::EDIT_MODE, true, false, true, 1},
        {"not loaded to simulation", M::NOT_LOADED_MODE, M::SIMULATION_MODE, false, false, true, 0},
    };
    Journal clients;
    SecondClient second(clients);
    manager().addClient(&second);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().setMode(c.from);
        // Submitted after the switch to the starting mode, because that switch may enter or leave
        // edit mode and empty the history itself.
        engine->getCommandHistory().submit(std::make_unique<MarkCommand>());
        if (c.running)
            engine->getRuntimeEngine()->runSimulation(false);
        inputJournal().clear();
        clients.clear();
        // Reset after the run has started, so that only stops caused by the examined switch are
        // counted.
        stops.count = 0;

        manager().setMode(c.to);

        EXPECT_EQ(c.to, manager().getCurrentIndex());
        EXPECT_EQ(c.historyEmptied, !engine->getCommandHistory().canUndo());
        // The tool selection must come before the mode change. Edit to simulation gives "tool 1",
        // "mode changed, simulation"; edit to evolution gives "tool 1" and a plain "mode changed".
        std::vector<std::string> told;
        if (c.selectionTool)
            told.push_back("tool 1");
        told.push_back(std::string("mode changed") + (c.to == M::EDIT_MODE ? ", edit" : "") +
                       (c.to == M::SIMULATION_MODE ? ", simulation" : ""));
        EXPECT_EQ(told, inputJournal().entries());
        EXPECT_EQ((std::vector<std::string>{"second client told"}), clients.entries());
        if (c.running) {
            EXPECT_EQ(c.stops, stops.count.load());
            EXPECT_EQ(c.stops == 0, engine->getRuntimeEngine()->isRunning());
            // Ends the run that the last row leaves going, before the client is removed.
            engine->getRuntimeEngine()->stop();
        }
    }
    // The client is a local while the manager belongs to the fixture and outlives it, so it has to
    // be taken out before the test returns.
    manager().removeClient(&second);
}

TEST_F(ModeSwitchTest, LeavingEditModeStoresEveryCharactersPose)
{
    QXData::PoseData& pose = engine->getRuntimeEngine()->getWorld()->getScene().getPose("Ball");
    const auto text = [&pose] {
        std::string out;
        pose.saveToString(out, false);
        return out;
    };
    // Emptied first, so that a root entry found later can only come from the switch.
    pose.clear();
    ASSERT_EQ(std::string::npos, text().find("<Relationship name=\"root\""));

    manager().setMode(OrvSModeManager::SIMULATION_MODE);

    // The ball's one joint, as it stands at frame 1.
    EXPECT_NE(std::string::npos, text().find("<Relationship name=\"root\""));
}

TEST_F(ModeSwitchTest, LoadingFromEditModeLeavesItAndComesBack)
{
    engine->getCommandHistory().submit(std::make_unique<MarkCommand>());
    inputJournal().clear();

    engine->getCurrentMode()->loadRuntimeEngine();

    EXPECT_EQ(OrvSModeManager::EDIT_MODE, manager().getCurrentIndex());
    EXPECT_FALSE(engine->getCommandHistory().canUndo());
    // The reload passes through a mode that is neither edit nor simulation, hence the plain "mode
    // changed", and then enters edit mode again.
    EXPECT_EQ((std::vector<std::string>{"tool 1", "mode changed", "mode changed, edit"}), inputJournal().entries());
}

} // namespace
