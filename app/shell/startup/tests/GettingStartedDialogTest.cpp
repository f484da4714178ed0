/*
 * Tests the welcome dialog at three levels: alone with a profile in a temporary folder, under its
 * owner with a recording frame, and inside the main frame. The dialog tests check its look and
 * what each way of closing it leaves in the stored start value. The owner and frame tests follow
 * the page's life: opened once, released after its window goes, opened again by the command. The
 * release comes from the event loop, so a test that needs it waits for a null dialog instead of
 * expecting one straight after the close.
 */
#include "app/shell/frame/tests/MainFrameTestSupport.h"
#include "app/shell/startup/GettingStartedDialog.h"
#include "app/shell/startup/GettingStartedPage.h"
#include "app/views/CommandIds.h"
#include "app/views/tests/MainFrameStandIn.h"
#include "app/views/panels/BottomPanel.h"
#include "platform/ui/Form.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/Widget.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/PageLinkClick.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// Means that no start value is stored. The end cases use 0, 1 and 5, so -1 cannot be mistaken for
// a written value.
constexpr int kNoStartValue = -1;

// The dialog alone, writing to a profile in a temporary folder.
class GettingStartedDialogTest : public UiTest {
protected:
    // There is no help object and no handler for the window's end here, so the dialog's only
    // lasting effect is what it writes to the profile.
    GettingStartedDialog::Setup setup() { return GettingStartedDialog::Setup{nullptr, &profile, {}}; }
    // The fallback is kNoStartValue and not the dialog's own default, so a missing entry can be
    // told from a stored 0 or 1.
    int storedShow() const
    {
        return profile.getInt(GettingStartedDialog::kSettingsSection, GettingStartedDialog::kShowValue, kNoStartValue);
    }

    // The order of these members matters: the folder comes before the variables that point into
    // it, and both variables are set by the time the profile is constructed. Destruction runs the
    // other way round.
    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    platform::ui::ApplicationProfile profile{"Tavolant", "gettingStartedTest"};
};

TEST_F(GettingStartedDialogTest, ShowsItsPageWithTheHiddenTickedCheckAndTheColouredOk)
{
    GettingStartedDialog welcome(setup());
    // Unticked before Create(), so that the ticked state expected below can only come from the
    // initialising.
    welcome.setShowOnStartupCheck(false);
    ASSERT_TRUE(welcome.Create());
    EXPECT_FALSE(welcome.Create()) << "made once";
    welcome.ShowWindow();
    app().processEvents();

    EXPECT_EQ(800, welcome.dialog().id());
    EXPECT_EQ("Getting Started", welcome.dialog().title());
    EXPECT_TRUE(welcome.isWindowShown());
    ASSERT_NE(nullptr, welcome.shownCheck());
    EXPECT_TRUE(welcome.isShowOnStartupChecked()) << "ticked when it initialises";
    platform::ui::Widget* check = welcome.dialog().shownControl(GettingStartedDialog::kShowCheckId);
    ASSERT_NE(nullptr, check);
    // The check is ticked but invisible, so a person has no way to untick it. This fits the end
    // cases below, where OK writes 1 even after a stored 0.
    EXPECT_FALSE(check->visible());
    EXPECT_EQ(0x000000u, welcome.shownCheck()->getBoxColour());
    EXPECT_EQ(0xFFFFFFu, welcome.shownCheck()->getInkColour());
    EXPECT_EQ(0x7F7F7Fu, welcome.shownCheck()->getDisabledInkColour());
    ASSERT_NE(nullptr, welcome.okButton());
    // The four numbers are those of the kOk constants in PageDialogLook, written out so that a
    // change there fails here.
    EXPECT_EQ(0xFFFFFFu, welcome.okButton()->getTextColour());
    EXPECT_EQ(0x000000u, welcome.okButton()->getBackgroundColour());
    EXPECT_EQ(0x7F7F7Fu, welcome.okButton()->getDisabledTextColour());
    EXPECT_EQ(0x564F4Du, welcome.okButton()->getDisabledBackgroundColour());
    const GettingStartedDialog::ControlColours colours = GettingStartedDialog::OnCtlColor();
    EXPECT_EQ(platform::ui::Color::white(), colours.text);
    EXPECT_FALSE(colours.background.has_value());
    EXPECT_EQ(platform::ui::Color::black(), colours.brush);

    // Each of the page's links leads somewhere.
    platform::ui::Widget* page = welcome.dialog().shownControl(platform::ui::HtmlPageDialog::kPageControlId);
    ASSERT_NE(nullptr, page);
    // Help is null in this setup, so for the help and forum links this checks that the page takes
    // the click, not what it opens.
    for (const std::string link : {"#demo", "#help", "#forum"})
        EXPECT_TRUE(platform::ui::clickPageLink(*page, link)) << link;

    const platform::ui::Image picture = welcome.dialog().render();
    // A lower bound, worked out in pixels from 233 dialog units: a taller picture passes, one cut
    // short fails.
    EXPECT_GE(picture.height(), platform::ui::toPixels({0, 0, 277, 233}).height);
    // The picture is saved for a person to look at; no check compares it with another.
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "getting-started.png");
}

// Ok calls the dialog's click directly, while OkButton sends a mouse click to the button's widget
// and so also covers the way from the widget to the dialog.
enum class GettingStartedEnd { Ok, OkButton, Escape, CloseBox };

// One way to end the dialog. An empty before leaves the profile without an entry; after is the
// value read back, kNoStartValue when there is still none.
struct GettingStartedEndCase {
    const char* name;
    GettingStartedEnd end;
    std::optional<int> before;
    int after;
};

class GettingStartedEndTest : public GettingStartedDialogTest,
                              public ::testing::WithParamInterface<GettingStartedEndCase> {};

TEST_P(GettingStartedEndTest, OkWritesOneAndEscapeWritesNothing)
{
    const GettingStartedEndCase& c = GetParam();
    if (c.before)
        profile.writeInt(GettingStartedDialog::kSettingsSection, GettingStartedDialog::kShowValue, *c.before);
    GettingStartedDialog welcome(setup());
    // No stored value counts as 1. The value set here does not survive Create(), which ticks the
    // check, so OkAfterZero still expects 1.
    welcome.setShowOnStartupCheck(c.before.value_or(1) != 0);
    ASSERT_TRUE(welcome.Create());
    welcome.ShowWindow();
    app().processEvents();

    switch (c.end) {
    case GettingStartedEnd::Ok:
        welcome.dialog().click(platform::ui::kDialogIdOk);
        break;
    case GettingStartedEnd::OkButton:
        platform::ui::clickMouse(*welcome.dialog().shownControl(platform::ui::kDialogIdOk), 5, 5);
        break;
    case GettingStartedEnd::Escape:
        welcome.dialog().pressKey(platform::ui::DialogKey::Escape);
        break;
    // Closes the form itself instead of calling the dialog, so the dialog has to notice that its
    // window went. The braces are needed because form is declared inside a case.
    case GettingStartedEnd::CloseBox: {
        auto* form = dynamic_cast<platform::ui::Form*>(welcome.dialog().window());
        ASSERT_NE(nullptr, form);
        form->close();
        break;
    }
    }

    EXPECT_EQ(c.after, storedShow());
    EXPECT_FALSE(welcome.hasWindow());
    EXPECT_FALSE(welcome.isWindowShown());
    // hasWindow() is already false, yet window() can still be dereferenced: ending the dialog
    // hides the widget and does not destroy it at once.
    EXPECT_FALSE(welcome.dialog().window()->visible());
}

// The stored 5 tells an untouched value from a rewritten one: had closing saved the check's state,
// 0 or 1 would be read back.
INSTANTIATE_TEST_SUITE_P(
    Ends, GettingStartedEndTest,
    ::testing::Values(GettingStartedEndCase{"OkFirstTime", GettingStartedEnd::Ok, std::nullopt, 1},
                      GettingStartedEndCase{"OkAfterZero", GettingStartedEnd::Ok, 0, 1},
                      GettingStartedEndCase{"OkButtonClicked", GettingStartedEnd::OkButton, 0, 1},
                      GettingStartedEndCase{"EscapeFirstTime", GettingStartedEnd::Escape, std::nullopt, kNoStartValue},
                      GettingStartedEndCase{"EscapeKeepsZero", GettingStartedEnd::Escape, 0, 0},
                      GettingStartedEndCase{"CloseBoxKeepsFive", GettingStartedEnd::CloseBox, 5, 5}),
    [](const ::testing::TestParamInfo<GettingStartedEndCase>& info) { return std::string(info.param.name); });

// The frame over which the page opens, by what it was told.
class GettingStartedTestFrame : public MainFrameStandIn {
public:
    // Both calls go into one list, so a single comparison checks their number and their order.
    void redrawViewport() override { told.push_back("redraw"); }
    void takeFocusBack() override { told.push_back("focus back"); }
    std::vector<std::string> told;
};

TEST_F(GettingStartedDialogTest, ItsOwnerOpensItOnceAndTellsTheFrameWhenItsWindowIsGone)
{
    // Declared before the owner, which keeps a pointer to it, so that it is destroyed after the
    // owner.
    GettingStartedTestFrame frame;
    GettingStartedPage owner(GettingStartedPage::Setup{&frame, nullptr, &profile});
    // Nothing is stored yet, so this answer comes from the default.
    EXPECT_TRUE(owner.isWantedAtStart());
    ASSERT_EQ(nullptr, owner.getDialog());

    owner.OnGettingStarted();
    GettingStartedDialog* first = owner.getDialog();
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->isWindowShown());
    owner.OnGettingStarted();
    EXPECT_EQ(first, owner.getDialog()) << "nothing happens while it is open";
    // One redraw after two commands shows that the second returned before it reached the frame.
    EXPECT_EQ(std::vector<std::string>{"redraw"}, frame.told);

    first->dialog().pressKey(platform::ui::DialogKey::Escape);
    // Once this succeeds, first points to a deleted dialog; the steps below ask the owner for the
    // new one.
    ASSERT_TRUE(waitFor([&] { return owner.getDialog() == nullptr; })) << "released once its window is gone";
    EXPECT_EQ((std::vector<std::string>{"redraw", "focus back"}), frame.told);

    owner.OnGettingStarted();
    ASSERT_NE(nullptr, owner.getDialog()) << "opened again";
    EXPECT_TRUE(owner.getDialog()->isWindowShown());
    owner.getDialog()->dialog().click(platform::ui::kDialogIdOk);
    // Read without waiting: OK writes the value while it ends the dialog, ahead of the release.
    EXPECT_EQ(1, storedShow());
    ASSERT_TRUE(waitFor([&] { return owner.getDialog() == nullptr; }));

    // OK has just stored 1, so this 0 is what turns the answer round. The same owner sees it
    // because isWantedAtStart() reads the profile on each call.
    profile.writeInt(GettingStartedDialog::kSettingsSection, GettingStartedDialog::kShowValue, 0);
    EXPECT_FALSE(owner.isWantedAtStart());
}

} // namespace

namespace mainframetest {

class GettingStartedFrameTest : public MainFrameTest {
protected:
    // Affects only frames made afterwards, because a frame decides about the page while it is
    // being made. That is why the tests call this before makeFrame().
    void showAtStart(int value)
    {
        profile.writeInt(GettingStartedDialog::kSettingsSection, GettingStartedDialog::kShowValue, value);
    }
};

TEST_F(GettingStartedFrameTest, TheFrameShowsThePageAtStartUnlessTurnedOff)
{
    // Has to come before the first showAtStart(), as it relies on a profile without a start value.
    MainFrame& made = makeFrame();
    ASSERT_NE(nullptr, made.gettingStarted().getDialog()) << "shown on a first start";
    EXPECT_TRUE(made.gettingStarted().getDialog()->isWindowShown());
    EXPECT_TRUE(made.gettingStarted().getDialog()->isShowOnStartupChecked());

    showAtStart(0);
    EXPECT_EQ(nullptr, makeFrame().gettingStarted().getDialog());
    showAtStart(1);
    EXPECT_NE(nullptr, makeFrame().gettingStarted().getDialog());
}

// The page's hint sends the reader to the bar that holds the Simulate
// button: the bottom bar, not the main toolbar.
TEST_F(GettingStartedFrameTest, TheSimulateHintNamesTheBottomBar)
{
    MainFrame& made = makeFrame();
    ASSERT_NE(nullptr, made.gettingStarted().getDialog());
    const std::string& page = made.gettingStarted().getDialog()->page().html();
    // The wording and the button are checked together, so moving the button to another bar without
    // rewording the hint fails the test.
    EXPECT_NE(std::string::npos, page.find("Click Simulate on the bottom bar")) << page;
    EXPECT_EQ(std::string::npos, page.find("main toolbar")) << page;
    EXPECT_EQ(std::string::npos, page.find("Tavolant")) << page;
    ASSERT_NE(nullptr, made.panes().getBottomPanel());
    const auto& buttons = made.panes().getBottomPanel()->transportButtons();
    // The button is found by its command id, so its place among the others and its look do not
    // matter.
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](const std::unique_ptr<CImageButton>& button) {
        return button->m_commandId == static_cast<unsigned>(CommandIds::kSimulateOrStop);
    })) << "no Simulate button on the bottom bar";
}

TEST_F(GettingStartedFrameTest, TheCommandOpensThePageAgainOnceItClosed)
{
    // Turned off first, so the frame starts without the page and the command alone can have opened
    // it.
    showAtStart(0);
    MainFrame& made = makeFrame();
    ASSERT_EQ(nullptr, made.gettingStarted().getDialog());

    // Goes through the frame's command dispatch, so it also checks that this id leads to the page.
    EXPECT_TRUE(made.OnCommand(33179));
    GettingStartedDialog* first = made.gettingStarted().getDialog();
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->isWindowShown());
    made.OnCommand(33179);
    EXPECT_EQ(first, made.gettingStarted().getDialog()) << "nothing happens while it is open";

    first->dialog().click(platform::ui::kDialogIdOk);
    // OK has replaced the 0 stored at the top of the test. The fallback of 0 differs from the
    // expected 1, so a missing entry fails as well.
    EXPECT_EQ(1, profile.getInt(GettingStartedDialog::kSettingsSection, GettingStartedDialog::kShowValue, 0));
    ASSERT_TRUE(waitFor([&] { return made.gettingStarted().getDialog() == nullptr; })) << "released by the frame";

    // Asks the owner directly this time, which shows that the release left it ready to open
    // another page.
    made.gettingStarted().OnGettingStarted();
    ASSERT_NE(nullptr, made.gettingStarted().getDialog());
    EXPECT_TRUE(made.gettingStarted().getDialog()->isWindowShown());
    made.gettingStarted().getDialog()->dialog().pressKey(platform::ui::DialogKey::Escape);
    ASSERT_TRUE(waitFor([&] { return made.gettingStarted().getDialog() == nullptr; }));
}

TEST_F(GettingStartedFrameTest, HelpOnThePageIsTheFramesHelp)
{
    std::vector<std::string> opened;
    // The hook receives the target in place of the desktop, and returning true reports it as
    // opened. It captures the local list, so the previous hook has to be put back before that list
    // goes.
    const auto previous = platform::ui::setOpenHook([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    MainFrame& made = makeFrame();
    ASSERT_NE(nullptr, made.gettingStarted().getDialog());
    EXPECT_TRUE(made.gettingStarted().getDialog()->page().clickLink(GettingStartedDialog::kHelpLink));
    ASSERT_EQ(1u, opened.size());
    // Only the file name is compared, which keeps the test independent of the folder the program
    // runs from.
    EXPECT_EQ("README.md", std::filesystem::path(opened[0]).filename().string());
    platform::ui::setOpenHook(previous);
}

TEST_F(GettingStartedFrameTest, AFrameGoingFirstTakesItsPageAlong)
{
    MainFrame& made = makeFrame();
    ASSERT_NE(nullptr, made.gettingStarted().getDialog());
    made.gettingStarted().getDialog()->dialog().click(platform::ui::kDialogIdOk);
    // The release is queued; the frame goes before it runs, and the queued
    // call must not reach it (the sanitizer build reports a use after free).
    frame.reset();
    // Gives a release still in the queue its chance to run now that the frame is gone; without
    // this step a stale call would go unnoticed.
    app().processEvents();
    EXPECT_EQ(nullptr, MainFrame::getInstance());
}

} // namespace mainframetest
