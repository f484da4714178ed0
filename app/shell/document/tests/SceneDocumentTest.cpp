/*
 * Drives the document through New, Open and Save and checks its kind, path, title, modified state,
 * written files, messages and calls to the main frame. A test first queues dialog actions and
 * message answers, then runs a command or calls the document directly, and last reads what
 * questions, dialogsSeen and frame->calls recorded. These queues and records belong to the
 * fixture, so they are cleared where one case would otherwise count in the next. Many scene files
 * are made by replacing a fragment of the ball scene's text. Loops that need a fresh application
 * end with app.reset() and begin with startWithFrame().
 */
#include "app/shell/document/tests/SceneDocumentTestSupport.h"

#include "app/dialogs/character/NewCharacterDialog.h"
#include "app/dialogs/character/SaveCharacterDialog.h"
#include "app/dialogs/ProgressDialog.h"
#include "app/shell/document/ProcessorWarningDialog.h"
#include "app/shell/document/ProcessorWarningDialogTemplate.h"
#include "app/shell/versioncontrol/AssetManagerConnector.h"
#include "app/shell/versioncontrol/tests/VersionControlTestSupport.h"
#include "app/views/CommandIds.h"
#include "runtime/VersionControlManager.h"
#include "runtime/modes/OrvSModeManager.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/document/SceneData.h"
#include "base/core/threads/CpuInfo.h"
#include "base/core/util/UserInterfaceFlag.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/framework/RecentFileList.h"
#include "tests/support/ScreenshotFolder.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace scenedocumenttest {

using platform::ui::MessageAnswer;
using platform::ui::TemplateDialog;
using DialogAction = std::function<void(TemplateDialog&)>;

// Gives an empty string, not an error, when the file cannot be opened, so a caller that searches
// the text finds nothing.
std::string sceneDocumentFileText(const fs::path& path)
{
    // Binary mode keeps line endings as stored; the edited copies are written in binary too and so
    // differ from the fixture only in the replaced fragment.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A copy of the ball scene that says it was saved on the named processor.
fs::path ballSavedOn(const fs::path& folder, const std::string& processor)
{
    // The attribute goes in right after the element name: for "Athlon", "<Scene " becomes "<Scene
    // cpuType="Athlon" ". The space in the search text keeps a longer element name from matching.
    // If the fragment is not there, replace() gets npos and throws std::out_of_range, so the test
    // fails instead of using an unchanged scene.
    std::string text = sceneDocumentFileText(appshelltest::ballScene());
    const std::string root = "<Scene ";
    text.replace(text.find(root), root.size(), root + "cpuType=\"" + processor + "\" ");
    const fs::path scene = folder / ("saved-on-" + processor + ".kps");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before its path is handed out.
    std::ofstream(scene, std::ios::binary) << text;
    return scene;
}

// Types the name into the save dialog and confirms it.
DialogAction saveAs(const std::string& name)
{
    // The name is captured by value because the action runs later, when the dialog is shown and
    // the argument of saveAs is gone.
    return [name](TemplateDialog& shown) {
        shown.typeText(SaveCharacterDialog::kNameEditId, name);
        shown.click(platform::ui::kDialogIdOk);
    };
}

// Runs one chain of commands on one document, so the order of the rows matters: the previous kind
// expected in a row is the kind the row before it left. New Scene, for example, expects
// kCharacterDocument as previous because Save Character ended in that kind. A row inserted or
// moved changes what its neighbour must expect.
TEST_F(SceneDocumentTest, KindsAndThePendingCommandFollowTheCommands)
{
    startWithFrame();
    EXPECT_EQ(OrvActionDoc::kSceneDocument, document().getDocumentKind());
    const fs::path scene = copyOfBall();
    // Puts the scene in the list that kFirstCommandId opens from, so that the recent scene row has
    // a file to open.
    app->getRecentFileList()->Add(scene);
    const struct {
        const char* name;
        int command;
        std::vector<DialogAction> dialogs;
        int pending;
        int kind;
        int previous;
    } steps[] = {
        {"New Character", CommandIds::kNewCharacter, {chooseCharacter("hero")},
         OrvActionApp::kPendingNewCharacter, OrvActionDoc::kCharacterDocument, OrvActionDoc::kSceneDocument},
        {"Open Character", CommandIds::kOpenCharacter, {chooseCharacter("hero")},
         OrvActionApp::kPendingOpenCharacter, OrvActionDoc::kCharacterDocument, OrvActionDoc::kCharacterDocument},
        {"Save Character", CommandIds::kSaveCharacter, {}, OrvActionApp::kPendingSaveCharacter,
         OrvActionDoc::kCharacterDocument, OrvActionDoc::kCharacterDocument},
        {"New Scene", CommandIds::kNewScene, {}, OrvActionApp::kPendingNewScene,
         OrvActionDoc::kSceneDocument, OrvActionDoc::kCharacterDocument},
        {"a recent scene", platform::ui::RecentFileList::kFirstCommandId, {}, OrvActionApp::kPendingOpenScene,
         OrvActionDoc::kSceneDocument, OrvActionDoc::kSceneDocument},
        // A cancelled dialog leaves the scene as it was.
        {"a cancelled Open Character", CommandIds::kOpenCharacter, {}, OrvActionApp::kPendingOpenCharacter,
         OrvActionDoc::kSceneDocument, OrvActionDoc::kSceneDocument},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // No lets a command that asks about unsaved changes go on without saving. It is queued for
        // each row whether or not the row asks, and is dropped again after the command so that it
        // cannot answer a later question.
        answers = {MessageAnswer::No};
        answerDialogs(step.dialogs);

        EXPECT_TRUE(app->OnCommand(step.command));

        answers.clear();
        // The pending command names the last command given, not the last that succeeded: the
        // cancelled Open Character still leaves kPendingOpenCharacter.
        EXPECT_EQ(step.pending, app->getPendingCommand());
        EXPECT_EQ(step.kind, document().getDocumentKind());
        EXPECT_EQ(step.previous, document().getPreviousKind());
        if (step.kind == OrvActionDoc::kCharacterDocument) {
            EXPECT_EQ(OrvActionDoc::kCharacterEditTitle, document().getTitle());
        }
    }
    // The recent scene was opened one row before the cancelled dialog, so its path must still be
    // there at the end.
    EXPECT_EQ(scene, document().getPathName());
}

// Compares the whole list of frame calls, so an extra call, a lost one or a changed order fails.
// The mark "(held)" on an entry says that painting was suspended when the call came in, and the
// check after each command makes sure that the suspension has ended.
TEST_F(SceneDocumentTest, TheFrameIsAskedInOrderWhilePaintingIsHeldOff)
{
    startWithFrame();
    const fs::path scene = copyOfBall();
    app->getRecentFileList()->Add(scene);
    // The two spaces after setEditedCharacterName are meant: the name passed is empty. Starting a
    // scene clears the edited character's name this way, and the character commands begin with the
    // same call.
    const std::vector<std::string> sceneCalls{
        "setEditedCharacterName  (held)", "reloadColours (held)", "updateForDocumentKind (held)",
        "refreshTimeline (held)", "updateSceneNotesForCharacterEdit (held)"};
    // The character rows differ from the scene rows by refreshCharacterEditState and
    // setAutoCreateConnections. New turns automatic connections on and Open turns them off. Open
    // also sets the edited name a second time, now to "hero", while New leaves it empty because
    // its character has no name yet.
    const struct {
        const char* name;
        int command;
        std::vector<DialogAction> dialogs;
        std::vector<std::string> calls;
    } cases[] = {
        {"New Scene", CommandIds::kNewScene, {}, sceneCalls},
        {"a recent scene", platform::ui::RecentFileList::kFirstCommandId, {}, sceneCalls},
        {"New Character",
         CommandIds::kNewCharacter,
         {chooseCharacter("hero")},
         {"setEditedCharacterName  (held)", "reloadColours (held)", "updateForDocumentKind (held)",
          "refreshCharacterEditState (held)", "refreshTimeline (held)", "setAutoCreateConnections on (held)",
          "updateSceneNotesForCharacterEdit (held)"}},
        {"Open Character",
         CommandIds::kOpenCharacter,
         {chooseCharacter("hero")},
         {"setEditedCharacterName  (held)", "reloadColours (held)", "setEditedCharacterName hero (held)",
          "updateForDocumentKind (held)", "refreshCharacterEditState (held)", "refreshTimeline (held)",
          "setAutoCreateConnections off (held)", "updateSceneNotesForCharacterEdit (held)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what start-up and the case before recorded, so the comparison sees this command's
        // calls alone.
        frame->calls.clear();
        answers = {MessageAnswer::No};
        answerDialogs(c.dialogs);

        app->OnCommand(c.command);

        answers.clear();
        EXPECT_EQ(c.calls, frame->calls);
        EXPECT_FALSE(frame->timeline.isPaintSuspended());
    }
}

// Builds a document by hand instead of calling startWithFrame(), which gives the two states a
// running application does not show: a document with a frame but not started, and a document with
// no frame.
TEST_F(SceneDocumentTest, WithoutAFrameTheDocumentAsksNoneAndBeforeStartUpNoTimeline)
{
    // Switched off first so that the check below proves that constructing the document turns it
    // on, rather than finding it on already.
    OrvSEngine::setRenderObjectsEnabled(false);
    OrvActionDoc standalone;
    // Made with the document's engine: the process has a user interface and
    // scene nodes make their display objects.
    EXPECT_TRUE(UserInterfaceFlag::isSet());
    EXPECT_TRUE(OrvSEngine::areRenderObjectsEnabled());
    // Constructing a document also makes it the one the static getDocument() returns; the engine
    // is reached in the same static way elsewhere in these tests.
    EXPECT_EQ(&standalone, OrvActionDoc::getDocument());
    standalone.setMainFrame(&*frame);

    // The calls match those of New Scene in a started application except for refreshTimeline,
    // which is left out. Painting is held off all the same.
    EXPECT_TRUE(standalone.onNewDocument());

    // Not started: the timeline is not rebuilt.
    EXPECT_EQ((std::vector<std::string>{"setEditedCharacterName  (held)", "reloadColours (held)",
                                        "updateForDocumentKind (held)", "updateSceneNotesForCharacterEdit (held)"}),
              frame->calls);
    EXPECT_EQ(OrvActionDoc::kSceneDocument, standalone.getDocumentKind());
    // kNothingLoaded is the kind before the first scene. The second onNewDocument() below then
    // reports kSceneDocument as previous, which shows that the kind moves on without a frame too.
    EXPECT_EQ(OrvActionDoc::kNothingLoaded, standalone.getPreviousKind());

    // From here the document has no frame to call. The calls are cleared after the frame is taken
    // away, so the empty list can only mean that onNewDocument() made none.
    standalone.setMainFrame(nullptr);
    frame->calls.clear();
    EXPECT_EQ(nullptr, standalone.getMainFrame());
    EXPECT_TRUE(standalone.onNewDocument());
    EXPECT_TRUE(frame->calls.empty());
    EXPECT_EQ(OrvActionDoc::kSceneDocument, standalone.getPreviousKind());
}

// Checks the clean-up at two moments: when the failure message is shown, and after
// onOpenDocument() has returned. A progress dialog still up behind the message would pass a check
// made only at the end.
TEST_F(SceneDocumentTest, AnOpenThatThrowsLeavesNoProgressDialogNorWaitCursorNorFrozenViews)
{
    startWithFrame();
    const fs::path broken = dir / "broken.kps";
    fs::copy_file(documentFixture("broken.kps"), broken);
    // Starts as true so that the test fails if the hook never runs; only a hook that saw no
    // progress dialog sets it to false.
    bool progressAtMessage = true;
    // The hook captures locals by reference and fills questions itself, so the later checks can
    // read the message text in the usual place.
    platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
        questions.push_back(request.text);
        progressAtMessage = document().getProgressDialog() != nullptr;
        return MessageAnswer::Ok;
    });

    EXPECT_FALSE(document().onOpenDocument(broken));

    ASSERT_EQ(1u, questions.size());
    // rfind(prefix, 0) looks at position 0 only and gives 0 or npos, so this asks whether the text
    // starts with the prefix. The next check wants more text after it, so a bare prefix without a
    // reason fails.
    EXPECT_EQ(0u, questions[0].rfind(OrvActionDoc::kLoadFailurePrefix, 0)) << questions[0];
    EXPECT_GT(questions[0].size(), std::string(OrvActionDoc::kLoadFailurePrefix).size());
    EXPECT_FALSE(progressAtMessage);
    EXPECT_EQ(nullptr, document().getProgressDialog());
    EXPECT_FALSE(platform::ui::isBusyCursor());
    EXPECT_FALSE(frame->timeline.isPaintSuspended());
}

// The ball scene with its sphere's radius given as `radius`.
fs::path ballWithRadius(const fs::path& folder, const std::string& radius)
{
    // Replaces the first param0="0.25" in the text. As in ballSavedOn, a scene without that
    // fragment makes replace() throw. The radius is put in as text, so a value the scene reader
    // must refuse can be written, such as "-1".
    std::string text = sceneDocumentFileText(appshelltest::ballScene());
    const std::string stored = "param0=\"0.25\"";
    text.replace(text.find(stored), stored.size(), "param0=\"" + radius + "\"");
    const fs::path scene = folder / ("radius " + radius + ".kps");
    std::ofstream(scene, std::ios::binary) << text;
    return scene;
}

// Tells whether the scene now in the engine has the character, which shows whether the ball scene
// survived a failed open. With no live world the answer is false, not a crash.
bool liveSceneHolds(const std::string& character)
{
    World* world = liveWorld();
    return world && world->getScene().getCharacters().contains(character);
}

int currentModeIndex()
{
    return OrvActionDoc::getEngine()->getModeManager()->getCurrentIndex();
}

// Text that does not parse is found out before the open scene is given up, so path, modified flag,
// characters and edit mode must all stay as they were. The ball scene is opened once, before the
// loop, and has to outlast all four bad files in turn.
TEST_F(SceneDocumentTest, AnOpenOfAFileThatIsNotXMLKeepsTheOpenSceneAsItWas)
{
    startWithFrame();
    const fs::path ball = copyOfBall();
    ASSERT_EQ(&document(), app->getDocManager()->openDocumentFile(ball));
    ASSERT_TRUE(liveSceneHolds("Ball"));
    std::string binary;
    // Makes 64 bytes that are not text, in steps of 3 from 127. At i = 43 the sum is 256, which
    // wraps to a zero byte; std::string keeps it and the stream writes it, so the file holds a
    // null in its middle.
    for (int i = 0; i < 64; ++i)
        binary += static_cast<char>(0x7f + i * 3);
    // The short row gives its length, 10, because the bytes end in zeros and a plain C string
    // would stop at the first. Its literal is split after \x7f because the E that follows is a
    // hexadecimal digit and would be read as part of the escape.
    const struct {
        const char* name;
        std::string bytes;
        const char* messageStart;
    } cases[] = {
        {"garbage", binary, "XML Parsing Error in file '"},
        {"a few bytes", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "file too short: "},
        {"cut short", sceneDocumentFileText(appshelltest::ballScene()).substr(0, 300), "XML Parsing Error in file '"},
        // One line of 700,000 characters: the message quotes a short piece.
        {"one huge line", "<Scene>" + std::string(700000, 'x') + "<", "XML Parsing Error in file '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bad = dir / (std::string(c.name) + ".kps");
        std::ofstream(bad, std::ios::binary) << c.bytes;
        questions.clear();

        EXPECT_EQ(nullptr, app->getDocManager()->openDocumentFile(bad));

        ASSERT_EQ(1u, questions.size());
        // The expected start includes the file's path, so the message must name the file that
        // failed and not the scene that is still open.
        const std::string expectedStart =
            std::string(OrvActionDoc::kLoadFailurePrefix) + c.messageStart + bad.string();
        EXPECT_EQ(0u, questions[0].rfind(expectedStart, 0)) << questions[0];
        // Guards the message box against the 700,000 character line: however long the input, the
        // text with its prefix and path stays below 400 characters.
        EXPECT_LT(questions[0].size(), 400u) << questions[0].substr(0, 400);
        EXPECT_EQ(ball, document().getPathName());
        EXPECT_FALSE(document().isModified());
        EXPECT_TRUE(liveSceneHolds("Ball"));
        EXPECT_EQ(OrvSModeManager::EDIT_MODE, currentModeIndex());
        EXPECT_FALSE(frame->timeline.isPaintSuspended());
    }
}

// No edit makes a number that is not finite, and one read would spread
// through simulation, drawing and export: a scene holding one, in any value
// and in either stored form, is refused naming the file, the element and the
// attribute before the open scene is given up; so is a stored view that
// would show nothing.
TEST_F(SceneDocumentTest, ASceneHoldingANumberOrAViewThatCannotBeUsedIsRefusedAndTheOpenSceneKept)
{
    startWithFrame();
    const fs::path ball = copyOfBall();
    ASSERT_EQ(&document(), app->getDocManager()->openDocumentFile(ball));
    // The number rows break one value each. 1e999 is too large even for a double, while 1e39 fits
    // a double but passes the float limit of about 3.4e38. In the density row the readable density
    // is still 1.0, so the refusal rests on the exact form alone. The camera row gives a direction
    // but no up vector.
    const struct {
        const char* name;
        const char* stored; // replaced in the ball scene
        const char* replacement;
        const char* refusal;
    } cases[] = {
        {"force", "<Events/>",
         "<Events><ForceEvent name=\"Force01\" start=\"10\" end=\"12\" character=\"Ball\">"
         "<ForceVector x=\"nan\" y=\"0.0\" z=\"0.0\"/></ForceEvent></Events>",
         "The attribute x of <ForceVector> is nan, not a finite number"},
        {"body position", "<MetaBody name=\"Ball\">",
         "<MetaBody name=\"Ball\"><TransformMatrix><Vi x=\"1.0\" y=\"0.0\" z=\"0.0\"/>"
         "<Vj x=\"0.0\" y=\"1.0\" z=\"0.0\"/><Vk x=\"0.0\" y=\"0.0\" z=\"1.0\"/>"
         "<Vp x=\"0.0\" y=\"inf\" z=\"0.0\"/></TransformMatrix>",
         "The attribute y of <Vp> is inf, not a finite number"},
        {"gravity", "<Gravity x=\"0.0\" y=\"-9.8\" z=\"0.0\"/>", "<Gravity x=\"0.0\" y=\"-inf\" z=\"0.0\"/>",
         "The attribute y of <Gravity> is -inf, not a finite number"},
        {"radius", "param0=\"0.25\"", "param0=\"1e999\"",
         "The attribute param0 of <Geometry> is 1e999, not a finite number"},
        {"density's exact form", "<Inertia density=\"1.0\"/>", "<Inertia bdensity=\"7fc00000\" density=\"1.0\"/>",
         "The attribute bdensity of <Inertia> is 7fc00000, not a finite number"},
        // Finite as a double, but a float, which the radius is, cannot hold it.
        {"radius past a float", "param0=\"0.25\"", "param0=\"1e39\"",
         "The attribute param0 of <Geometry> is 1e39, not a finite number"},
        // The viewport layout is applied to the views: one that would leave a
        // view showing nothing is refused with the rest.
        {"camera without up", "</Scene>",
         "<Viewports><Camera name=\"Top View\"><Direction y=\"-1\"/></Camera></Viewports></Scene>",
         "<Camera> is unexpected in this context: the camera Top View shows nothing: its up vector has no length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = sceneDocumentFileText(appshelltest::ballScene());
        // Checked before the replacement so that a change in the ball scene's text is reported
        // under the name of the case, not as an exception from replace().
        ASSERT_NE(std::string::npos, text.find(c.stored));
        text.replace(text.find(c.stored), std::string(c.stored).size(), c.replacement);
        const fs::path bad = dir.path() / (std::string(c.name) + ".kps");
        std::ofstream(bad, std::ios::binary) << text;
        questions.clear();

        EXPECT_EQ(nullptr, app->getDocManager()->openDocumentFile(bad));

        ASSERT_EQ(1u, questions.size());
        // Stops before the line number, which differs from case to case. The refusal that comes
        // after it is therefore searched for inside the message.
        const std::string expectedStart =
            std::string(OrvActionDoc::kLoadFailurePrefix) + "Error in file '" + bad.string() + "' at line ";
        EXPECT_EQ(0u, questions[0].rfind(expectedStart, 0)) << questions[0];
        EXPECT_NE(std::string::npos, questions[0].find(c.refusal)) << questions[0];
        EXPECT_EQ(ball, document().getPathName());
        EXPECT_FALSE(document().isModified());
        EXPECT_TRUE(liveSceneHolds("Ball"));
        EXPECT_EQ(OrvSModeManager::EDIT_MODE, currentModeIndex());
        EXPECT_FALSE(frame->timeline.isPaintSuspended());
    }
}

// A radius of -1 is a finite number, so it passes the check made before the open scene is given up
// and fails only while the scene is being read. By then the ball scene is gone, and the document
// must end as a usable new scene instead of keeping the old one.
TEST_F(SceneDocumentTest, AnOpenThatFailsWhileReadingLeavesANewSceneNamingTheFileAtFault)
{
    startWithFrame();
    const fs::path ball = copyOfBall();
    ASSERT_EQ(&document(), app->getDocManager()->openDocumentFile(ball));
    const fs::path bad = ballWithRadius(dir.path(), "-1");
    questions.clear();
    // Only the length of this text is used: it is cut off the front of the log read later, which
    // leaves what this open wrote. That relies on the log growing at its end.
    const std::string logBefore = TempDir::readFile(Log::getInstance().getFileName());

    EXPECT_EQ(nullptr, app->getDocManager()->openDocumentFile(bad));

    ASSERT_EQ(1u, questions.size());
    const std::string expectedStart =
        std::string(OrvActionDoc::kLoadFailurePrefix) + "Error in file '" + bad.string() + "' at line ";
    EXPECT_EQ(0u, questions[0].rfind(expectedStart, 0)) << questions[0];
    EXPECT_NE(std::string::npos, questions[0].find("param0 of <Geometry> is -1, below 0")) << questions[0];
    // engine.xml must not be named here, because the person can only act on the scene file that
    // holds the bad value.
    EXPECT_EQ(std::string::npos, questions[0].find("engine.xml")) << questions[0];
    // The run log, too, names the person's file and not the project's.
    const std::string logged = TempDir::readFile(Log::getInstance().getFileName()).substr(logBefore.size());
    EXPECT_NE(std::string::npos, logged.find(bad.string())) << logged;
    EXPECT_EQ(std::string::npos, logged.find("engine.xml")) << logged;
    // A working new scene, titled as new, in place of the half-read one.
    EXPECT_EQ(fs::path(), document().getPathName());
    // The title is checked along with the empty path, so the failed file's name cannot stay on the
    // window of a scene that has no file.
    EXPECT_EQ("Untitled", document().getTitle());
    EXPECT_FALSE(document().isModified());
    EXPECT_FALSE(liveSceneHolds("Ball"));
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, currentModeIndex());
    EXPECT_TRUE(OrvActionDoc::getEngine()->isInitialised());

    // The new scene opens the next file as usual.
    EXPECT_EQ(&document(), app->getDocManager()->openDocumentFile(ball));
    EXPECT_TRUE(liveSceneHolds("Ball"));
}

// A rate of 0 in a scene reads as "none given" (the simulation keeps 120);
// one that is negative, no number or beyond what a run can take is refused
// naming the file, the element and the value, as other impossible numbers
// are, instead of opening with a default without a word.
TEST_F(SceneDocumentTest, ASceneWhoseRateNoRunCanTakeIsRefusedNamingFileElementAndValue)
{
    startWithFrame();
    // Both rates are replaced as one fragment, so a row spells out the pair, and the rate not
    // under test keeps its good value.
    const std::string stored = "positionBufferFrameRate=\"60.0\" simulationFrameRate=\"120.0\"";
    // The accepted range runs from 1e-06 to 100000 frames per second, with 0 let through for the
    // simulation rate as "none given". So 0 opens and gives 120, -120 is below the range and 1e30
    // above it. simulationRate is read only for a row that opens; the refused rows put 0 there.
    const struct {
        const char* rates;
        std::string refusal; // empty: opens
        float simulationRate;
    } cases[] = {
        {"positionBufferFrameRate=\"60.0\" simulationFrameRate=\"0\"", "", 120.0f},
        {"positionBufferFrameRate=\"60.0\" simulationFrameRate=\"-120\"",
         "The attribute simulationFrameRate of <Engine> is -120, below 1e-06 frames per second", 0},
        {"positionBufferFrameRate=\"nan\" simulationFrameRate=\"120.0\"",
         "The attribute positionBufferFrameRate of <Engine> is nan, not a finite number", 0},
        {"positionBufferFrameRate=\"-30\" simulationFrameRate=\"120.0\"",
         "The attribute positionBufferFrameRate of <Engine> is -30, below 1e-06 frames per second", 0},
        {"positionBufferFrameRate=\"1e30\" simulationFrameRate=\"120.0\"",
         "The attribute positionBufferFrameRate of <Engine> is 1e30, above 100000 frames per second", 0},
        {"positionBufferFrameRate=\"60.0\" simulationFrameRate=\"1e30\"",
         "The attribute simulationFrameRate of <Engine> is 1e30, above 100000 frames per second", 0},
    };
    // Numbers the files "rates 1.kps", "rates 2.kps" and so on, because the rates text has
    // quotation marks and makes a poor file name.
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rates);
        std::string text = sceneDocumentFileText(appshelltest::ballScene());
        ASSERT_NE(std::string::npos, text.find(stored));
        text.replace(text.find(stored), stored.size(), c.rates);
        const fs::path scene = dir.path() / ("rates " + std::to_string(++made) + ".kps");
        std::ofstream(scene, std::ios::binary) << text;
        questions.clear();
        if (c.refusal.empty()) {
            ASSERT_EQ(&document(), app->getDocManager()->openDocumentFile(scene));
            EXPECT_TRUE(questions.empty());
            EXPECT_TRUE(liveSceneHolds("Ball"));
            EXPECT_FLOAT_EQ(c.simulationRate, liveWorld()->getScene().getEngine().m_simulationFrameRate);
            continue;
        }
        EXPECT_EQ(nullptr, app->getDocManager()->openDocumentFile(scene));
        ASSERT_EQ(1u, questions.size());
        const std::string expectedStart =
            std::string(OrvActionDoc::kLoadFailurePrefix) + "Error in file '" + scene.string() + "' at line ";
        EXPECT_EQ(0u, questions[0].rfind(expectedStart, 0)) << questions[0];
        EXPECT_NE(std::string::npos, questions[0].find(c.refusal)) << questions[0];
        // The first row's scene is open when the second row is refused, and it must be gone
        // afterwards: these refusals end in a new scene without a path. The later rows start from
        // that empty scene, so the order of the first two rows matters.
        EXPECT_EQ(fs::path(), document().getPathName());
        EXPECT_FALSE(liveSceneHolds("Ball"));
    }
}

// The same steps run for a scene and for a character pair while playback runs; only the scene save
// may be refused. A refusal must leave the modified flag set, or the unsaved work would look
// saved.
TEST_F(SceneDocumentTest, OnlyASceneSaveIsRefusedWhileThePlaybackRuns)
{
    const struct {
        const char* name;
        int openCommand;
        bool refused;
    } cases[] = {
        {"a scene", CommandIds::kNewScene, true},
        {"a character pair", CommandIds::kOpenCharacter, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWithFrame();
        answerDialogs({chooseCharacter("hero")});
        app->OnCommand(c.openCommand);
        document().setModifiedFlag(true);
        questions.clear();
        // A scene without a path would ask for one: the refusal comes first.
        fileAnswers.push_back(dir / "saved.kps");
        RuntimeEngine* runtime = OrvActionDoc::getEngine()->getRuntimeEngine();
        // Looping keeps the playback from reaching its end before the save is tried; the assertion
        // below makes sure that it is running at that moment.
        runtime->enablePlaybackLooping(true);
        runtime->startPlayback(true, false);
        ASSERT_TRUE(runtime->isRunning());

        // The result is kept and checked after stop(), so the playback has ended before the checks
        // and before app.reset() takes the engine away.
        const bool saved = document().doFileSave();

        runtime->stop();
        EXPECT_EQ(!c.refused, saved);
        EXPECT_EQ(c.refused, document().isModified());
        if (c.refused) {
            EXPECT_EQ((std::vector<std::string>{OrvActionDoc::kSaveWhileRunningMessage}), questions);
        } else {
            EXPECT_TRUE(questions.empty());
        }
        // The refused scene save never gets as far as asking for a path, so its answer is still
        // queued and would be left for the next case.
        fileAnswers.clear();
        app.reset();
    }
}

TEST_F(SceneDocumentTest, TheProcessorWarningFollowsTheProfileAndItsCheckBox)
{
    const std::string here = CpuInfo::getName();
    // Picks a name that differs from this machine's: "Pentium" where the processor is called
    // "Athlon", otherwise "Athlon". The test then works on whatever machine runs it.
    const std::string elsewhere = here == "Athlon" ? "Pentium" : "Athlon";
    // Lies outside the two values the warning stores, 0 and 1. It is passed to getInt() as the
    // default, so getting it back means that the warning wrote nothing.
    constexpr int kNotWritten = -7;
    const DialogAction okTicked = [](TemplateDialog& shown) {
        shown.click(kDoNotShowAgainCheckId);
        shown.click(platform::ui::kDialogIdOk);
    };
    const DialogAction okUnticked = [](TemplateDialog& shown) { shown.click(platform::ui::kDialogIdOk); };
    const DialogAction escape = [](TemplateDialog& shown) { shown.pressKey(platform::ui::DialogKey::Escape); };
    // OK stores the state of the box: 1 when left unticked, 0 when ticked. Escape stores nothing.
    // A stored 0 keeps the dialog away and a stored 1 shows it, after which a ticked OK turns the
    // 1 into 0. A scene saved on this processor neither asks nor writes.
    const struct {
        const char* name;
        std::optional<int> stored;
        std::string processor;
        DialogAction answer;
        bool shown;
        int storedAfter;
    } cases[] = {
        {"another processor, OK", std::nullopt, elsewhere, okUnticked, true, 1},
        {"Do not show again", std::nullopt, elsewhere, okTicked, true, 0},
        {"Escape", std::nullopt, elsewhere, escape, true, kNotWritten},
        {"setting 0", 0, elsewhere, okUnticked, false, 0},
        {"setting 1", 1, elsewhere, okTicked, true, 0},
        {"this processor", std::nullopt, here, okTicked, false, kNotWritten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWithFrame();
        // The profile is reached through app, which is new in each case, so the reference is taken
        // again here and not used after app.reset().
        platform::ui::ApplicationProfile& profile = *app->getProfile();
        if (c.stored)
            profile.writeInt(OrvActionDoc::kSettingsSection, OrvActionDoc::kProcessorWarningEntry, *c.stored);
        const fs::path scene = ballSavedOn(dir.path(), c.processor);
        dialogsSeen.clear();
        answerDialogs({c.answer});

        EXPECT_TRUE(document().onOpenDocument(scene));

        // A case that shows no dialog must leave the list empty; its queued answer simply goes
        // unused.
        EXPECT_EQ(c.shown ? std::vector<std::string>{ProcessorWarningDialog::kTitle} : std::vector<std::string>{},
                  dialogsSeen);
        EXPECT_EQ(c.storedAfter,
                  profile.getInt(OrvActionDoc::kSettingsSection, OrvActionDoc::kProcessorWarningEntry, kNotWritten));
        // The next case starts from a profile without the value.
        profile.writeInt(OrvActionDoc::kSettingsSection, OrvActionDoc::kProcessorWarningEntry, kNotWritten);
        app.reset();
    }
}

TEST_F(SceneDocumentTest, NewAndOpenCharacterLoadTheFilesTheDialogChose)
{
    // One header line is enough here: the test checks that the path reaches frame->imported, not
    // what the file holds.
    const fs::path interchange = dir / "walk.bvh";
    std::ofstream(interchange) << "HIERARCHY\n";
    // When the reference comes from an interchange file, only "hero" is loaded as a character and
    // the other path goes to the frame. Open fills in the character name, while New leaves it
    // empty, although both choose "hero".
    const struct {
        const char* name;
        int command;
        DialogAction answer;
        std::vector<std::string> characters;
        std::vector<std::string> imported;
        std::string dialogTitle;
        std::string characterName;
    } cases[] = {
        {"New from two character files", CommandIds::kNewCharacter, chooseCharacter("hero"),
         {"referenceCharacter", "hero"}, {}, NewCharacterDialog::kTitle, ""},
        {"New with a reference from an interchange file", CommandIds::kNewCharacter,
         [&](TemplateDialog& shown) {
             // The row is found by its text, leading space included, so the test does not depend
             // on the order of the list. If no row matches, nothing is chosen and the checks after
             // the command fail.
             const std::vector<std::string> rows = shown.items(CharacterDialog::kListId);
             for (int row = 0; row < static_cast<int>(rows.size()); ++row)
                 if (rows[static_cast<std::size_t>(row)] == " hero")
                     shown.choose(CharacterDialog::kListId, row);
             shown.click(NewCharacterDialog::kCreateReferenceId);
             shown.typeText(NewCharacterDialog::kReferenceFileEditId, interchange.string());
             shown.click(platform::ui::kDialogIdOk);
         },
         {"hero"}, {interchange.string()}, NewCharacterDialog::kTitle, ""},
        {"Open", CommandIds::kOpenCharacter, chooseCharacter("hero"), {"referenceCharacter", "hero"}, {},
         "Open Character", "hero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWithFrame();
        dialogsSeen.clear();
        answerDialogs({c.answer});

        app->OnCommand(c.command);

        EXPECT_EQ(std::vector<std::string>{c.dialogTitle}, dialogsSeen);
        EXPECT_EQ(c.characters, liveCharacterKinds());
        EXPECT_EQ(c.imported, frame->imported);
        EXPECT_EQ("hero", document().getChosenCharacterName());
        // The chosen name is turned into a file path in the custom folder, here hero.kpc, for the
        // simulation character.
        EXPECT_EQ((custom / "hero.kpc").string(), document().getCharacterFile(OrvActionDoc::kSimulationCharacterFile));
        EXPECT_EQ(c.characterName, document().getCharacterName());
        EXPECT_EQ(OrvActionDoc::kCharacterDocument, document().getDocumentKind());

        // A dialog that is not confirmed changes nothing.
        frame->calls.clear();
        // With no action queued the dialog counts as not confirmed. The document still holds the
        // pair loaded above, so a command that cleared it before asking would be caught here.
        answerDialogs({});
        app->OnCommand(c.command);
        EXPECT_EQ(c.characters, liveCharacterKinds());
        EXPECT_TRUE(frame->calls.empty());
        EXPECT_EQ(OrvActionDoc::kCharacterDocument, document().getDocumentKind());
        app.reset();
        // The frame is still there after the application has gone, so its record of imports is
        // emptied by hand for the next case.
        frame->imported.clear();
    }
}

TEST_F(SceneDocumentTest, SaveCharacterAsksOnlyWhenTheNameNamesNoFilesAndSaveAsAlways)
{
    startWithFrame();
    answerDialogs({chooseCharacter("hero")});
    app->OnCommand(CommandIds::kOpenCharacter);
    // Read before the save, so the comparison below can tell that hero.kpc was really written
    // again and not just left in place.
    const std::string fixtureText = sceneDocumentFileText(custom / "hero.kpc");

    // Removes the title that the Open Character dialog left, since the next check is that saving
    // shows no dialog at all.
    dialogsSeen.clear();
    EXPECT_TRUE(document().saveCharacter());
    EXPECT_TRUE(dialogsSeen.empty());
    EXPECT_NE(fixtureText, sceneDocumentFileText(custom / "hero.kpc"));
    EXPECT_NE(std::string::npos, sceneDocumentFileText(custom / "hero.kpc").find("typeName=\"hero\""));
    EXPECT_NE(std::string::npos,
              sceneDocumentFileText(custom / "hero_ref.kpc").find("typeName=\"referenceCharacter\""));

    // Save As changes the name the files are stored under, giving copy.kpc and copy_ref.kpc, and
    // the document's character name. The typeName inside stays "hero", as it was when the pair was
    // opened.
    answerDialogs({saveAs("copy")});
    EXPECT_TRUE(document().saveCharacterAs());
    EXPECT_EQ(std::vector<std::string>{SaveCharacterDialog::kTitle}, dialogsSeen);
    EXPECT_EQ("copy", document().getCharacterName());
    EXPECT_NE(std::string::npos, sceneDocumentFileText(custom / "copy.kpc").find("typeName=\"hero\""));
    EXPECT_NE(std::string::npos,
              sceneDocumentFileText(custom / "copy_ref.kpc").find("typeName=\"referenceCharacter\""));
    EXPECT_FALSE(document().isProjectModified());
}

// After a save that did not write the pair, both modified flags must stay set, and New Scene must
// still ask about the changes. A flag cleared too early would let the next command throw the edit
// away without a question.
TEST_F(SceneDocumentTest, AnUnwrittenCharacterPairStaysModifiedAndNewStillAsks)
{
    const struct {
        const char* name;
        int openCommand;
        // Makes the next save fail, or not.
        std::function<void()> prepare;
        bool saved;
        const char* message;
    } cases[] = {
        // New Character names no files yet, so the save asks for a name.
        {"a cancelled dialog", CommandIds::kNewCharacter, [] {}, false, nullptr},
        {"a failed write", CommandIds::kOpenCharacter,
         [this] {
             // Puts a directory where the reference file was, so that opening the file for writing
             // fails.
             fs::remove(custom / "hero_ref.kpc");
             fs::create_directory(custom / "hero_ref.kpc");
         },
         false, OrvActionDoc::kSaveFailurePrefix},
        {"a whole save", CommandIds::kOpenCharacter, [] {}, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWithFrame();
        answerDialogs({chooseCharacter("hero")});
        app->OnCommand(c.openCommand);
        // Runs after the open command because opening needs hero_ref.kpc as a real file; the
        // failure must hit the save only.
        c.prepare();
        // An edit.
        OrvActionDoc::getEngine()->sceneModified();
        // The engine was told of the edit above and the document is told here, because
        // isModified() and isProjectModified() are checked apart after the save.
        document().setModifiedFlag(true);
        ASSERT_TRUE(document().isProjectModified());
        questions.clear();
        // Leaves the save dialog without an action, which cancels it in the New Character case.
        // The two Open Character cases have a name and do not ask.
        answerDialogs({});

        EXPECT_EQ(c.saved, document().doFileSave());

        EXPECT_EQ(!c.saved, document().isModified());
        EXPECT_EQ(!c.saved, document().isProjectModified());
        if (c.message) {
            ASSERT_EQ(1u, questions.size());
            EXPECT_EQ(0u, questions[0].rfind(c.message, 0)) << questions[0];
        } else {
            EXPECT_TRUE(questions.empty());
        }
        questions.clear();
        // Cancel makes the outcome visible: where the question comes up, the command stops and the
        // document stays a character. Where the save worked, nothing is asked and a new scene
        // takes its place.
        answers = {MessageAnswer::Cancel};
        app->OnCommand(CommandIds::kNewScene);
        answers.clear();
        if (c.saved) {
            EXPECT_TRUE(questions.empty());
            EXPECT_EQ(OrvActionDoc::kSceneDocument, document().getDocumentKind());
        } else {
            EXPECT_EQ((std::vector<std::string>{OrvActionApp::kSaveChangesQuestion}), questions);
            EXPECT_EQ(OrvActionDoc::kCharacterDocument, document().getDocumentKind());
        }
        app.reset();
        // The cases rewrite the pair or turn one file into a directory, so the folder is deleted
        // whole and filled again from the fixtures.
        fs::remove_all(custom);
        fs::create_directories(custom);
        fs::copy_file(documentFixture("hero.kpc"), custom / "hero.kpc");
        fs::copy_file(documentFixture("hero_ref.kpc"), custom / "hero_ref.kpc");
    }
}

// Records the hook calls of one open and one save of the same pair and compares them as whole
// lists. The reference file comes first both times, and its post hook is called before the pre
// hook of the simulation file, so the two files never overlap.
TEST_F(SceneDocumentTest, EveryCharacterFileIsReadAndWrittenBetweenTheVersionControlHooks)
{
    ConnectorStandInProbe vault(connectorsBesideProgram() / AssetManagerConnector::kLibraryFileName);
    startWithFrame();
    VersionControlManager& manager = OrvActionDoc::getEngine()->getVersionControlManager();
    manager.setSystem(VersionControlManager::ASSET_MANAGER);
    const std::string simulation = (custom / "hero.kpc").string();
    const std::string reference = (custom / "hero_ref.kpc").string();
    answerDialogs({chooseCharacter("hero")});

    app->OnCommand(CommandIds::kOpenCharacter);
    // The calls are copied out before reset() empties the record, which keeps the open apart from
    // the save that follows.
    const std::vector<std::string> opened = vault.calls();
    vault.reset();
    const bool saved = document().saveCharacter();
    const std::vector<std::string> written = vault.calls();
    // The preferences are written back when the engine goes.
    manager.setSystem(VersionControlManager::NONE);

    EXPECT_EQ((std::vector<std::string>{"OnPreOpen(" + reference + ")", "OnPostOpen(" + reference + ")",
                                        "OnPreOpen(" + simulation + ")", "OnPostOpen(" + simulation + ")"}),
              opened);
    EXPECT_TRUE(saved);
    EXPECT_EQ((std::vector<std::string>{"OnPreSave(" + reference + ")", "OnPostSave(" + reference + ")",
                                        "OnPreSave(" + simulation + ")", "OnPostSave(" + simulation + ")"}),
              written);
}

// Tests the dialog by itself, without a document or profile. A ticked box counts only with OK:
// after Escape, getShowAgain() is still true, which is why the document has no changed choice to
// store in that case.
TEST_F(SceneDocumentTest, TheProcessorWarningTakesItsAnswerOnlyOnOk)
{
    const struct {
        const char* name;
        DialogAction answer;
        int result;
        bool showAgain;
    } cases[] = {
        {"OK", [](TemplateDialog& shown) { shown.click(platform::ui::kDialogIdOk); }, platform::ui::kDialogIdOk, true},
        {"ticked, OK",
         [](TemplateDialog& shown) {
             shown.click(kDoNotShowAgainCheckId);
             shown.click(platform::ui::kDialogIdOk);
         },
         platform::ui::kDialogIdOk, false},
        {"ticked, Escape",
         [](TemplateDialog& shown) {
             shown.click(kDoNotShowAgainCheckId);
             shown.pressKey(platform::ui::DialogKey::Escape);
         },
         platform::ui::kDialogIdCancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case starts with the box unticked, so a tick made in one case
        // cannot carry over.
        ProcessorWarningDialog warning;
        answerDialogs({c.answer});
        EXPECT_EQ(c.result, warning.DoModal());
        EXPECT_EQ(c.showAgain, warning.getShowAgain());
        EXPECT_EQ(ProcessorWarningDialog::kTitle, warning.dialog().title());
        EXPECT_EQ(kProcessorWarningDialogId, warning.dialog().id());
    }

    // The window for a person to look at.
    ProcessorWarningDialog shown;
    // Drawn without DoModal(), so no answer has to be queued for it.
    const platform::ui::Image picture = shown.dialog().render();
    // The template's size is in dialog units and the picture's in pixels, so it is converted
    // before the two are compared. The picture may be larger than the client area but not smaller,
    // or part of the contents would be cut off.
    const platform::ui::PixelBounds client =
        platform::ui::toPixels({0, 0, processorWarningDialogTemplate().width, processorWarningDialogTemplate().height});
    EXPECT_GE(picture.width(), client.width);
    EXPECT_GE(picture.height(), client.height);
    const fs::path folder = KESTROVA_SCREENSHOT_DIR;
    fs::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "processor-warning.png");
}

} // namespace scenedocumenttest
