/*
 * Runs whole batches over a copied project and checks what is simulated, exported and shown, and
 * how a run ends. The formats it registers write no file: their export notes its path, range,
 * options and the engine's state in a shared list, or throws. A test typically fills the dialog
 * with `enterJobs`, types a format and clicks Run, then `runToEnd` moves the tests' own clock poll
 * by poll so that the dialog's timer carries the run on. Formats and notes outlive a single test,
 * so the fixture registers the formats once and empties the notes each time.
 */
#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/batch/BatchModeDialog.h"
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "fileio/FileFormatCatalog.h"
#include "fileio/QXFileIO.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/lists/ComboBox.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tabs/TabControl.h"
#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/timers/WindowTimerClock.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSModeManager.h"
#include "runtime/tests/FacadeTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using B = BatchModeDialog;

// Two recording kinds, told apart by their names, and one whose export
// fails.
constexpr char kBatchFormatA[] = "BatchRecordA";
// The format names are named arrays and not pointers to literals because `makeBatchRecordingIO`
// takes them as template arguments, which a string literal cannot be.
constexpr char kBatchFormatB[] = "BatchRecordB";
// The recorder compares its own name with this one to decide whether to throw.
constexpr char kBatchFailingFormat[] = "BatchRecordFailing";
// The reason given to the exception; the message a person sees must end with it, after the file's
// path.
constexpr const char* kBatchExportFailure = "the export disk is full";
// Set in the open scene before Run and looked for again in the confirmed options and in each note.
// A float holds 2.5 exactly, so comparing with == is sound.
constexpr float kBatchConfirmedScale = 2.5f;
// The two lengths differ so that the tick limit tells which job is running: 16 ticks for 8 frames,
// 10 for 5.
constexpr int kBatchFirstFrames = 8;
constexpr int kBatchSecondFrames = 5;
// What the recording kinds hold: motion.
constexpr int kBatchMotionContent = 2;

// What each export saw as it wrote.
struct BatchExportNote {
    std::string format;
    std::string path;
    std::string character;
    int startFrame = 0;
    int endFrame = 0;
    float scale = 0.0f;
    // True when, at the moment of writing, the runtime was not running and the edit mode was
    // current.
    bool simulationStopped = false;
    // Compares every field, the scale without a tolerance.
    bool operator==(const BatchExportNote&) const = default;
};

// Lets the test library print a differing note in words when a comparison fails.
std::ostream& operator<<(std::ostream& out, const BatchExportNote& note)
{
    return out << note.format << " " << note.path << " " << note.character << " [" << note.startFrame << ", "
               << note.endFrame << "] scale " << note.scale << (note.simulationStopped ? " stopped" : " running");
}

std::vector<BatchExportNote>& batchExportNotes()
{
    // One list for the whole process, because the factory makes the recorders and no test holds
    // one to ask.
    static std::vector<BatchExportNote> notes;
    return notes;
}

// Stands in for a real format where the batch creates one by name. The loading and XML calls do
// nothing, as only the export is of interest; the request and options it notes are those the
// caller set on it before `exportFile`.
class BatchRecordingIO : public QXFileIO {
public:
    explicit BatchRecordingIO(std::string format) : m_format(std::move(format)) {}
    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void saveToXML(AdvXMLParser::Element&) const override {}
    void loadFromXML(AdvXMLParser::Element&) override {}
    int getContentKind() const override { return kBatchMotionContent; }
    void exportFile(const std::string& path) override
    {
        // As a format that cannot write its file fails: its own words, and
        // the file with why.
        if (m_format == kBatchFailingFormat)
            throw IOException("Error in \"void BatchRecordingIO::exportFile(const std::string&)\": Cannot open file " +
                                  path + "for saving.",
                              path + ": " + kBatchExportFailure);
        // Both the engine and the request's character are used without a check, so this export
        // needs a living engine and a request with a character.
        OrvSEngine& engine = *OrvSEngine::getInstance();
        const ExportRequest& request = getExportRequest();
        // The engine's state is read here, during the export, so the note can show that the
        // simulation had stopped and the edit mode was back before anything was written.
        batchExportNotes().push_back(
            {m_format, path, request.character->getName(), request.firstFrame, request.lastFrame,
             getExportOptions().scale,
             !engine.getRuntimeEngine()->isRunning() &&
                 engine.getModeManager()->getCurrentIndex() == OrvSModeManager::EDIT_MODE});
    }

private:
    std::string m_format;
};

// Makes a separate plain function for each name, since a function pointer carries no state of its
// own to tell the creator which format it is for. The argument is ignored.
template <const char* Format>
std::unique_ptr<FileIOInterface> makeBatchRecordingIO(const FileIOInterface*)
{
    return std::make_unique<BatchRecordingIO>(Format);
}

void registerBatchRecordingFormats()
{
    // Every test's fixture calls this, but the factory and the catalog outlive the fixtures, so
    // the entries are made once per process.
    static std::once_flag once;
    std::call_once(once, [] {
        ClassFactory<FileIOInterface>& factory = ClassFactory<FileIOInterface>::getInstance();
        factory.registerCreator(kBatchFormatA, &makeBatchRecordingIO<kBatchFormatA>, true);
        factory.registerCreator(kBatchFormatB, &makeBatchRecordingIO<kBatchFormatB>, true);
        // Known to the factory but not added to the catalog: the failing format is reached by
        // typing its name, which is then used as it stands.
        factory.registerCreator(kBatchFailingFormat, &makeBatchRecordingIO<kBatchFailingFormat>, true);
        // The two formats offered by the format list.
        FileFormatCatalog::getInstance().add({.key = kBatchFormatB, .batchEntry = kBatchFormatB});
        // Added after B on purpose: a list that shows A first must have been sorted.
        FileFormatCatalog::getInstance().add({.key = kBatchFormatA, .batchEntry = kBatchFormatA});
    });
}

// Puts the real dialogs back however the test ends.
struct BatchRunHooksReset {
    // Clears the two hooks this file sets. They refer to dialogs and fixture members that do not
    // outlive the test.
    ~BatchRunHooksReset()
    {
        platform::ui::setDialogHook({});
        platform::ui::setMessageHook({});
    }
};

// The facade fixture's project (its scene holds the character "Ball") in a
// temporary folder with a loaded engine over it, the window timers on a
// clock of the test's own.
class BatchModeRunTest : public UiTest {
protected:
    // The order matters: the formats are registered before a dialog can list them, the files are
    // copied before the project is loaded from the copy, and the project is current before the
    // engine is built over it. The members, and with them the changed environment, are ready
    // before this body starts.
    BatchModeRunTest()
    {
        runtimetest::installRegistration();
        registerBatchRecordingFormats();
        batchExportNotes().clear();
        // The tests work on a copy, so that whatever the engine writes into its project does not
        // reach the shared fixture.
        for (const auto& entry : std::filesystem::directory_iterator(runtimetest::fixture("facade")))
            std::filesystem::copy(entry.path(), dir / entry.path().filename().string(),
                                  std::filesystem::copy_options::overwrite_existing);
        // The same scene under a second name gives two jobs different paths while both hold the
        // character "Ball".
        std::filesystem::copy_file(dir / "scene.kps", dir / "second.kps");
        project = std::make_unique<FileProject>();
        project->load(file("project.qxp"));
        engine = std::make_unique<OrvSEngine>();
        engine->getCurrentMode()->loadRuntimeEngine();
        // Taken before any job starts, so a test can show that no job was started by finding it
        // unchanged.
        ticksBefore = engine->getRuntimeEngine()->getNumTicksToRun();
    }
    ~BatchModeRunTest() override
    {
        // A job's scene load makes the program's scene configuration current;
        // the engine writes its preferences into the current project as it
        // goes, so the copy's project is made current again first.
        FileProject::getInstance().load(file("project.qxp"));
        // Destroyed by hand here, while the copied project is current and its folder still exists.
        engine.reset();
    }

    std::string file(const std::string& name) const { return (dir / name).string(); }
    // An empty `outputName` also leaves the output folder empty, which makes a job that is
    // simulated but not exported.
    BatchJob job(const std::string& scene, int frames, const std::string& outputName) const
    {
        BatchJob made;
        made.frames = frames;
        made.scenePath = file(scene);
        made.outputDirectory = outputName.empty() ? std::string() : dir.path().string();
        made.outputName = outputName;
        return made;
    }
    // Fills the dialog's edits with the jobs, one tab each.
    static void enterJobs(BatchModeDialog& batch, const std::vector<BatchJob>& jobs)
    {
        // Expects a dialog that holds just its first job, which takes the first entry. Each New
        // stores the job before it; the last one stays only in the edits until Run or another tab
        // stores it.
        platform::ui::TemplateDialog& d = batch.dialog();
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            if (i > 0)
                d.click(B::kNewId);
            d.setText(B::kFramesId, std::to_string(jobs[i].frames));
            d.setText(B::kScenePathId, jobs[i].scenePath);
            d.setText(B::kOutputDirectoryId, jobs[i].outputDirectory);
            d.typeText(B::kOutputNameId, jobs[i].outputName);
        }
    }
    IOOptions& sceneOptions(const std::string& format)
    {
        // Goes through the scene loaded at the time of the call: after a job's load this is the
        // job's scene and not the one open before.
        return engine->getRuntimeEngine()->getWorld()->getScene().getFileIOOptions(format)->getExportOptions();
    }
    int modeIndex() const { return engine->getModeManager()->getCurrentIndex(); }
    // Moves the clock on a poll at a time until the run ends, each tick as
    // the timer would; `between` runs before each tick. False when the run
    // does not end within the tests' time-out.
    bool runToEnd(BatchModeDialog& batch, const std::function<void()>& between = {})
    {
        // Measured in real time, since the window clock moves only when told to and could never
        // run out by itself.
        const auto deadline = std::chrono::steady_clock::now() + runtimetest::kTimeOut;
        while (batch.isRunning()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Called before the clock moves, so a test can look at the state that the previous
            // tick left. An empty function must not be called, hence the check.
            if (between)
                between();
            // Moves the clock 250 ms while about 2 ms really pass, so a run is not slowed down to
            // the timer's pace.
            clock.advance(B::kPollIntervalMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Runs the dialog: `act` sees it initialised; the export options dialog
    // that Run shows is confirmed (or cancelled) and counted. Cancel closes
    // the batch dialog afterwards.
    void runBatch(const std::function<void(BatchModeDialog&)>& act, bool confirmOptions = true)
    {
        // Destroyed on return, so whatever needs the dialog has to be checked inside `act` or
        // copied out of it.
        BatchModeDialog batch;
        // One hook serves both dialogs. A click on Run inside `act` opens the export options, so
        // the hook is entered again while its call for the batch dialog is still in progress; the
        // template id tells the two apart.
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (shown.id() == ExportDialog::kTemplateId) {
                ++optionsShown;
                // Read before the click below, which ends the options dialog.
                optionsRange = {shown.number(ExportDialog::kStartFrameEditId),
                                shown.number(ExportDialog::kEndFrameEditId)};
                shown.click(confirmOptions ? platform::ui::kDialogIdOk : platform::ui::kDialogIdCancel);
                // Returns to the Run click that opened the options, not to the end of the batch
                // dialog.
                return;
            }
            ASSERT_EQ(&batch.dialog(), &shown);
            act(batch);
            if (!shown.ended())
                shown.click(B::kCancelId);
        });
        // Text and icon are kept separately at matching positions. The answer is immediate, so a
        // failing job's message box does not hold up the test.
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            messages.push_back(request.text);
            icons.push_back(request.icon);
            return platform::ui::MessageAnswer::Ok;
        });
        batch.DoModal();
    }

    // Members are destroyed in reverse order, so this one, declared first, goes last and still
    // clears the hooks after everything they refer to has gone.
    BatchRunHooksReset hooksReset;
    TempDir dir;
    TempDir stateHome;
    // Points the user's state folder at a temporary one for the length of the test. `stateHome`
    // has to be declared before it, as its path is read here.
    ScopedEnv state{"XDG_STATE_HOME", stateHome.path().string()};
    std::unique_ptr<FileProject> project;
    facadetest::GraphicsScope graphics{false};
    facadetest::ModeInputRenderer renderer;
    // Takes the renderer declared just above, so these two must keep their order, and both come
    // before the engine.
    runtimetest::StarterScope starter{renderer};
    std::unique_ptr<OrvSEngine> engine;
    platform::ui::WindowTimerClock clock;
    // Counted over the life of the fixture and not reset by `runBatch`; a test with several runs
    // sets it back itself.
    int optionsShown = 0;
    // The first and last frame the export options dialog showed.
    std::pair<int, int> optionsRange;
    std::vector<std::string> messages;
    std::vector<platform::ui::MessageIcon> icons;
    // The loaded scene's own tick limit, which only a started job changes.
    int ticksBefore = 0;
};

TEST_F(BatchModeRunTest, TwoJobsRunInTurnAndExportTheirCharactersWithTheConfirmedOptions)
{
    runBatch([&](BatchModeDialog& batch) {
        // Set in the scene open before Run. It must reach both exports, although each job loads a
        // scene of its own in between.
        sceneOptions(kBatchFormatA).scale = kBatchConfirmedScale;
        enterJobs(batch, {job("scene.kps", kBatchFirstFrames, "first.out"),
                          job("second.kps", kBatchSecondFrames, "second.out")});
        batch.typeFormat(kBatchFormatA);

        batch.dialog().click(B::kRunId);

        // The options were asked for once, over the range the run writes
        // (the first job's); the first job runs.
        EXPECT_EQ(1, optionsShown);
        // The range is 0 to 8, the first job's frames, and not what the open scene's options held.
        EXPECT_EQ(std::make_pair(0, kBatchFirstFrames), optionsRange);
        EXPECT_EQ(kBatchConfirmedScale, batch.exportOptions().scale);
        EXPECT_TRUE(batch.isRunning());
        EXPECT_EQ("Stop", batch.runText());
        EXPECT_EQ(0, batch.currentJob());
        EXPECT_EQ(OrvSModeManager::SIMULATION_MODE, modeIndex());
        // The tick limit is two ticks for each frame, so 8 frames give 16.
        EXPECT_EQ(2 * kBatchFirstFrames, engine->getRuntimeEngine()->getNumTicksToRun());
        // A run never follows a job taken away under it.
        EXPECT_FALSE(batch.dialog().isEnabled(B::kNewId));
        EXPECT_FALSE(batch.dialog().isEnabled(B::kDeleteId));
        EXPECT_TRUE(batch.dialog().isEnabled(B::kRunId));

        bool secondStarted = false;
        ASSERT_TRUE(runToEnd(batch, [&] {
            // The flag limits the check to the first poll that finds the second job current; its 5
            // frames must have replaced the limit of 16 with 10.
            if (batch.currentJob() == 1 && !secondStarted) {
                secondStarted = true;
                EXPECT_EQ(2 * kBatchSecondFrames, engine->getRuntimeEngine()->getNumTicksToRun());
            }
        }));

        // Without this the check inside the callback could be skipped unnoticed.
        EXPECT_TRUE(secondStarted);
        EXPECT_EQ("Run", batch.runText());
        // The index goes back to 0 at the end and does not stay on the last job.
        EXPECT_EQ(0, batch.currentJob());
        EXPECT_TRUE(batch.dialog().isEnabled(B::kNewId));
        EXPECT_TRUE(batch.dialog().isEnabled(B::kDeleteId));
    });
    // A number goes between name and extension, so "first.out" becomes "first1.out". The scale is
    // the one confirmed, but the end frame is each job's own: the second writes 0 to 5 although
    // the options were confirmed over 0 to 8.
    const std::vector<BatchExportNote> expected{
        {kBatchFormatA, file("first1.out"), "Ball", 0, kBatchFirstFrames, kBatchConfirmedScale, true},
        {kBatchFormatA, file("second1.out"), "Ball", 0, kBatchSecondFrames, kBatchConfirmedScale, true},
    };
    EXPECT_EQ(expected, batchExportNotes());
    EXPECT_EQ(1, optionsShown);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, modeIndex());
    EXPECT_FALSE(engine->getRuntimeEngine()->isRunning());
}

TEST_F(BatchModeRunTest, AJobWithoutAnOutputFolderIsSimulatedButExportsNothing)
{
    runBatch([&](BatchModeDialog& batch) {
        // The first job has neither folder nor name; the second has both, to show that the run
        // goes on past a job without an export.
        enterJobs(batch, {job("scene.kps", kBatchSecondFrames, ""), job("second.kps", kBatchSecondFrames, "kept.out")});
        batch.typeFormat(kBatchFormatA);
        batch.dialog().click(B::kRunId);
        ASSERT_TRUE(runToEnd(batch));
    });
    // Two jobs ran but one note is left, the second job's.
    ASSERT_EQ(1u, batchExportNotes().size());
    EXPECT_EQ(file("kept1.out"), batchExportNotes()[0].path);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BatchModeRunTest, AFormatChosenWhileAJobRunsHoldsForTheJobsThatFollow)
{
    runBatch([&](BatchModeDialog& batch) {
        enterJobs(batch, {job("scene.kps", kBatchSecondFrames, "a.out"), job("second.kps", kBatchSecondFrames, "b.out")});
        batch.typeFormat(kBatchFormatA);
        batch.dialog().click(B::kRunId);
        ASSERT_TRUE(batch.isRunning());

        // Typed while the first job is simulated. That job still exports in format A, so a job
        // keeps the format it started with, and only the next one takes up B.
        batch.typeFormat(kBatchFormatB);

        ASSERT_TRUE(runToEnd(batch));
    });
    ASSERT_EQ(2u, batchExportNotes().size());
    EXPECT_EQ(kBatchFormatA, batchExportNotes()[0].format);
    EXPECT_EQ(kBatchFormatB, batchExportNotes()[1].format);
    // With the options confirmed for the first format at the start.
    EXPECT_EQ(1, optionsShown);
    // No options were asked for format B, yet its range is the second job's own 0 to 5.
    EXPECT_EQ(0, batchExportNotes()[1].startFrame);
    EXPECT_EQ(kBatchSecondFrames, batchExportNotes()[1].endFrame);
}

TEST_F(BatchModeRunTest, StopEndsTheRunAndExportsNothingOfTheJobInProgress)
{
    runBatch([&](BatchModeDialog& batch) {
        enterJobs(batch, {job("scene.kps", kBatchFirstFrames, "a.out"), job("second.kps", kBatchFirstFrames, "b.out")});
        batch.typeFormat(kBatchFormatA);
        batch.dialog().click(B::kRunId);
        ASSERT_TRUE(batch.isRunning());

        // Enter presses the button, which now reads "Stop".
        batch.dialog().pressKey(platform::ui::DialogKey::Enter);

        // The clock has not moved since Run, so stopping takes effect within the key press and
        // does not wait for a poll.
        EXPECT_FALSE(batch.isRunning());
        EXPECT_EQ("Run", batch.runText());
        EXPECT_EQ(OrvSModeManager::EDIT_MODE, modeIndex());
        EXPECT_FALSE(engine->getRuntimeEngine()->isRunning());
        EXPECT_TRUE(batch.dialog().isEnabled(B::kNewId));
        // The timer is gone: however long the clock runs, nothing follows.
        for (int i = 0; i < 8; ++i)
            clock.advance(B::kPollIntervalMs);
        // Eight polls, or 2000 ms of the tests' clock, have passed without moving on to the second
        // job.
        EXPECT_EQ(0, batch.currentJob());
        EXPECT_EQ(OrvSModeManager::EDIT_MODE, modeIndex());
    });
    EXPECT_TRUE(batchExportNotes().empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(BatchModeRunTest, CancelledExportOptionsStartNothing)
{
    // Values of 3 and 131 are unlike the job's 0 and 8, so a job's range written into the open
    // scene would be seen, as would the scene's range shown in the dialog.
    IOOptions& open = sceneOptions(kBatchFormatA);
    open.startFrame = 3;
    open.endFrame = 131;
    runBatch(
        [&](BatchModeDialog& batch) {
            enterJobs(batch, {job("scene.kps", kBatchFirstFrames, "a.out")});
            batch.typeFormat(kBatchFormatA);
            batch.dialog().click(B::kRunId);
            EXPECT_FALSE(batch.isRunning());
            EXPECT_EQ("Run", batch.runText());
        },
        false);
    EXPECT_EQ(1, optionsShown);
    // The dialog showed the job's range; the open scene keeps its own.
    EXPECT_EQ(std::make_pair(0, kBatchFirstFrames), optionsRange);
    // Asked for again through the engine, so this looks at the scene that is open after the
    // cancelled run.
    EXPECT_EQ(3, sceneOptions(kBatchFormatA).startFrame);
    EXPECT_EQ(131, sceneOptions(kBatchFormatA).endFrame);
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, modeIndex());
    // A started job would have set the limit to 16 ticks, two for each of its 8 frames.
    EXPECT_EQ(ticksBefore, engine->getRuntimeEngine()->getNumTicksToRun());
    EXPECT_TRUE(batchExportNotes().empty());
}

// Run asks the program's question first (may the open scene's changes
// go?): No starts nothing and loads no scene; Yes runs, and the dialog then
// says that the engine holds a job's scene instead of the one open before.
TEST_F(BatchModeRunTest, RunAsksFirstWhetherTheOpenScenesChangesMayGo)
{
    // No comes first, while the engine still holds the scene whose tick limit the fixture noted;
    // the Yes turn replaces it.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        int asked = 0;
        // Starts as true so that the No turn passes only if the dialog really answered false.
        bool replaced = true;
        // The fixture's count carries over from one turn to the next, so it starts again here.
        optionsShown = 0;
        runBatch([&](BatchModeDialog& batch) {
            batch.setRunQuestion([&] {
                ++asked;
                // The options dialog would already have raised the count if it had come before the
                // question.
                EXPECT_EQ(0, optionsShown) << "asked before the export options";
                return answer;
            });
            EXPECT_FALSE(batch.hasReplacedScene());
            // Without an output folder the Yes turn simulates but exports nothing, which is enough
            // to load a scene.
            enterJobs(batch, {job("scene.kps", kBatchSecondFrames, "")});
            batch.typeFormat(kBatchFormatA);
            batch.dialog().click(B::kRunId);
            EXPECT_EQ(answer, batch.isRunning());
            // After No nothing is running, so this returns true at once without moving the clock.
            ASSERT_TRUE(runToEnd(batch));
            replaced = batch.hasReplacedScene();
        });
        EXPECT_EQ(1, asked);
        EXPECT_EQ(answer ? 1 : 0, optionsShown);
        EXPECT_EQ(answer, replaced);
        if (!answer) {
            EXPECT_EQ(ticksBefore, engine->getRuntimeEngine()->getNumTicksToRun()) << "no job's scene was loaded";
        }
    }
}

TEST_F(BatchModeRunTest, AnUnknownFormatNameIsRefusedByNameBeforeAnythingRuns)
{
    runBatch([&](BatchModeDialog& batch) {
        enterJobs(batch, {job("scene.kps", kBatchFirstFrames, "a.out")});
        // Neither listed in the catalog nor known to the factory, so it stands for no kind at all.
        batch.typeFormat("NoSuchFormat");
        batch.dialog().click(B::kRunId);
        EXPECT_FALSE(batch.isRunning());
        EXPECT_EQ("Run", batch.runText());
    });
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("\"NoSuchFormat\"")) << messages[0];
    // The refusal comes before the options dialog, so a person is not asked to confirm options for
    // a format that cannot run.
    EXPECT_EQ(0, optionsShown);
    EXPECT_EQ(OrvSModeManager::EDIT_MODE, modeIndex());
    EXPECT_EQ(ticksBefore, engine->getRuntimeEngine()->getNumTicksToRun());
}

TEST_F(BatchModeRunTest, AJobThatThrowsEndsTheRunWithItsMessageAndNoFurtherJobStarts)
{
    // The two cases fail at different points: the first while its scene is loaded, the second
    // after its simulation, when the export throws. `message` is only the part of the shown text
    // that must be found.
    const struct {
        const char* name;
        const char* firstScene;
        const char* format;
        std::string message;
    } kCases[] = {
        {"the scene load", "missing.kps", kBatchFormatA, "missing.kps"},
        // Told as every export's file that cannot be written is.
        {"the export", "scene.kps", kBatchFailingFormat, "Cannot write " + file("a1.out") + ": " + kBatchExportFailure},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the previous one recorded is cleared first.
        batchExportNotes().clear();
        messages.clear();
        icons.clear();
        bool secondStarted = false;
        runBatch([&](BatchModeDialog& batch) {
            enterJobs(batch, {job(c.firstScene, kBatchSecondFrames, "a.out"),
                              job("second.kps", kBatchSecondFrames, "b.out")});
            batch.typeFormat(c.format);
            batch.dialog().click(B::kRunId);
            // Looked at before each tick, so a second job that started would be noticed even if it
            // had ended by the time of the checks. If the load has already failed within the Run
            // click, the loop ends at once.
            ASSERT_TRUE(runToEnd(batch, [&] { secondStarted = secondStarted || batch.currentJob() == 1; }));

            EXPECT_FALSE(batch.isRunning());
            EXPECT_EQ("Run", batch.runText());
            EXPECT_TRUE(batch.dialog().isEnabled(B::kNewId));
            // The timer is gone with the run.
            for (int i = 0; i < 8; ++i)
                clock.advance(B::kPollIntervalMs);
            EXPECT_EQ(0, batch.currentJob());
        });
        EXPECT_FALSE(secondStarted);
        ASSERT_EQ(1u, messages.size());
        EXPECT_NE(std::string::npos, messages[0].find(c.message)) << messages[0];
        // The exception carries two texts: one opening with "Error in" and a function's signature,
        // the other with the path and the reason. The person is shown the second and never the
        // first.
        EXPECT_EQ(std::string::npos, messages[0].find("Error in")) << messages[0];
        EXPECT_EQ(std::vector<platform::ui::MessageIcon>{platform::ui::MessageIcon::Error}, icons);
        EXPECT_TRUE(batchExportNotes().empty());
        // Nothing simulates: a scene that failed to load leaves the runtime
        // unloaded, a failed export the edit mode.
        EXPECT_NE(OrvSModeManager::SIMULATION_MODE, modeIndex());
        EXPECT_FALSE(engine->getRuntimeEngine()->isRunning());
    }
}

TEST_F(BatchModeRunTest, EnterInTheShownDialogRunsTheBatchAndTheButtonReadsStopMeanwhile)
{
    BatchRunHooksReset reset;
    BatchModeDialog batch;
    std::string captionWhileRunning;
    std::string captionAfter;
    bool ended = false;
    std::vector<std::string> tabsShown;
    std::vector<std::string> formatsListed;
    // No dialog hook is set here, so the dialog is really shown and its controls exist. As
    // `DoModal` blocks, the steps are posted beforehand and run inside its loop.
    platform::ui::GuiThread::post([&] {
        enterJobs(batch, {job("scene.kps", kBatchSecondFrames, "a.out"), job("second.kps", kBatchSecondFrames, "b.out")});
        batch.typeFormat(kBatchFormatA);
        // The cast gives null when the control is not shown or is of another kind, which the
        // ASSERT below catches before any of the three is used.
        auto* tabs = dynamic_cast<platform::ui::TabControl*>(batch.dialog().shownControl(B::kTabsId));
        auto* formats = dynamic_cast<platform::ui::ComboBox*>(batch.dialog().shownControl(B::kFormatId));
        auto* run = dynamic_cast<platform::ui::Button*>(batch.dialog().shownControl(B::kRunId));
        ASSERT_TRUE(tabs && formats && run);
        for (int i = 0; i < tabs->tabCount(); ++i)
            tabsShown.push_back(tabs->caption(i));
        formatsListed = formats->items();
        EXPECT_EQ(kBatchFormatA, formats->text());
        // Set only now, with the batch dialog already up, so that it catches just the export
        // options that Run opens.
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            ++optionsShown;
            shown.click(platform::ui::kDialogIdOk);
        });
        ASSERT_NE(nullptr, batch.dialog().window());
        platform::ui::pressKeys(*batch.dialog().window(), "Return");
        // Read from the button on the screen and not from `runText()`, to show that the change of
        // text reaches the window.
        captionWhileRunning = run->caption();
        ended = runToEnd(batch);
        captionAfter = run->caption();
        // Ends the modal loop, so that `DoModal` returns and the checks after it can run.
        batch.dialog().click(B::kCancelId);
    });

    EXPECT_EQ(B::kCancelId, batch.DoModal());

    EXPECT_EQ((std::vector<std::string>{"a.out", "b.out"}), tabsShown);
    // The registered formats' entries, sorted: B was registered first.
    const auto listedA = std::find(formatsListed.begin(), formatsListed.end(), kBatchFormatA);
    // If A were missing its iterator would be the end, which is not less than B's, so the order
    // check also covers A's presence.
    const auto listedB = std::find(formatsListed.begin(), formatsListed.end(), kBatchFormatB);
    EXPECT_NE(formatsListed.end(), listedB);
    EXPECT_LT(listedA, listedB);
    EXPECT_EQ(1, optionsShown);
    EXPECT_EQ("Stop", captionWhileRunning);
    EXPECT_TRUE(ended);
    EXPECT_EQ("Run", captionAfter);
    ASSERT_EQ(2u, batchExportNotes().size());
    EXPECT_EQ(file("a1.out"), batchExportNotes()[0].path);
    EXPECT_EQ(file("b1.out"), batchExportNotes()[1].path);
}

TEST_F(BatchModeRunTest, TheDialogWithTwoJobsIsDrawn)
{
    // The picture is kept in a folder the build names, and not in the temporary one, so it can be
    // looked at after the test.
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    runBatch([&](BatchModeDialog& batch) {
        enterJobs(batch, {job("scene.kps", kBatchFirstFrames, "walk.bvh"), job("second.kps", kBatchSecondFrames, "run.bvh")});
        const platform::ui::Image picture = batch.dialog().render();
        // The rectangle is in the template's units and has to be turned into pixels before it is
        // compared. Only the width is checked, as a lower bound.
        EXPECT_GE(picture.width(), platform::ui::toPixels({0, 0, 260, 192}).width);
        platform::ui::savePngFile(picture, folder / "batch-mode-dialog.png");
    });
    EXPECT_TRUE(std::filesystem::exists(folder / "batch-mode-dialog.png"));
}

TEST_F(BatchModeRunTest, AClickOnAShownTabStoresTheJobLeftAndShowsTheOneChosen)
{
    BatchRunHooksReset reset;
    BatchModeDialog batch;
    std::vector<std::string> captions;
    // Neither a tab index nor -1 for no tab, so it shows if the posted steps never got as far as
    // reading the tab.
    int currentTab = -2;
    platform::ui::GuiThread::post([&] {
        enterJobs(batch, {job("scene.kps", kBatchFirstFrames, "walk.bvh"), job("second.kps", kBatchSecondFrames, "run.bvh")});
        auto* tabs = dynamic_cast<platform::ui::TabControl*>(batch.dialog().shownControl(B::kTabsId));
        ASSERT_NE(nullptr, tabs);
        // The second tab is the one shown after `enterJobs`, so this replaces its 5 frames, in the
        // edit only.
        batch.dialog().setText(B::kFramesId, "33");
        // A click at the middle of the tab's own rectangle takes the path of a person's mouse,
        // where the other tests call `clickTab` directly.
        const platform::ui::Rect first = tabs->tabRect(0);
        platform::ui::clickMouse(*tabs, (first.left + first.right) / 2, (first.top + first.bottom) / 2);
        currentTab = tabs->currentIndex();
        // Typing a name renames the shown tab.
        batch.dialog().typeText(B::kOutputNameId, "jump.bvh");
        for (int i = 0; i < tabs->tabCount(); ++i)
            captions.push_back(tabs->caption(i));
        batch.dialog().click(B::kCancelId);
    });

    batch.DoModal();

    EXPECT_EQ(0, currentTab);
    EXPECT_EQ(0, batch.shownJob());
    // The 33 was stored in the job being left, at index 1, while the edit now shows the first
    // job's 8. The dialog object outlives its modal run, so both can still be read.
    EXPECT_EQ(33, batch.jobs()[1].frames);
    EXPECT_EQ(std::to_string(kBatchFirstFrames), batch.dialog().text(B::kFramesId));
    // The name typed after the click renamed the first tab only.
    EXPECT_EQ((std::vector<std::string>{"jump.bvh", "run.bvh"}), captions);
}

} // namespace
