/*
 * Checks how a TriggeredEventView reads, validates and writes its preferences file, and how the
 * options sheet edits the same values. The view's constructor reads the file, so a test either
 * puts a file in place before it makes a view, or saves with one view and reads back with a
 * second. Message boxes are caught by a hook and log lines go to a file in the project's folder,
 * so failures can be compared as text. One test runs in a child process, because it needs an
 * installation whose data folder is read-only.
 */
#include "app/views/timeline/eventview/EventViewPrefs.h"
#include "app/views/timeline/ViewPreferences.h"
#include "app/views/timeline/eventview/TriggeredEventViewPrefs.h"
#include "app/views/timeline/eventview/tests/EventViewTestSupport.h"
#include "base/core/util/Log.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/PngFile.h"
#include "runtime/PreferencesLocation.h"
#include "tests/support/EndChildProcess.h"
#include "tests/support/ReadOnlyInstall.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using MultiTrackView::TriggeredEventView;
using MultiTrackView::TriggeredEventViewPrefs;
using MultiTrackView::ViewPreferences;

// Binary mode keeps line ends as they are on disk, so two files compare byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string readPreferencesText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Notes every message box and answers OK.
class PreferencesMessages {
public:
    // Setting the hook hands back the previous one, which is kept in m_old for the destructor. The
    // lambda holds this, so the object must stay where it was built while the hook is in place.
    PreferencesMessages()
        : m_old(platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
              texts.push_back(request.text);
              return platform::ui::MessageAnswer::Ok;
          }))
    {
    }
    // Puts the earlier hook back, so that no later message box calls into a destroyed object.
    ~PreferencesMessages() { platform::ui::setMessageHook(std::move(m_old)); }
    // A copy would restore the old hook twice, and the installed lambda would still point at the
    // first object.
    PreferencesMessages(const PreferencesMessages&) = delete;
    PreferencesMessages& operator=(const PreferencesMessages&) = delete;

    std::vector<std::string> texts;

private:
    platform::ui::MessageHook m_old;
};

// Gives each test its own state folder and project copy, so saved preferences never leak from one
// test to the next.
class EventViewPreferencesTest : public ::testing::Test {
protected:
    // Creates the folder first, since the project copy names prefs/userTimeLine.xml without making
    // it. Overwriting lets a test place a second fixture over the first.
    void placeFixture(const std::string& name)
    {
        std::filesystem::create_directories(project.preferencesFile().parent_path());
        std::filesystem::copy_file(runtimetest::fixture("timeline/" + name), project.preferencesFile(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Each call is a fresh read of the preferences file, as the constructor loads it. The view
    // keeps using the recorder, so it must be gone before the fixture is.
    std::unique_ptr<TriggeredEventView> makeView() { return std::make_unique<TriggeredEventView>(recorder); }

    // Declaration order matters here: state takes its value from stateHome, and members are
    // destroyed in reverse, so the folder outlives the variable that names it.
    TempDir stateHome;
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    eventviewtest::TimelineProjectCopy project;
    timelinetest::GuiApplicationForTest app;
    eventviewtest::RecordingEventViewEngine recorder;
};

// Sets all nine fields, so the result does not depend on the defaults, then compares the whole
// text. A change in attribute order, indentation or line ends fails here even when the values are
// right.
TEST_F(EventViewPreferencesTest, SavedPreferencesMatchTheHandMadeFile)
{
    auto view = makeView();
    ViewPreferences& p = view->preferences();
    p.tooltipsEnabled = false;
    p.tooltipDelay = 750;
    p.tooltipDuration = 4000;
    p.tooltipPadding = 3;
    p.lineEnabled = true;
    p.lineWidth = 2;
    p.lineStyle = ViewPreferences::kLineDashed;
    p.holdDelay = 300;
    p.channelStyle = ViewPreferences::kChannelBlock;
    view->saveToFile();
    EXPECT_EQ(readPreferencesText(project.preferencesFile()),
              readPreferencesText(runtimetest::fixture("timeline/userTimeLine.xml")));
}

TEST_F(EventViewPreferencesTest, TheConstructorReadsTheFileAndMissingPartsKeepTheirFields)
{
    placeFixture("userTimeLine.xml");
    auto view = makeView();
    // A reference to the view's own preferences, not a copy: after the second load below, the same
    // name shows the new values.
    const ViewPreferences& read = view->preferences();
    EXPECT_FALSE(read.tooltipsEnabled);
    EXPECT_EQ(read.tooltipDelay, 750);
    EXPECT_EQ(read.tooltipDuration, 4000);
    EXPECT_EQ(read.tooltipPadding, 3);
    EXPECT_EQ(read.lineWidth, 2);
    EXPECT_EQ(read.lineStyle, ViewPreferences::kLineDashed);
    EXPECT_EQ(read.holdDelay, 300);
    EXPECT_EQ(read.channelStyle, ViewPreferences::kChannelBlock);

    // No "Selection" element, and attributes missing from the others.
    placeFixture("withoutSelection.xml");
    // Marks three fields that the second file leaves out. The values differ from those the first
    // file gave (300, 4000), so a load that reset missing parts would be seen.
    view->preferences().holdDelay = 999;
    view->preferences().tooltipDuration = 1234;
    view->preferences().lineEnabled = false;
    // Loads into the existing view, because a new view would start from defaults and could not
    // show that a missing attribute leaves the current value alone. Here 999 and 1234 stay, while
    // the delay goes from 750 to 600 and the line width from 2 to 3.
    ASSERT_TRUE(view->load(project.preferencesFile().string()));
    EXPECT_EQ(read.holdDelay, 999);
    EXPECT_EQ(read.tooltipDuration, 1234);
    EXPECT_FALSE(read.lineEnabled);
    EXPECT_TRUE(read.tooltipsEnabled);
    EXPECT_EQ(read.tooltipDelay, 600);
    EXPECT_EQ(read.lineWidth, 3);
    EXPECT_EQ(read.channelStyle, ViewPreferences::kChannelInvisible);
}

TEST_F(EventViewPreferencesTest, EveryFieldSurvivesARoundTrip)
{
    // The field name only labels a failure; the function makes the single change under test.
    struct Case {
        std::string field;
        std::function<void(ViewPreferences&)> change;
    };
    const Case cases[] = {
        {"tooltipsEnabled", [](ViewPreferences& p) { p.tooltipsEnabled = false; }},
        {"tooltipDelay", [](ViewPreferences& p) { p.tooltipDelay = 1500; }},
        {"tooltipDuration", [](ViewPreferences& p) { p.tooltipDuration = 9000; }},
        {"tooltipPadding", [](ViewPreferences& p) { p.tooltipPadding = 6; }},
        {"holdDelay", [](ViewPreferences& p) { p.holdDelay = 400; }},
        {"lineEnabled", [](ViewPreferences& p) { p.lineEnabled = false; }},
        {"lineWidth", [](ViewPreferences& p) { p.lineWidth = 4; }},
        {"lineStyle", [](ViewPreferences& p) { p.lineStyle = ViewPreferences::kLineDotted; }},
        {"channelStyle", [](ViewPreferences& p) { p.channelStyle = ViewPreferences::kChannelInvisible; }},
    };
    // Changes one field per round and compares all nine, so a value written under another field's
    // attribute shows up as well as a value that is lost.
    for (const Case& c : cases) {
        auto saved = makeView();
        c.change(saved->preferences());
        saved->saveToFile();
        // A second view is needed: the saved one already holds the change in memory and would
        // prove nothing about the file.
        auto loaded = makeView();
        const ViewPreferences& a = saved->preferences();
        const ViewPreferences& b = loaded->preferences();
        EXPECT_EQ(a.tooltipsEnabled, b.tooltipsEnabled) << c.field;
        EXPECT_EQ(a.tooltipDelay, b.tooltipDelay) << c.field;
        EXPECT_EQ(a.tooltipDuration, b.tooltipDuration) << c.field;
        EXPECT_EQ(a.tooltipPadding, b.tooltipPadding) << c.field;
        EXPECT_EQ(a.holdDelay, b.holdDelay) << c.field;
        EXPECT_EQ(a.lineEnabled, b.lineEnabled) << c.field;
        EXPECT_EQ(a.lineWidth, b.lineWidth) << c.field;
        EXPECT_EQ(a.lineStyle, b.lineStyle) << c.field;
        EXPECT_EQ(a.channelStyle, b.channelStyle) << c.field;
        // The next round's first view would otherwise read this file and start with the earlier
        // change still in it. With the file gone, each round differs from the defaults in one
        // field.
        std::filesystem::remove(project.preferencesFile());
    }
}

// A number no timeline can use (a tool tip padded wider than any screen, a
// hover line wider than a marker, a style the pages do not offer) is
// refused alone: that field keeps its default, the others are read, and the
// run log names the file and the value.
TEST_F(EventViewPreferencesTest, ANumberNoTimelineCanUseIsRefusedAloneAndLogged)
{
    // One bad attribute per case. The refusal is the text the log must contain, and the function
    // tells whether the refused field kept its default.
    struct Case {
        std::string tips;  // attributes of ToolTips
        std::string line;  // attributes of FrameLine
        std::string refusal;
        std::function<bool(const ViewPreferences&)> tookItsDefault;
    };
    // The functions below hold this by reference, so it has to outlive the cases.
    const ViewPreferences defaults;
    // The valid attributes. A case replaces either this string or the next one, and that choice
    // later tells which element holds the bad value.
    const std::string tips = R"(enabled="false" delay="750" showTime="8000" padding="3")";
    const std::string line = R"(enabled="true" width="2" style="1")";
    // The bad values fail in different ways: 2147483647 still fits a 32-bit int and is refused by
    // the limit, 99999999999 does not fit and must still be reported in full, and 2px must not be
    // read as 2.
    const std::vector<Case> cases = {
        {R"(enabled="false" delay="750" showTime="8000" padding="2147483647")", line,
         "The attribute padding of <ToolTips> is 2147483647, above 100",
         [&](const ViewPreferences& p) { return p.tooltipPadding == defaults.tooltipPadding; }},
        {R"(enabled="false" delay="0" showTime="8000" padding="3")", line, "The attribute delay of <ToolTips> is 0, below 1",
         [&](const ViewPreferences& p) { return p.tooltipDelay == defaults.tooltipDelay; }},
        {R"(enabled="false" delay="750" showTime="99999999999" padding="3")", line,
         "The attribute showTime of <ToolTips> is 99999999999, above 60000",
         [&](const ViewPreferences& p) { return p.tooltipDuration == defaults.tooltipDuration; }},
        {tips, R"(enabled="true" width="2147483647" style="1")", "The attribute width of <FrameLine> is 2147483647, above 64",
         [&](const ViewPreferences& p) { return p.lineWidth == defaults.lineWidth; }},
        {tips, R"(enabled="true" width="2" style="9")", "The attribute style of <FrameLine> is 9, above 2",
         [&](const ViewPreferences& p) { return p.lineStyle == defaults.lineStyle; }},
        {tips, R"(enabled="true" width="2px" style="1")", "The attribute width of <FrameLine> is 2px, not a whole number",
         [&](const ViewPreferences& p) { return p.lineWidth == defaults.lineWidth; }},
    };
    const std::filesystem::path logFile = project.dir / "run.log";
    // The log is one shared object, so its file name is remembered and put back for the tests that
    // follow.
    const std::filesystem::path oldLog = Log::getInstance().getFileName();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        std::filesystem::create_directories(project.preferencesFile().parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the view reads it. Selection and ChannelDisplay come after the bad attribute,
        // which shows that reading goes on past it.
        std::ofstream(project.preferencesFile())
            << "<?xml version=\"1.0\"?>\n<TriggeredEventView><ToolTips " << c.tips << "/><FrameLine " << c.line
            << "/><Selection delay=\"300\"/><ChannelDisplay style=\"0\"/></TriggeredEventView>\n";
        // Starts each case with no log, so a refusal found below cannot come from an earlier case.
        std::filesystem::remove(logFile);
        // The log has to be redirected before the view is made, since the refusal is logged while
        // the constructor reads. It is switched back straight after, to keep other messages out.
        Log::getInstance().setFileName(logFile);
        std::unique_ptr<TriggeredEventView> view = makeView();
        Log::getInstance().setFileName(oldLog);
        const ViewPreferences& p = view->preferences();
        EXPECT_TRUE(c.tookItsDefault(p));
        EXPECT_FALSE(p.tooltipsEnabled);
        EXPECT_EQ(300, p.holdDelay);
        EXPECT_EQ(ViewPreferences::kChannelBlock, p.channelStyle);
        // Equal tips mean the bad value is in FrameLine, so the tool tip numbers must have been
        // read; otherwise the line's numbers must have been. The showTime case, for example, takes
        // the second branch and expects width 2 and the dashed style.
        if (c.tips == tips) {
            EXPECT_EQ(750, p.tooltipDelay);
            EXPECT_EQ(3, p.tooltipPadding);
        } else {
            EXPECT_EQ(2, p.lineWidth);
            EXPECT_EQ(ViewPreferences::kLineDashed, p.lineStyle);
        }
        const std::string log = readPreferencesText(logFile);
        EXPECT_NE(log.find(project.preferencesFile().string()), std::string::npos) << log;
        EXPECT_NE(log.find(c.refusal), std::string::npos) << log;
    }
}

// An unreadable file must not stop the view from being built: the constructor does not throw, the
// fields hold their defaults and the log names the file.
TEST_F(EventViewPreferencesTest, ADamagedFileKeepsTheDefaultsAndIsLogged)
{
    placeFixture("damaged.xml");
    const std::filesystem::path logFile = project.dir / "run.log";
    const std::filesystem::path oldLog = Log::getInstance().getFileName();
    Log::getInstance().setFileName(logFile);
    // Declared outside the macro so that the view is still there for the checks after it.
    std::unique_ptr<TriggeredEventView> view;
    EXPECT_NO_THROW(view = makeView());
    Log::getInstance().setFileName(oldLog);
    ASSERT_NE(view, nullptr);
    const ViewPreferences defaults;
    EXPECT_EQ(view->preferences().tooltipsEnabled, defaults.tooltipsEnabled);
    EXPECT_EQ(view->preferences().tooltipDelay, defaults.tooltipDelay);
    EXPECT_EQ(view->preferences().holdDelay, defaults.holdDelay);
    const std::string log = readPreferencesText(logFile);
    EXPECT_NE(log.find(project.preferencesFile().string()), std::string::npos) << log;
    // Built whole: the sheet and the ruler come with the window.
    EXPECT_EQ(view->OnCreate(), 0);
    EXPECT_NE(view->findTrack(MultiTrackView::View::kRulerTrackId), nullptr);
}

TEST_F(EventViewPreferencesTest, SavingWhereNoFileCanBeWrittenShowsTheMessage)
{
    // A plain file where the preferences' folder should be, and where the
    // state folder should be too: nothing can take the file.
    std::ofstream(project.preferencesFile().parent_path()) << "in the way";
    std::ofstream(stateHome / "blocked") << "in the way";
    // Points the state folder below a plain file, so no folder can be created there. It must be
    // set before the click, when the place for the file is looked up.
    ScopedEnv blockedState("XDG_STATE_HOME", (stateHome / "blocked").string());
    auto view = makeView();
    ASSERT_EQ(view->OnCreate(), 0);
    // A value of its own, to show at the end that a failed save leaves the preferences in memory
    // untouched.
    view->preferences().holdDelay = 333;
    // Must exist before the click, or the message box would go to the previous hook.
    PreferencesMessages messages;
    platform::ui::Button* save = view->preferencesSheet().sheet().button(TriggeredEventViewPrefs::kSaveButtonId);
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_EQ(messages.texts.size(), 1u);
    // The constant gives the length and the literal gives the wording, so a changed constant fails
    // the comparison. The text after the prefix is only required to be there, as the reason is not
    // fixed.
    const std::string prefix = TriggeredEventView::kSaveFailedMessage;
    EXPECT_EQ(messages.texts[0].substr(0, prefix.size()), "Saving preferences failed: \n");
    EXPECT_GT(messages.texts[0].size(), prefix.size()) << "the reason follows";
    EXPECT_EQ(view->preferences().holdDelay, 333);
}

// Installed where the data folder cannot be written: the sheet's Save keeps
// the preferences in the state folder without a word, the shipped file stays
// as it was, and the next view reads what was saved.
class EventViewPreferencesReadOnlyInstallTest : public EventViewPreferencesTest {
protected:
    static constexpr const char* kShippedName = "userTimeLine.xml";

    // In the death test's child; ends it.
    [[noreturn]] void saveAndReadBack(const std::string& shipped)
    {
        // A project whose one import points at the shipped file by its bare name, so both lie side
        // by side in the data folder.
        const std::string projectText = std::string("<Project description=\"t\"><Imports><File type=\"")
                                        + TriggeredEventView::kPreferencesFileType + "\" name=\""
                                        + TriggeredEventView::kPreferencesFileName + "\" path=\"" + kShippedName
                                        + "\"/></Imports></Project>";
        const auto install = testsupport::enterReadOnlyInstall({{kShippedName, shipped}, {"project.qxp", projectText}});
        // Loaded before any view is made, since the constructor looks for the preferences file at
        // once. The 300 checked below shows that the shipped file was the one read.
        FileProject installed;
        CHILD_CHECK(installed.load((install.data / "project.qxp").string()));
        PreferencesMessages messages;
        auto view = makeView();
        // Copied as a number, because the field itself is overwritten with 444 two steps later.
        const int shippedDelay = view->preferences().holdDelay;
        CHILD_CHECK(view->OnCreate() == 0);
        view->preferences().holdDelay = 444;
        platform::ui::Button* save = view->preferencesSheet().sheet().button(TriggeredEventViewPrefs::kSaveButtonId);
        CHILD_CHECK(save != nullptr);
        save->click();

        const std::filesystem::path kept = install.state / PreferencesLocation::kProgramName / kShippedName;
        // The outcomes are collected into locals while the files still exist, then the
        // installation is removed, and only then are they checked. A check that ends the child
        // early therefore leaves no folder behind.
        const bool keptWritten = std::filesystem::exists(kept);
        const bool shippedKept = TempDir::readFile(install.data / kShippedName) == shipped;
        // A new view reads from disk: 444 shows that the kept copy wins over the shipped file,
        // which still says 300.
        const int readBack = makeView()->preferences().holdDelay;
        const bool silent = messages.texts.empty();
        install.remove();
        CHILD_CHECK(shippedDelay == 300);
        CHILD_CHECK(silent);
        CHILD_CHECK(keptWritten);
        CHILD_CHECK(shippedKept);
        CHILD_CHECK(readBack == 444);
        ::testsupport::endChildProcess(0);
    }
};

TEST_F(EventViewPreferencesReadOnlyInstallTest, SaveKeepsThePreferencesInTheStateFolderAndTheyAreReadBack)
{
    // This style starts the test program again for the child and runs this test from its
    // beginning, so the child builds its own fixture and does not inherit a half-used one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string shipped = TempDir::readFile(runtimetest::fixture("timeline/userTimeLine.xml"));
    // Exit code 0 is reached only after the checks at the end of saveAndReadBack have passed.
    EXPECT_EXIT(saveAndReadBack(shipped), ::testing::ExitedWithCode(0), "");
}

TEST_F(EventViewPreferencesTest, TheSheetsButtonsSaveResetAndClose)
{
    auto view = makeView();
    ASSERT_EQ(view->OnCreate(), 0);
    TriggeredEventViewPrefs& prefs = view->preferencesSheet();
    platform::ui::PropertySheet& sheet = prefs.sheet();
    EXPECT_EQ(sheet.caption(), "Event View Options");
    ASSERT_EQ(sheet.pageCount(), 2);
    EXPECT_EQ(sheet.page(0)->title(), "Event View");
    EXPECT_EQ(sheet.page(1)->title(), "Indicator");
    EXPECT_EQ(sheet.buttonCaptions(), (std::vector<std::string>{"Save", "Reset", "Close"}));
    const platform::ui::Rect tabs = sheet.tabRect();
    const int ids[] = {TriggeredEventViewPrefs::kSaveButtonId, TriggeredEventViewPrefs::kResetButtonId,
                       TriggeredEventViewPrefs::kCloseButtonId};
    // Each button is 60 wide with a gap of 7, which gives the step of 67: the third starts at
    // tabs.left + 134. The same gap of 7 separates the row from the tabs.
    for (int i = 0; i < 3; ++i) {
        platform::ui::Button* button = sheet.button(ids[i]);
        ASSERT_NE(button, nullptr) << ids[i];
        EXPECT_EQ(button->left(), tabs.left + 67 * i);
        EXPECT_EQ(button->top(), tabs.bottom + 7);
        EXPECT_EQ(button->width(), 60);
        EXPECT_EQ(button->height(), 20);
    }
    EXPECT_FALSE(sheet.pageCreated(1)) << "the Indicator page is made when first shown";

    view->showPreferences({300, 500});
    EXPECT_TRUE(prefs.shown());
    // The point given to showPreferences becomes the lower left corner, so the sheet opens upwards
    // from it.
    const platform::ui::Rect placed = sheet.window()->screenRect();
    EXPECT_EQ(placed.left, 300);
    EXPECT_EQ(placed.bottom, 500);

    // Save writes the file.
    view->preferences().tooltipDelay = 1700;
    sheet.button(TriggeredEventViewPrefs::kSaveButtonId)->click();
    EXPECT_TRUE(std::filesystem::exists(project.preferencesFile()));
    // Read through a new view, so the 1700 comes from the file and not from the sheet's own view.
    EXPECT_EQ(makeView()->preferences().tooltipDelay, 1700);

    // Reset: the defaults, shown on the active page at once.
    sheet.button(TriggeredEventViewPrefs::kResetButtonId)->click();
    EXPECT_EQ(view->preferences().tooltipDelay, ViewPreferences::kDefaultTooltipDelayMs);
    // Looks at the edit field itself, as resetting the preferences alone would leave the old 1700
    // on screen.
    EXPECT_EQ(sheet.page(0)->dialog().text(MultiTrackView::EventViewPrefs::kTooltipDelayEditId),
              std::to_string(ViewPreferences::kDefaultTooltipDelayMs));

    // Close and the close box hide; the sheet comes back on the page it had.
    ASSERT_TRUE(sheet.setActivePage(1));
    sheet.button(TriggeredEventViewPrefs::kCloseButtonId)->click();
    EXPECT_FALSE(prefs.shown());
    view->showPreferences({300, 500});
    EXPECT_EQ(sheet.activeIndex(), 1);
    // Closes the window the way its close box does. The cast to a reference throws if the window
    // is not a Form, which fails the test.
    dynamic_cast<platform::ui::Form&>(*sheet.window()).close();
    EXPECT_FALSE(prefs.shown());
    // Hiding a sheet that is already hidden must change nothing.
    view->hidePreferences();
    EXPECT_FALSE(prefs.shown());
}

TEST_F(EventViewPreferencesTest, DrawsTheEventViewOptionsSheet)
{
    auto view = makeView();
    ASSERT_EQ(view->OnCreate(), 0);
    view->showPreferences({200, 400});
    const platform::ui::Image image = view->preferencesSheet().sheet().render();
    // An empty image would make the later steps meaningless, so the test stops here.
    ASSERT_GT(image.width(), 0);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "event_view_options.png";
    platform::ui::savePngFile(image, file);
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    // Every text of the sheet, each page's labels and its own buttons, reads
    // whole in the sheet's font; the other pages are drawn beside the first.
    platform::ui::PropertySheet& sheet = view->preferencesSheet().sheet();
    // Each page is made active before it is examined, because a page is created only when first
    // shown.
    for (int page = 0; page < sheet.pageCount(); ++page) {
        ASSERT_TRUE(sheet.setActivePage(page));
        // Compared with an empty list, not just tested for emptiness, so that a failure prints the
        // texts that were cut off.
        EXPECT_EQ(std::vector<std::string>{}, dynamic_cast<platform::ui::Form&>(*sheet.window()).unreadableTexts())
            << "page " << page;
        // Page 0 was saved above under the plain name; page 1 becomes
        // event_view_options_page1.png.
        if (page > 0)
            platform::ui::savePngFile(sheet.render(), folder / ("event_view_options_page" + std::to_string(page) + ".png"));
    }
}

} // namespace
