/*
 * Drives the shell's application object through its commands and checks what the user would
 * notice: questions asked, files written, document state, menus, full screen and mouse capture.
 * The tests script the user in advance by queuing replies in answers and fileAnswers, run a
 * command, then read back questions and fileRequests to see what was asked. Most start a full
 * application with startApp, while a few need only makeApp. The navigation tests at the end add an
 * input and a recording renderer of their own, then feed mouse messages to PreTranslateMessage
 * before normal dispatch.
 */
#include "app/shell/tests/OrvActionAppTestSupport.h"

#include "app/views/CommandIds.h"
#include "app/views/viewport/RenderView.h"
#include "app/views/viewport/tests/RenderViewTestSupport.h"
#include "platform/ui/editing/EditField.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/framework/RecentFileList.h"
#include "platform/ui/Menu.h"
#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/tests/support/Simulate.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"

namespace {

using namespace appshelltest;
using platform::ui::InputMessage;
using platform::ui::InputMessageKind;
using platform::ui::InputMouseButton;
using platform::ui::MessageAnswer;

using OrvActionAppCommandsTest = AppShellTest;

// Each row builds its own application, but the recorded questions, the queued answers and the
// directory outlast a row, so the loop clears the queues itself. In the last row, for example, Yes
// meets an empty path: one file request is made, the call returns false, the modified flag stays
// set and nothing is written.
TEST_F(OrvActionAppCommandsTest, ConfirmSaveChangesDecidesByStateAndAnswer)
{
    enum class Start { NotStarted, Running, Idle };
    const struct {
        const char* name;
        Start start;
        bool modified;
        // Empty means that no question may appear in this row, so none is answered.
        std::optional<MessageAnswer> answer;
        // The save dialog's answer after Yes; empty cancels it.
        bool saveChosen;
        bool expected;
        bool stillModified;
    } cases[] = {
        {"not started", Start::NotStarted, false, std::nullopt, false, true, false},
        {"running", Start::Running, false, std::nullopt, false, true, false},
        {"unmodified", Start::Idle, false, std::nullopt, false, true, false},
        {"yes", Start::Idle, true, MessageAnswer::Yes, true, true, false},
        {"no", Start::Idle, true, MessageAnswer::No, false, true, true},
        {"cancel", Start::Idle, true, MessageAnswer::Cancel, false, false, true},
        {"a failed save", Start::Idle, true, MessageAnswer::Yes, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        fileRequests.clear();
        if (c.start == Start::NotStarted) {
            makeApp();
        } else {
            startApp();
            document().setModifiedFlag(c.modified);
        }
        // The engine is looked up anew in each row because the application is rebuilt, and it may
        // be null when the application was only made and not started.
        RuntimeEngine* runtime =
            OrvActionDoc::getEngine() ? OrvActionDoc::getEngine()->getRuntimeEngine() : nullptr;
        if (c.start == Start::Running) {
            ASSERT_NE(nullptr, runtime);
            runtime->enablePlaybackLooping(true);
            runtime->startPlayback(true, false);
            // Without this check the later test for a stopped runtime would also pass if playback
            // had never begun.
            ASSERT_TRUE(runtime->isRunning());
        }
        if (c.answer)
            answers.push_back(*c.answer);
        // The two names keep the rows apart. The file written by the "yes" row is still there when
        // the following rows run, so a shared name would make their check for a missing file fail.
        const fs::path saved = dir / (std::string("saved-") + (c.saveChosen ? "chosen" : "none") + ".kps");
        // An answer is queued even where no dialog is expected; the count of fileRequests below
        // tells whether one was opened.
        fileAnswers.push_back(c.saveChosen ? saved : fs::path());

        EXPECT_EQ(c.expected, app->confirmSaveChanges());

        if (c.answer) {
            EXPECT_EQ((std::vector<std::string>{OrvActionApp::kSaveChangesQuestion}), questions);
        } else {
            EXPECT_TRUE(questions.empty());
        }
        if (runtime) {
            // The running row gets here with playback stopped by confirmSaveChanges itself, as the
            // test makes no stop call.
            EXPECT_FALSE(runtime->isRunning());
        }
        if (c.start != Start::NotStarted) {
            // A successful save clears the flag, but No lets the caller go on with the flag still
            // set.
            EXPECT_EQ(c.stillModified, document().isModified());
        }
        EXPECT_EQ(c.saveChosen, fs::exists(saved));
        // Both Yes rows open the dialog once, even the one where it is cancelled.
        EXPECT_EQ(c.answer == MessageAnswer::Yes ? 1u : 0u, fileRequests.size());
        answers.clear();
        fileAnswers.clear();
        app.reset();
    }
}

TEST_F(OrvActionAppCommandsTest, NewSceneWithAModifiedSceneStopsOnCancelAndGoesOnAfterNo)
{
    startApp();
    document().setModifiedFlag(true);
    app->journal.clear();

    answers.push_back(MessageAnswer::Cancel);
    // True means here that the command was handled, not that a new scene was made: it is returned
    // after Cancel too. The modified flag tells the two outcomes apart.
    EXPECT_TRUE(app->OnCommand(CommandIds::kNewScene));
    EXPECT_TRUE(document().isModified());

    answers.push_back(MessageAnswer::No);
    EXPECT_TRUE(app->OnCommand(CommandIds::kNewScene));
    // Answering No does not clear the flag, as the table test above shows, so a cleared flag means
    // the scene was really replaced.
    EXPECT_FALSE(document().isModified());
    // One question each time: the framework does not ask again.
    EXPECT_EQ(2u, questions.size());
}

TEST_F(OrvActionAppCommandsTest, EscapeLeavesFullScreenWhileATextFieldHasTheFocusAndStillReachesIt)
{
    startApp();
    platform::ui::EditField field(frame().window(), 1);
    std::vector<platform::ui::EditField::Key> keysSeen;
    field.onKeyDown([&](platform::ui::EditField::Key key) {
        keysSeen.push_back(key);
        return false;
    });
    field.setFocus();
    frame().OnFullScreen();
    ASSERT_TRUE(frame().isFullScreen());

    platform::ui::pressKeys(field, "Escape");

    EXPECT_FALSE(frame().isFullScreen());
    EXPECT_FALSE(frame().getRenderView()->isFullScreen());
    // The field's handler still sees the key that ended full screen. The list is not cleared, so
    // the second press below brings it to two.
    EXPECT_EQ(1u, keysSeen.size());

    // Outside full screen Escape changes nothing.
    platform::ui::pressKeys(field, "Escape");
    EXPECT_FALSE(frame().isFullScreen());
    EXPECT_EQ(2u, keysSeen.size());
}

TEST_F(OrvActionAppCommandsTest, SaveSceneIsRefusedWhileThePlaybackRunsAndKeepsTheChanges)
{
    startApp();
    document().setModifiedFlag(true);
    RuntimeEngine* runtime = OrvActionDoc::getEngine()->getRuntimeEngine();
    runtime->enablePlaybackLooping(true);
    runtime->startPlayback(true, false);
    ASSERT_TRUE(runtime->isRunning());

    // The refused command still returns true. The refusal shows as a message in questions, and no
    // file dialog is opened.
    EXPECT_TRUE(app->OnCommand(CommandIds::kSaveSceneItem));

    // Playback has to end before the second attempt, or that save would be refused as well.
    runtime->stop();
    EXPECT_EQ((std::vector<std::string>{OrvActionDoc::kSaveWhileRunningMessage}), questions);
    EXPECT_TRUE(fileRequests.empty());
    EXPECT_TRUE(document().isModified());

    // Stopped, the same command saves under a chosen name.
    questions.clear();
    const fs::path saved = dir / "saved.kps";
    fileAnswers.push_back(saved);
    EXPECT_TRUE(app->OnCommand(CommandIds::kSaveSceneItem));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_FALSE(document().isModified());
    EXPECT_EQ(saved, document().getPathName());
}

TEST_F(OrvActionAppCommandsTest, RecentFileIsEnabledOnceTheApplicationsListHoldsAFile)
{
    startApp();
    ASSERT_NE(app->getRecentFileList(), nullptr);
    ASSERT_TRUE(app->getRecentFileList()->GetFiles().empty());
    EXPECT_FALSE(frame().getCommandState(CommandIds::kFirstRecentFile).enabled);

    app->getRecentFileList()->Add(copyOfBall());
    // The state follows the list at once, with no refresh call between adding the file and asking.
    EXPECT_TRUE(frame().getCommandState(CommandIds::kFirstRecentFile).enabled);
}

TEST_F(OrvActionAppCommandsTest, TheFileMenuOffersEveryRecentFileAndTheChosenOneOpensAfterTheSaveQuestion)
{
    startApp();
    frame().window().show();
    const fs::path older = copyOfBall("older.kps");
    const fs::path newer = copyOfBall("newer.kps");
    platform::ui::RecentFileList& recent = *app->getRecentFileList();
    // The latest file added comes first, so adding older before newer puts it in second place,
    // which is why the menu item chosen below is "2 older.kps".
    recent.Add(older);
    recent.Add(newer);

    document().setModifiedFlag(true);
    answers.push_back(MessageAnswer::No);
    EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "2 older.kps"}));
    EXPECT_EQ((std::vector<std::string>{OrvActionApp::kSaveChangesQuestion}), questions);
    EXPECT_EQ(older, document().getPathName());

    // Opened again, the menu shows the list as it is now, the file just
    // opened on top.
    platform::ui::Menu& file = *frame().window().menuBar().submenu("&File");
    file.popup(10, 10);
    std::vector<std::string> shown;
    // The File menu holds other entries too, so only ids in the recent file range are collected.
    for (const platform::ui::Menu::Entry& entry : file.entries())
        if (entry.id >= CommandIds::kFirstRecentFile && entry.id <= CommandIds::kLastRecentFile)
            shown.push_back(entry.caption);
    EXPECT_EQ((std::vector<std::string>{recent.GetMenuText(0), recent.GetMenuText(1)}), shown);
    // The comparison with the list alone would pass even if opening a file did not reorder it; the
    // literal captions pin older.kps moving from second place to first.
    EXPECT_EQ((std::vector<std::string>{"&1 older.kps", "&2 newer.kps"}), shown);
}

TEST_F(OrvActionAppCommandsTest, ShellOpenHandsDocumentsAndAddressesToTheDesktop)
{
    makeApp();
    std::vector<std::string> opened;
    // The hook stands in for the desktop and its result becomes that of shellOpen: a target
    // containing "refused" gives false, yet is recorded like the others.
    const auto previous = platform::ui::setOpenHook([&](const std::string& target) {
        opened.push_back(target);
        return target.find("refused") == std::string::npos;
    });

    EXPECT_TRUE(app->shellOpen("https://example.org/tutorials"));
    EXPECT_TRUE(app->shellOpen((dir / "manual.pdf").string()));
    EXPECT_FALSE(app->shellOpen((dir / "refused.pdf").string()));

    // The hook refers to the local list of targets, so it must be replaced before this function
    // returns.
    platform::ui::setOpenHook(previous);
    EXPECT_EQ((std::vector<std::string>{"https://example.org/tutorials", (dir / "manual.pdf").string(),
                                        (dir / "refused.pdf").string()}),
              opened);
}

// The program's frame with a viewport input of its own over a recording
// renderer, which the pre-dispatch look reaches.
class OrvActionAppNavigationTest : public AppShellTest {
protected:
    // The base set-up comes first, then the application. The input is attached to the renderer
    // before the starter scope is built on it, and the translate tool gives the tests a known tool
    // to compare with.
    void SetUp() override
    {
        AppShellTest::SetUp();
        startApp();
        viewports.resetDefaults();
        renderer.input = &input;
        input.setActiveTool(ToolNumbers::kTranslate);
        starter = std::make_unique<viewporttest::StarterScope>(renderer);
    }
    void TearDown() override
    {
        // The scope is ended before the base class takes down the application.
        starter.reset();
        AppShellTest::TearDown();
    }

    static InputMessage button(InputMessageKind kind, InputMouseButton which, bool textFocus)
    {
        InputMessage message;
        message.kind = kind;
        message.button = which;
        message.focusTakesText = textFocus;
        return message;
    }
    // Capture is checked on the frame's real viewport, whereas the current tool is read from the
    // fixture's own input.
    platform::ui::FrameView& viewport() { return *frame().getRenderView()->getWindow(); }

    viewporttest::ViewRenderer renderer;
    ViewportManager viewports;
    // Keeps references to the two members above, so it must stay declared after them.
    Input input{renderer, viewports};
    std::unique_ptr<viewporttest::StarterScope> starter;
};

TEST_F(OrvActionAppNavigationTest, AMiddlePressOverATextFieldDoesNotCaptureTheMouse)
{
    // PreTranslateMessage returns false in all the navigation tests, even when it starts
    // navigating, so capture and the current tool are what show its effect.
    EXPECT_FALSE(app->PreTranslateMessage(button(InputMessageKind::ButtonDown, InputMouseButton::Middle, true)));

    EXPECT_FALSE(viewport().hasCapture());
    EXPECT_EQ(ToolNumbers::kTranslate, input.getCurrentToolNumber());
}

TEST_F(OrvActionAppNavigationTest, AMiddlePressNavigatesUntilTheNextButtonMessage)
{
    EXPECT_FALSE(app->PreTranslateMessage(button(InputMessageKind::ButtonDown, InputMouseButton::Middle, false)));

    EXPECT_TRUE(viewport().hasCapture());
    EXPECT_EQ(ToolNumbers::kCamera, input.getCurrentToolNumber());

    EXPECT_FALSE(app->PreTranslateMessage(button(InputMessageKind::ButtonUp, InputMouseButton::Middle, false)));

    EXPECT_FALSE(viewport().hasCapture());
    // The tool in use before the press comes back: translate, then camera while captured, then
    // translate again.
    EXPECT_EQ(ToolNumbers::kTranslate, input.getCurrentToolNumber());
}

TEST_F(OrvActionAppNavigationTest, ALeftPressWithoutAltLeavesTheToolAlone)
{
    // Text focus is off here, so it cannot be what prevents the capture.
    EXPECT_FALSE(app->PreTranslateMessage(button(InputMessageKind::ButtonDown, InputMouseButton::Left, false)));

    EXPECT_FALSE(viewport().hasCapture());
    EXPECT_EQ(ToolNumbers::kTranslate, input.getCurrentToolNumber());
}

} // namespace
