/*
 * Checks how the main frame builds its window, stores its layout and profiles, ticks and closes.
 * Several tests make frames one after another over the same profile: destroying a frame can write
 * its layout, and the next makeFrame reads it back. The order of frame.reset, profile writes and
 * makeFrame therefore decides what a test proves. Stored placements are also parsed without a
 * frame, against a fixed desktop. The small helpers above the tests reach panes by control id, so
 * that a test does not depend on their position.
 */
#include "app/shell/frame/tests/MainFrameTestSupport.h"

#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/frame/MainWindowTexts.h"
#include "app/shell/keyboard/KeyCommandNames.h"
#include "app/shell/frame/MainPaneTable.h"
#include "app/shell/frame/StoredPlacement.h"
#include "app/views/panels/BottomPanel.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/FileUtils.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/properties/PropertyViewFrame.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/docking/WindowPlacement.h"
#include "runtime/PreferencesLocation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mainframetest {

using platform::ui::DockSide;
using platform::ui::DockSides;
using platform::ui::Rect;
using platform::ui::WindowPlacement;

namespace {

struct FrameTickCounter : UpdateTimerEventListener {
    void updateTimerEvent() override { ++ticks; }
    int ticks = 0;
};

// Where the frame's pane of that control id is docked, and whether it is shown.
DockSide paneSide(const MainFrame& made, int paneId)
{
    // The id must belong to a pane of this frame, as the pointer is dereferenced at once.
    return made.panes().getDockLayout()->side(*made.panes().paneWithId(paneId));
}

bool paneShown(const MainFrame& made, int paneId)
{
    return made.panes().getDockLayout()->paneShown(*made.panes().paneWithId(paneId));
}

// Passes on the layout's answer, which is false when docking is refused, as it is while the layout
// is locked.
bool dockPane(MainFrame& made, int paneId, DockSide side)
{
    return made.panes().getDockLayout()->dock(*made.panes().paneWithId(paneId), side);
}

// The pane list a layout stores: the panes' control ids in the table's order.
std::string storedPaneList()
{
    std::string list;
    // The comma goes before each id but the first, so ids 10 and 11 would give "10,11".
    for (const MainPaneSpec& spec : MainPaneTable::panes())
        list += (list.empty() ? "" : ",") + std::to_string(spec.controlId);
    return list;
}

} // namespace

TEST_F(MainFrameTest, ThePanesAreMadeInTableOrderWithTheirIdsSidesAndStartVisibility)
{
    MainFrame& made = makeFrame();
    const auto& bars = made.panes().getDockingBars();
    // Stops the test if the counts differ, because the loop uses one index for both lists.
    ASSERT_EQ(MainPaneTable::panes().size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const MainPaneSpec& expected = MainPaneTable::panes()[i];
        SCOPED_TRACE(expected.caption);
        EXPECT_EQ(expected.caption, bars[i]->caption());
        EXPECT_EQ(expected.controlId, bars[i]->controlId());
        EXPECT_EQ(expected.dock, made.panes().getDockLayout()->side(*bars[i]));
        EXPECT_EQ(expected.allowedSides, made.panes().getDockLayout()->allowedSides(*bars[i]));
        EXPECT_EQ(expected.shownAtStart, made.panes().getDockLayout()->paneShown(*bars[i]));
        // A pane with borders of its own has 15 on each side, and one without has none.
        const platform::ui::DockPane::Borders borders =
            expected.ownBorders ? platform::ui::DockPane::Borders{15, 15, 15, 15} : platform::ui::DockPane::Borders{};
        EXPECT_EQ(borders, bars[i]->borders());
        // The lookup by id must give the very pane that stands at this place in the table, which
        // also shows up two panes sharing an id.
        EXPECT_EQ(bars[i], made.panes().paneWithId(expected.controlId));
    }
    EXPECT_EQ(platform::ui::DockPane::kSizeChild,
              made.panes().paneWithId(MainPaneTable::kPropertyEditorId)->sizingStyle()) << "the property editor sizes its child";
    ASSERT_NE(nullptr, made.panes().getBottomPanel()->window());
    // The bar's top plus its height must reach the client height exactly, so a gap or an overlap
    // of one pixel fails.
    EXPECT_EQ(made.window().clientHeight(),
              made.panes().getBottomPanel()->window()->top() + made.panes().getBottomPanel()->window()->height())
        << "the bottom bar sits on the bottom edge";
    EXPECT_EQ(&made, MainFrame::getInstance());
    EXPECT_NE(nullptr, made.panes().getUndoHistoryDialog());
    EXPECT_NE(nullptr, made.panes().getDisplayOptions());
}

TEST_F(MainFrameTest, KeyboardProfilesThatCannotBeReadFallBackToTheStandardProfileAfterSayingSo)
{
    {
        // First shows that the installed profiles cause no message, so that a message in the cases
        // below comes from the broken file.
        MainFrame& installed = makeFrame();
        EXPECT_TRUE(questions.empty()) << "the installed profiles read";
        EXPECT_FALSE(installed.getKeyMappingManager().getProfiles().empty());
    }
    // The message names the file to mend and what is wrong in it.
    const std::string broken = (dir.path() / "broken.xml").string();
    const struct {
        const char* name;
        const char* text;
        std::string fault;
    } cases[] = {
        {"cut short", "<KeyboardProfiles currentMap=\"Mine\"><KeyMapping", "XML Parsing Error in file '" + broken},
        {"one profile name twice",
         "<KeyboardProfiles currentMap=\"Twice\"><KeyMapping name=\"Twice\"/><KeyMapping name=\"Twice\"/>"
         "</KeyboardProfiles>",
         broken + ": KeyMapping with the name 'Twice' already exists."},
    };
    // The import names broken.xml relative to the project's folder, which is where each case
    // writes its text.
    writeTextFile((dir.path() / "project.qxp").string(),
                  "<?xml version=\"1.0\"?>\n<Project description=\"t\"><Imports>"
                  "<File type=\"KeyboardProfile\" name=\"defaultKeyMapping\" path=\"broken.xml\"/>"
                  "</Imports></Project>\n");
    FileProject project;
    // The project is not passed to makeFrame. Loading it is enough to make the frame look for its
    // profiles there.
    ASSERT_TRUE(project.load((dir.path() / "project.qxp").string()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file has to hold this case's text before makeFrame, since the profiles are read
        // while the frame is made.
        writeTextFile(broken, c.text);
        questions.clear();
        MainFrame& made = makeFrame();
        ASSERT_EQ(1u, questions.size());
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the message begins with this text.
        EXPECT_EQ(0u, questions[0].rfind(std::string(MainWindowTexts::kKeyboardProfilesFailed) + "\n\n" + c.fault, 0))
            << questions[0];
        // Written out in full, because a check against the constant would pass whatever the
        // constant says.
        EXPECT_EQ(0u, questions[0].rfind("Keyboard profiles cannot be loaded. The default keyboard profile will be used.", 0))
            << "the box spells its words right: " << questions[0];
        // The frame is still made after the message, with the standard profile as the current one.
        EXPECT_EQ(KeyMappingManager::kStandardProfileName, made.getKeyMappingManager().getCurrentProfileName());
        // Ends the frame while the project still exists; TearDown would do so only after the
        // project is gone.
        frame.reset();
    }
}

// Where the profiles file cannot be written (here a plain file is in the
// way of its folder, which stops root too), the copy saved in the state
// folder is the one read at the start.
TEST_F(MainFrameTest, KeyboardProfilesSavedInTheStateFolderAreReadAtTheStart)
{
    ScopedEnv state("XDG_STATE_HOME", (dir.path() / "state").string());
    writeTextFile((dir.path() / "blocked").string(), "in the way");
    writeTextFile((dir.path() / "project.qxp").string(),
                  "<?xml version=\"1.0\"?>\n<Project description=\"t\"><Imports>"
                  "<File type=\"KeyboardProfile\" name=\"defaultKeyMapping\" path=\"blocked/defaultKeyMapping.xml\"/>"
                  "</Imports></Project>\n");
    {
        // This manager is made without a frame, so the routine that lists the commands has to be
        // set beforehand.
        setKeyCommandRoutine(&MainCommandMap::keyCommands);
        KeyMappingManager saved;
        ASSERT_TRUE(saved.createProfile("Mine", KeyMappingManager::kStandardProfileName));
        // The name of the current profile is saved with the profiles, and the check on "Mine" at
        // the end reads it back.
        saved.setProfile("Mine");
        saved.save((dir.path() / "state" / PreferencesLocation::kProgramName / "defaultKeyMapping.xml").string());
    }
    FileProject project;
    ASSERT_TRUE(project.load((dir.path() / "project.qxp").string()));
    MainFrame& made = makeFrame();
    // The text after the check is evaluated only when it fails, and then the list has at least one
    // entry to show.
    EXPECT_TRUE(questions.empty()) << questions.front();
    EXPECT_EQ("Mine", made.getKeyMappingManager().getCurrentProfileName());
    // The frame goes before the project and the state folder setting that it was made with.
    frame.reset();
}

TEST(StoredPlacementTest, StoredPlacementsAreAcceptedOnlyWholeAndOnTheDesktop)
{
    const Rect desktop{0, 0, 1200, 900};
    // The text gives show state, left, top, width and height, while a placement holds edges: 100 +
    // 1024 is 1124 and 50 + 768 is 818. State 3 is maximised, and the others tried here, 1, 2 and
    // -1, are taken as normal.
    const struct {
        // Position and size are treated differently. A position outside the desktop, even one too
        // large for an int, is moved in: a width of 640 then ends at 1200 and starts at 560. A
        // size of 0, below 0 or of 40000 refuses the whole text, while 32767 is accepted and cut
        // to the desktop.
        const char* text;
        // Empty means that the text is refused as a whole; no field of it is used.
        std::optional<WindowPlacement> placement;
    } kCases[] = {
        {"3,100,50,1024,768", WindowPlacement{WindowPlacement::kShowMaximized, {100, 50, 1124, 818}}},
        {"1,-8,-8,640,480", WindowPlacement{WindowPlacement::kShowNormal, {0, 0, 640, 480}}},
        {"2,10,20,500,400", WindowPlacement{WindowPlacement::kShowNormal, {10, 20, 510, 420}}},
        // Larger than the desktop, or past its edge: moved and cut onto it.
        {"1,10,20,32767,1", WindowPlacement{WindowPlacement::kShowNormal, {0, 20, 1200, 21}}},
        {"1,10,20,32767,32767", WindowPlacement{WindowPlacement::kShowNormal, desktop}},
        {"3,0,0,32767,32767", WindowPlacement{WindowPlacement::kShowMaximized, desktop}},
        {"1,2147483600,2147483600,640,480", WindowPlacement{WindowPlacement::kShowNormal, {560, 420, 1200, 900}}},
        {"1,99999999999,-99999999999,640,480", WindowPlacement{WindowPlacement::kShowNormal, {560, 0, 1200, 480}}},
        {"1,10,20,0,400", std::nullopt},
        {"1,10,20,500,40000", std::nullopt},
        {"1,10,20,500,99999999999", std::nullopt},
        {"1,10,20,500", std::nullopt},
        {"", std::nullopt},
        {"maximised", std::nullopt},
        // Every field one whole number and nothing else: no digits taken
        // before junk, no other number form.
        {"1,10,20,500,400abc", std::nullopt},
        {"1,10,20,500,400,7", std::nullopt},
        {"1,10,20,500,4e2", std::nullopt},
        {"1,10,20,500,nan", std::nullopt},
        {"1,10,20,500,1e40", std::nullopt},
        {"1,10,20abc,500,400", std::nullopt},
        {"3abc,10,20,500,400", std::nullopt},
        {"1,10,,500,400", std::nullopt},
        {"1,10,20,500,-1", std::nullopt},
        {"1,10,20,500,2147483647", std::nullopt},
        {"1, 10 ,20,500,400 ", WindowPlacement{WindowPlacement::kShowNormal, {10, 20, 510, 420}}},
        {"-1,10,20,500,400", WindowPlacement{WindowPlacement::kShowNormal, {10, 20, 510, 420}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.placement, StoredPlacement::parse(c.text, desktop));
    }
    // Writing turns the edges back into a size, 1124 - 100 giving 1024, so the text is the one
    // that the first case reads.
    EXPECT_EQ("3,100,50,1024,768",
              StoredPlacement::format(WindowPlacement{WindowPlacement::kShowMaximized, {100, 50, 1124, 818}}));
    // Two thirds of 1200 by 900 are 800 by 600. Centring leaves 200 at the left and 150 at the
    // top, which gives the edges 1000 and 750.
    EXPECT_EQ((Rect{200, 150, 1000, 750}), StoredPlacement::fallback(Rect{0, 0, 1200, 900}).normal);
}

TEST_F(MainFrameTest, AnUnusablePlacementGivesTheCentredTwoThirdsWindowAndWritesTheRecoverySection)
{
    // One text of each kind: a zero size, a size too large and a missing field.
    for (const char* stored : {"1,10,20,0,400", "1,10,20,500,40000", "1,10,20,500"}) {
        SCOPED_TRACE(stored);
        frame.reset(); // its layout is saved on exit
        // Written after the reset, as the old frame would otherwise store its own placement over
        // this one.
        profile.writeString(MainFrame::kLayoutSection, MainFrame::kPlacementValue, stored);
        // Emptied for each text, so that a list found afterwards was written by the frame made
        // here.
        profile.writeString(MainFrame::kRecoveryStateSection, platform::ui::DockLayout::kPaneListValue, "");
        MainFrame& made = makeFrame();
        EXPECT_EQ((Rect{200, 150, 1000, 750}), platform::ui::getPlacement(made.window()).normal);
        EXPECT_EQ(storedPaneList(),
                  profile.getString(MainFrame::kRecoveryStateSection, platform::ui::DockLayout::kPaneListValue));
    }
}

TEST_F(MainFrameTest, AStoredMaximisedPlacementIsRestoredAndMaximisedWhenShown)
{
    profile.writeString(MainFrame::kLayoutSection, MainFrame::kPlacementValue, "3,100,50,1024,768");
    MainFrame& made = makeFrame();
    EXPECT_EQ((Rect{100, 50, 1124, 818}), platform::ui::getPlacement(made.window()).normal);
    // A placement that can be used is no reason to write the recovery layout, so its section stays
    // empty.
    EXPECT_EQ("", profile.getString(MainFrame::kRecoveryStateSection, platform::ui::DockLayout::kPaneListValue));

    // Making the frame sets only the normal rectangle. The window is maximised by this later step,
    // and the change may take a moment to arrive.
    made.OnRestoreLayout();
    ASSERT_TRUE(waitFor([&] {
        return platform::ui::getPlacement(made.window()).showState == WindowPlacement::kShowMaximized;
    }));
    // The normal rectangle must survive maximising, since it is the size that the window goes back
    // to.
    EXPECT_EQ((Rect{100, 50, 1124, 818}), platform::ui::getPlacement(made.window()).normal);
}

TEST_F(MainFrameTest, TheLockReachesEveryPaneAndIsStoredWithTheLayout)
{
    MainFrame& made = makeFrame();
    ASSERT_FALSE(made.isLayoutLocked());
    made.OnCommand(CommandIds::kLockLayout);
    EXPECT_TRUE(made.isLayoutLocked());
    for (platform::ui::DockPane* bar : made.panes().getDockingBars())
        EXPECT_TRUE(bar->locked()) << bar->caption();
    // The lock is more than a flag on the panes: the layout itself refuses to dock one.
    EXPECT_FALSE(dockPane(made, MainPaneTable::kMainToolbarId, DockSide::Left));

    made.saveBarState();
    // The default of -1 tells a value that is missing from one stored as 0.
    EXPECT_EQ(1, profile.getInt(MainFrame::kLayoutSection, MainFrame::kLayoutLockedValue, -1));
    // A second call unlocks, and the change has to reach the panes again.
    made.OnLockLayout();
    for (platform::ui::DockPane* bar : made.panes().getDockingBars())
        EXPECT_FALSE(bar->locked()) << bar->caption();
}

TEST_F(MainFrameTest, TheLayoutIsSavedOnExitUnlessTurnedOffAndComesBackWithTheNextFrame)
{
    MainFrame& first = makeFrame();
    EXPECT_TRUE(first.isSaveLayoutOnExit());
    // Left differs from the side that the pane is created on, so finding it there again shows that
    // the layout was read back.
    dockPane(first, MainPaneTable::kPropertyEditorId, DockSide::Left);
    first.panes().getDockLayout()->showPane(*first.panes().paneWithId(MainPaneTable::kOutputId), true, false);
    // Destroying the frame is the exit that saves the layout.
    frame.reset();
    EXPECT_EQ(1, profile.getInt(MainFrame::kLayoutSection, MainFrame::kSaveOnExitValue, -1));
    EXPECT_NE("", profile.getString(MainFrame::kBarStateSection, platform::ui::DockLayout::kPaneListValue));

    MainFrame& second = makeFrame();
    EXPECT_EQ(DockSide::Left, paneSide(second, MainPaneTable::kPropertyEditorId));
    EXPECT_TRUE(paneShown(second, MainPaneTable::kOutputId)) << "Output was shown";

    second.OnCommand(CommandIds::kToggleSaveLayoutOnExit);
    // Moves the pane once saving is off. Were the layout still saved, the third frame would find
    // it on the right.
    dockPane(second, MainPaneTable::kPropertyEditorId, DockSide::Right);
    frame.reset();
    // The switch itself is stored even though the layout is not; without that the next frame would
    // start saving again.
    EXPECT_EQ(0, profile.getInt(MainFrame::kLayoutSection, MainFrame::kSaveOnExitValue, -1));
    MainFrame& third = makeFrame();
    EXPECT_FALSE(third.isSaveLayoutOnExit());
    EXPECT_EQ(DockSide::Left, paneSide(third, MainPaneTable::kPropertyEditorId))
        << "the last layout was not saved";
}

TEST_F(MainFrameTest, TheUpdateTimerFiresTheDispatcherOncePerTickAndTheIdleTimerNothing)
{
    MainFrame& made = makeFrame();
    FrameTickCounter counter;
    made.getUpdateTimerDispatcher().addListener(&counter);
    // Counted from here, as the window's own timer may have ticked already.
    const int before = counter.ticks;
    made.OnTimer(MainFrame::kUpdateTimerId);
    EXPECT_EQ(before + 1, counter.ticks);
    made.OnTimer(MainFrame::kIdleTimerId);
    EXPECT_EQ(before + 1, counter.ticks);
    EXPECT_TRUE(waitFor([&] { return counter.ticks > before + 1; })) << "the window's timer ticks by itself";
    // The dispatcher keeps the counter's address, and the frame lives until TearDown. A tick after
    // the counter has gone out of scope would call a dead object.
    made.getUpdateTimerDispatcher().removeListener(&counter);
}

// A run that a failure stopped on the engine's thread is shown by the next
// update tick, in one box, and only once.
TEST_F(MainFrameTest, TheUpdateTimerShowsWhatStoppedAFailedRunOnce)
{
    MainFrame& made = makeFrame();
    questions.clear();
    made.OnTimer(MainFrame::kUpdateTimerId);
    EXPECT_EQ(std::vector<std::string>(), questions) << "no run failed";
    services->runFailure = "Error during simulation: joint torn";
    // The idle timer is tried first, while the failure still waits, so its silence is not due to
    // an empty text.
    made.OnTimer(MainFrame::kIdleTimerId);
    EXPECT_EQ(std::vector<std::string>(), questions) << "the idle timer tells nothing";
    made.OnTimer(MainFrame::kUpdateTimerId);
    // The first tick took the text with takeRunFailure, so this one finds it empty and opens no
    // box.
    made.OnTimer(MainFrame::kUpdateTimerId);
    EXPECT_EQ(std::vector<std::string>{"Error during simulation: joint torn"}, questions);
}

TEST_F(MainFrameTest, ClosingAsksAboutUnsavedChanges)
{
    using platform::ui::MessageAnswer;
    const struct {
        const char* name;
        bool modified;
        bool running;
        // No value means that the question must not be asked at all, which the check on questions
        // below confirms.
        std::optional<MessageAnswer> answer;
        bool saveSucceeds;
        bool closes;
        // The runtime is stopped only in the rows that close. Cancel and a failed save leave it
        // running, and a running mode is stopped before it.
        std::vector<std::string> journal;
    } kCases[] = {
        {"nothing to save", false, false, std::nullopt, true, true, {"stop runtime"}},
        {"cancel", true, false, MessageAnswer::Cancel, true, false, {}},
        {"no", true, false, MessageAnswer::No, true, true, {"stop runtime"}},
        {"yes, saved", true, false, MessageAnswer::Yes, true, true, {"save", "stop runtime"}},
        {"yes, save failed", true, false, MessageAnswer::Yes, false, false, {"save"}},
        {"a run is stopped first", false, true, std::nullopt, true, true, {"stop mode", "stop runtime"}},
    };
    // One frame serves the whole table, since OnClose only answers whether closing may go on and
    // does not destroy the frame.
    MainFrame& made = makeFrame();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        services->journal.clear();
        questions.clear();
        services->projectModified = c.modified;
        services->modeRunning = c.running;
        services->saveSucceeds = c.saveSucceeds;
        // Each queued answer is used up by its own row's question, so none is left over for the
        // next row.
        if (c.answer)
            answers.push_back(*c.answer);
        EXPECT_EQ(c.closes, made.OnClose());
        EXPECT_EQ(c.journal, services->journal);
        EXPECT_EQ(c.answer ? std::vector<std::string>{MainWindowTexts::kSaveChangesQuestion}
                           : std::vector<std::string>{},
                  questions);
    }
}

} // namespace mainframetest

namespace mainframetest {

TEST_F(MainFrameTest, ABarStateNamingAPaneTheFrameLacksIsIgnoredAndResetTakesTheRecoveryLayout)
{
    MainFrame& first = makeFrame(); // a first start: the recovery layout is the default docking
    dockPane(first, MainPaneTable::kPropertyEditorId, DockSide::Left);
    frame.reset();
    // Confirms that the moved pane was stored; without this the later return to the right would
    // prove nothing.
    ASSERT_EQ(DockSide::Left, paneSide(makeFrame(), MainPaneTable::kPropertyEditorId));
    frame.reset();

    const std::string panes = profile.getString(MainFrame::kBarStateSection, platform::ui::DockLayout::kPaneListValue);
    // Adds one id that no pane of the frame has and leaves the rest of the stored state as it was.
    profile.writeString(MainFrame::kBarStateSection, platform::ui::DockLayout::kPaneListValue, panes + ",59999");
    MainFrame& made = makeFrame();
    EXPECT_FALSE(made.verifyBarState(MainFrame::kBarStateSection));
    // The state is refused as a whole: the left side stored for this pane is not used either,
    // although the pane itself exists.
    EXPECT_EQ(DockSide::Right, paneSide(made, MainPaneTable::kPropertyEditorId)) << "the docking of creation";

    dockPane(made, MainPaneTable::kPropertyEditorId, DockSide::Left);
    // Locks the layout as well, because resetting has to work on a locked layout and to lift the
    // lock.
    made.OnLockLayout();
    made.OnCommand(CommandIds::kResetLayout);
    EXPECT_EQ(DockSide::Right, paneSide(made, MainPaneTable::kPropertyEditorId));
    for (platform::ui::DockPane* bar : made.panes().getDockingBars())
        EXPECT_FALSE(bar->locked()) << bar->caption();
}

// Panes open usable: a pane whose content has no size of its own docks at
// the docking bar's default height rather than its caption's, and the
// property editor shows a names column from the start.
TEST_F(MainFrameTest, PanesOpenAtUsableSizes)
{
    MainFrame& made = makeFrame();
    made.window().show();
    // Both panes start hidden, so running each toggle once opens them.
    for (const int id : {CommandIds::kToggleNodeView, CommandIds::kToggleOutput})
        made.getCommandRouter().execute(id);
    // Lets the pending layout work run, as the heights are read right after it.
    platform::ui::Application::instance()->processEvents();
    for (const int id : {MainPaneTable::kNodeViewId, MainPaneTable::kOutputId}) {
        platform::ui::DockPane* bar = made.panes().getDockLayout()->pane(id);
        ASSERT_NE(nullptr, bar);
        SCOPED_TRACE(bar->caption());
        EXPECT_TRUE(made.panes().getDockLayout()->paneShown(*bar));
        EXPECT_EQ(MainPaneTable::kBarDefaultSize, bar->height());
    }
    const Properties::PropertiesControl* grid = made.panes().getPropertyViewFrame()->grid();
    ASSERT_NE(nullptr, grid);
    // A splitter at or inside the margin would leave the names column no width.
    EXPECT_GT(grid->getSplitterPosition(), grid->getMarginWidth()) << "the names column is open";
}

// Each pane item of the View menu hides its pane when shown and shows it
// again, whatever the pane showed at the start.
TEST_F(MainFrameTest, EachPaneCommandHidesAndShowsItsOwnPane)
{
    // The document kind is set after this, because each new frame comes with a new recorder.
    MainFrame& made = makeFrame();
    // The timeline's item is a scene's.
    services->documentKind = OrvActionDoc::kSceneDocument;
    const struct {
        int command;
        const char* caption;
    } kPaneCommands[] = {
        {CommandIds::kTogglePropertyEditor, "Property Editor"},
        {CommandIds::kToggleTimelineEditor, "Timeline Editor"},
        {CommandIds::kToggleMainToolbar, "Main Toolbar"},
        {CommandIds::kToggleNodeView, "Node View"},
        {CommandIds::kToggleOutput, "Output"},
        {CommandIds::kToggleMotionTransferEditor, "Motion Transfer Editor"},
        {CommandIds::kToggleSceneNotes, "Scene Notes"},
    };
    const platform::ui::DockLayout& layout = *made.panes().getDockLayout();
    for (const auto& entry : kPaneCommands) {
        SCOPED_TRACE(entry.caption);
        // Taken afresh for each command, so a row does not rely on which panes are shown at the
        // start.
        std::vector<bool> before;
        for (platform::ui::DockPane* bar : made.panes().getDockingBars())
            before.push_back(layout.paneShown(*bar));
        ASSERT_TRUE(made.getCommandRouter().execute(entry.command));
        for (std::size_t i = 0; i < before.size(); ++i) {
            const platform::ui::DockPane& bar = *made.panes().getDockingBars()[i];
            // The named pane must flip and the others must stay, which catches a command tied to
            // the wrong pane as well as one that moves two.
            EXPECT_EQ(bar.caption() == entry.caption ? !before[i] : before[i], layout.paneShown(bar)) << bar.caption();
        }
        // Running the same command again must bring back the visibility noted before, for the
        // whole set of panes.
        ASSERT_TRUE(made.getCommandRouter().execute(entry.command));
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(before[i], layout.paneShown(*made.panes().getDockingBars()[i]));
    }
}

// The caption names the document before the program.
TEST_F(MainFrameTest, TheCaptionShowsTheDocumentsTitle)
{
    MainFrame& made = makeFrame();
    EXPECT_EQ("kestrova", made.window().caption());
    made.updateFrameTitle("walk.kps");
    EXPECT_EQ("walk.kps - kestrova", made.window().caption());
    // An empty title drops the separator too, leaving just the program's caption given in
    // makeFrame.
    made.updateFrameTitle("");
    EXPECT_EQ("kestrova", made.window().caption());
}

} // namespace mainframetest
