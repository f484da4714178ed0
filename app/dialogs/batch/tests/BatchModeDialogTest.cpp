/*
 * Drives the batch dialog through its controls and public calls, without starting a run, and
 * checks that its job list, edits and tabs agree. Most tests hand a callback to `runBatchDialog`,
 * which opens a fresh dialog modally, lets the callback click, type and compare while it is up,
 * then cancels it. The hooks that stand in for dialogs, choosers and message boxes are set through
 * free functions and outlast the call that sets them, so each test that opens a dialog first
 * declares a `BatchHooksReset`. The format name test opens no dialog and works on the shared
 * format catalog.
 */
#include "app/dialogs/batch/BatchModeDialog.h"
#include "fileio/FileFormatCatalog.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/FolderBrowser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using B = BatchModeDialog;

// Puts the real dialogs back however the test ends.
struct BatchHooksReset {
    // A destructor runs even when a failed ASSERT returns early from the test, so no hook holding
    // references to that test's locals is left for the next one. The message hook is not cleared
    // here; the test that sets it clears it.
    ~BatchHooksReset()
    {
        platform::ui::setDialogHook({});
        platform::ui::setFileHook({});
        platform::ui::setFolderHook({});
    }
};

// Runs a new dialog modally; `act` sees it shown and initialised, then
// Cancel closes it. Answers the result of the run.
int runBatchDialog(const std::function<void(BatchModeDialog&)>& act)
{
    // The hook below captures `batch` and `act` by reference and stays set after this function
    // returns, so the caller has to clear or replace it before another dialog opens.
    BatchModeDialog batch;
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        // Comparing addresses makes sure that the hook was called for this dialog and not for
        // another one opened from inside it.
        ASSERT_EQ(&batch.dialog(), &shown);
        act(batch);
        // `act` may already have ended the dialog; Cancel is clicked only on one still open, so
        // the id that ended it is the one answered.
        if (!shown.ended())
            shown.click(B::kCancelId);
    });
    // Blocks until the dialog ends; the hook runs inside this call.
    return batch.DoModal();
}

std::vector<std::string> batchOutputNames(const BatchModeDialog& batch)
{
    // Collected in tab order, so the result can be compared directly with `tabCaptions()`.
    std::vector<std::string> names;
    for (const BatchJob& job : batch.jobs())
        names.push_back(job.outputName);
    return names;
}

TEST(BatchModeDialogTest, ANewDialogHoldsOneJobOfTwoHundredFramesWithBvhChosen)
{
    BatchHooksReset reset;
    BatchModeDialog* seenActive = nullptr;
    const int result = runBatchDialog([&](BatchModeDialog& batch) {
        platform::ui::TemplateDialog& d = batch.dialog();
        // Read while the dialog exists; after `runBatchDialog` returns, the dialog is destroyed
        // and the same call must answer null.
        seenActive = BatchModeDialog::getActive();
        EXPECT_EQ(506, d.id());
        EXPECT_EQ("Batch Mode", d.title());
        EXPECT_EQ("BVH", batch.formatName());
        // An ASSERT, because the checks after it index `jobs()[0]`, which an empty list does not
        // have.
        ASSERT_EQ(1u, batch.jobs().size());
        // One tab with an empty caption: the caption is the job's output name, and a new job has
        // none yet.
        EXPECT_EQ((std::vector<std::string>{""}), batch.tabCaptions());
        EXPECT_EQ(0, batch.shownJob());
        EXPECT_EQ(200, batch.jobs()[0].frames);
        EXPECT_EQ("200", d.text(B::kFramesId));
        for (const int edit : {B::kScenePathId, B::kOutputDirectoryId, B::kOutputNameId})
            EXPECT_EQ("", d.text(edit)) << edit;
        EXPECT_FALSE(batch.isRunning());
        EXPECT_EQ(0, batch.currentJob());
        EXPECT_EQ("Run", batch.runText());
        for (const int button : {B::kRunId, B::kNewId, B::kDeleteId})
            EXPECT_TRUE(d.isEnabled(button)) << button;
        // Equal to default-made options, as no run has confirmed any.
        EXPECT_EQ(IOOptions(), batch.exportOptions());
        EXPECT_FALSE(d.bigIcon().empty());
        EXPECT_FALSE(d.smallIcon().empty());
    });
    EXPECT_EQ(B::kCancelId, result);
    // Only compared with null, since the dialog it pointed to is gone by now.
    EXPECT_NE(nullptr, seenActive);
    EXPECT_EQ(nullptr, BatchModeDialog::getActive());
}

TEST(BatchModeDialogTest, AListedFormatNameStandsForItsRegisteredKind)
{
    // A pair listed under one name, as the skeleton-and-motion pair is.
    FileFormatCatalog::getInstance().add({.key = "BatchPairSkeleton", .batchEntry = "Batch/Pair"});
    // The entry is matched exactly: "Batch/Pair" gives the key "BatchPairSkeleton", while
    // "batch/pair" differs in case, matches no entry and comes back unchanged, as the key itself
    // does.
    const struct {
        const char* entry;
        const char* kind;
    } kCases[] = {{"Batch/Pair", "BatchPairSkeleton"},
                  // Typed names go to the factory as they are.
                  {"BatchPairSkeleton", "BatchPairSkeleton"},
                  {"batch/pair", "batch/pair"},
                  {"BVH", "BVH"}};
    for (const auto& c : kCases)
        EXPECT_EQ(c.kind, BatchModeDialog::fileIOName(c.entry)) << c.entry;
    // The catalog is one instance shared with the other tests, so the entry is taken out again to
    // keep it from their format lists.
    FileFormatCatalog::getInstance().remove("BatchPairSkeleton");
}

// "42 frames" once ran 42 frames and "frames" none: a job's frames are one
// whole number from 0 up, and any other text is refused naming the box and
// the text; the box shows the job's frames again and nothing is stored.
TEST(BatchModeDialogTest, StoredFramesAreOneWholeNumberAndAnyOtherTextIsRefused)
{
    BatchHooksReset reset;
    std::vector<std::string> messages;
    // A refusal opens a message box; the hook answers it at once and keeps its text for
    // comparison.
    platform::ui::setMessageHook([&messages](const platform::ui::MessageRequest& request) {
        messages.push_back(request.text);
        return platform::ui::MessageAnswer::Ok;
    });
    // The rows run in order against one job, so a refused row must leave what the last stored row
    // put there. `frames` is not read for a refused row. There are two wordings: text that is no
    // whole number, such as "1e40", and a whole number outside 0 to 2147483647, such as "-3" or
    // "99999999999".
    const struct {
        const char* text;
        int frames;
        const char* refusal; // empty: stored
    } kCases[] = {
        {"120", 120, ""},
        {"  15", 15, ""},
        {"0", 0, ""},
        {"42 frames", 0, "Frames cannot be \"42 frames\": it must be one whole number."},
        {"-3", 0, "Frames cannot be \"-3\": it must be a whole number from 0 to 2147483647."},
        {"", 0, "Frames cannot be \"\": it must be one whole number."},
        {"frames", 0, "Frames cannot be \"frames\": it must be one whole number."},
        {"1e40", 0, "Frames cannot be \"1e40\": it must be one whole number."},
        {"99999999999", 0, "Frames cannot be \"99999999999\": it must be a whole number from 0 to 2147483647."},
    };
    runBatchDialog([&](BatchModeDialog& batch) {
        // The frames the job should hold now: 200 at first, then 120, 15 and 0 as the first three
        // rows are stored. Every later row is refused, so both the box and the job must go back to
        // 0 each time.
        int kept = batch.jobs()[0].frames;
        for (const auto& entry : kCases) {
            SCOPED_TRACE(entry.text);
            messages.clear();
            batch.dialog().setText(B::kFramesId, entry.text);
            const bool stored = std::string(entry.refusal).empty();
            EXPECT_EQ(stored, batch.storeJob(0));
            if (stored) {
                kept = entry.frames;
                EXPECT_TRUE(messages.empty());
            } else {
                EXPECT_EQ(std::vector<std::string>{entry.refusal}, messages);
                EXPECT_EQ(std::to_string(kept), batch.dialog().text(B::kFramesId));
            }
            EXPECT_EQ(kept, batch.jobs()[0].frames);
        }
        // New stores the job first: a refused one makes no new job.
        batch.dialog().setText(B::kFramesId, "frames");
        batch.dialog().click(B::kNewId);
        EXPECT_EQ(1u, batch.jobs().size());
        // A negative index stores nothing.
        batch.dialog().setText(B::kFramesId, "7");
        // True although "7" goes nowhere: false is kept for refused text, and an index outside the
        // list refuses nothing. The job still holds 0.
        EXPECT_TRUE(batch.storeJob(-1));
        EXPECT_EQ(0, batch.jobs()[0].frames);
    });
    // `BatchHooksReset` leaves this hook alone, and it refers to the local `messages`, so it is
    // cleared before the test returns.
    platform::ui::setMessageHook(nullptr);
}

TEST(BatchModeDialogTest, TabsNewAndDeleteKeepTheJobsTheirTabsAndTheEditsInStep)
{
    BatchHooksReset reset;
    // Jobs named a, b, c ... are made with New, each name typed into its
    // edits; then the steps run, each a click on a tab or a button.
    enum class Step { Tab, New, Delete };
    // `tab` is read only for `Step::Tab`; the button steps leave it at 0.
    struct Action {
        Step step;
        int tab = 0;
    };
    // Each row starts from a new dialog with `jobs` jobs, the last one shown. With three jobs, c
    // at index 2 is shown, so a lone Delete removes c and must select index 1. A `shownAfter` of
    // -1 is `kNoJob`.
    const struct {
        const char* name;
        int jobs;
        std::vector<Action> actions;
        std::vector<std::string> left;
        int shownAfter;
        bool deleteEnabled;
    } kCases[] = {
        {"a tab shows its job", 3, {{Step::Tab, 0}}, {"a", "b", "c"}, 0, true},
        {"new shows a fresh last job", 2, {{Step::New}}, {"a", "b", ""}, 2, true},
        {"deleting the first selects the new first", 3, {{Step::Tab, 0}, {Step::Delete}}, {"b", "c"}, 0, true},
        {"deleting the middle one selects the previous", 3, {{Step::Tab, 1}, {Step::Delete}}, {"a", "c"}, 0, true},
        {"deleting the last one selects the previous", 3, {{Step::Delete}}, {"a", "b"}, 1, true},
        {"deleting the only one leaves no tab", 1, {{Step::Delete}}, {}, -1, false},
        {"a delete with no tab left does nothing", 1, {{Step::Delete}, {Step::Delete}}, {}, -1, false},
        {"new after the last delete starts again", 1, {{Step::Delete}, {Step::New}}, {""}, 0, true},
        {"a tab outside the list changes nothing", 2, {{Step::Tab, 0}, {Step::Tab, 5}}, {"a", "b"}, 0, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        runBatchDialog([&](BatchModeDialog& batch) {
            platform::ui::TemplateDialog& d = batch.dialog();
            const std::vector<std::string> names{"a", "b", "c"};
            // A new dialog already holds one job, so New is clicked from the second on: three jobs
            // take two clicks.
            for (int i = 0; i < c.jobs; ++i) {
                if (i > 0)
                    d.click(B::kNewId);
                // Typed as a person would, which is what renames the shown tab.
                d.typeText(B::kOutputNameId, names[static_cast<std::size_t>(i)]);
                // Frames of 10, 11 and 12 tell the jobs apart, so edits filled from the wrong job
                // are noticed.
                d.setText(B::kFramesId, std::to_string(10 + i));
            }
            for (const Action& action : c.actions) {
                if (action.step == Step::Tab)
                    batch.clickTab(action.tab);
                else
                    d.click(action.step == Step::New ? B::kNewId : B::kDeleteId);
            }
            EXPECT_EQ(c.left, batchOutputNames(batch));
            // Each tab's caption is its job's output name.
            EXPECT_EQ(c.left, batch.tabCaptions());
            EXPECT_EQ(c.shownAfter, batch.shownJob());
            // With no tab left the index is -1 and there is no job to compare the edits with.
            if (c.shownAfter >= 0) {
                const BatchJob& shown = batch.jobs()[static_cast<std::size_t>(c.shownAfter)];
                EXPECT_EQ(shown.outputName, d.text(B::kOutputNameId));
                EXPECT_EQ(std::to_string(shown.frames), d.text(B::kFramesId));
            }
            // Run needs a job just as Delete does, so both are enabled exactly when one is left.
            EXPECT_EQ(!c.left.empty(), d.isEnabled(B::kRunId));
            EXPECT_EQ(c.deleteEnabled, d.isEnabled(B::kDeleteId));
        });
    }
}

TEST(BatchModeDialogTest, LeavingATabStoresItsEditsAndTheCaptionFollowsTheOutputName)
{
    BatchHooksReset reset;
    runBatchDialog([](BatchModeDialog& batch) {
        platform::ui::TemplateDialog& d = batch.dialog();
        // New shows the second job; the click after it goes back to the first, so that there is a
        // tab to leave later on.
        d.click(B::kNewId);
        batch.clickTab(0);
        d.setText(B::kFramesId, "75");
        d.setText(B::kScenePathId, "/scenes/walk.kps");
        d.setText(B::kOutputDirectoryId, "/exports");
        d.typeText(B::kOutputNameId, "walk.bvh");
        // The caption follows each change of the name at once, while the job itself is still
        // untouched.
        EXPECT_EQ((std::vector<std::string>{"walk.bvh", ""}), batch.tabCaptions());
        // Not stored until the tab is left.
        EXPECT_EQ(200, batch.jobs()[0].frames);

        // Leaving the first tab is what stores its four edits. Only then are the edits refilled,
        // here with the second job's own 200 frames and empty texts.
        batch.clickTab(1);

        const BatchJob& stored = batch.jobs()[0];
        EXPECT_EQ(75, stored.frames);
        EXPECT_EQ("/scenes/walk.kps", stored.scenePath);
        EXPECT_EQ("/exports", stored.outputDirectory);
        EXPECT_EQ("walk.bvh", stored.outputName);
        EXPECT_EQ("200", d.text(B::kFramesId));
        EXPECT_EQ("", d.text(B::kScenePathId));
        EXPECT_EQ("", d.text(B::kOutputNameId));
        // Typing again with the other tab shown proves that the renaming goes to the shown tab and
        // leaves the first caption alone.
        d.typeText(B::kOutputNameId, "run.bvh");
        EXPECT_EQ((std::vector<std::string>{"walk.bvh", "run.bvh"}), batch.tabCaptions());
    });
}

// The label before the scene's path names the files its chooser opens.
TEST(BatchModeDialogTest, TheScenePathIsLabelledWithTheScenesExtension)
{
    BatchHooksReset reset;
    runBatchDialog([&](BatchModeDialog& batch) {
        const std::vector<platform::ui::DialogControlTemplate>& controls = batch.dialog().dialogTemplate().controls;
        // The search runs over the controls in template order, in which a label is expected to
        // stand directly before its edit.
        const auto edit = std::find_if(controls.begin(), controls.end(),
                                       [](const auto& control) { return control.id == B::kScenePathId; });
        ASSERT_NE(controls.end(), edit);
        // `std::prev` needs an entry before the edit, so an edit in first place must stop the test
        // here.
        ASSERT_NE(controls.begin(), edit);
        const platform::ui::DialogControlTemplate& label = *std::prev(edit);
        EXPECT_EQ(platform::ui::DialogControlKind::Label, label.kind);
        // Built from the extension constant, giving "Scene (*.kps) File:", so label and chooser
        // cannot drift apart unnoticed.
        EXPECT_EQ("Scene (*." + std::string(B::kSceneExtension) + ") File:", label.text);
    });
}

TEST(BatchModeDialogTest, TheSceneChooserOpensExistingScenesAndACancelKeepsThePath)
{
    BatchHooksReset reset;
    std::vector<platform::ui::FileRequest> requests;
    // The hook reads this by reference: while it holds a path the chooser answers it, and once
    // reset the same hook acts as a cancel.
    std::optional<platform::ui::FileChoice> answer = platform::ui::FileChoice{"/scenes/run.kps"};
    platform::ui::setFileHook([&](const platform::ui::FileRequest& request) {
        requests.push_back(request);
        return answer;
    });
    runBatchDialog([&](BatchModeDialog& batch) {
        platform::ui::TemplateDialog& d = batch.dialog();
        // Typed but not yet stored. The browse button must store the edits before it puts the job
        // back into them, or these 300 frames would be lost.
        d.setText(B::kFramesId, "300");
        d.click(B::kBrowseSceneId);
        EXPECT_EQ("/scenes/run.kps", batch.jobs()[0].scenePath);
        EXPECT_EQ("/scenes/run.kps", d.text(B::kScenePathId));
        EXPECT_EQ(300, batch.jobs()[0].frames) << "what was typed is stored first";

        answer.reset();
        d.click(B::kBrowseSceneId);
        EXPECT_EQ("/scenes/run.kps", batch.jobs()[0].scenePath);
        EXPECT_EQ("/scenes/run.kps", d.text(B::kScenePathId));
    });
    // The cancelled chooser counts as well, so there are two requests. Being an ASSERT, it also
    // guards the indexing below.
    ASSERT_EQ(2u, requests.size());
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ("kestrova PE Scenes (*.kps)|*.kps|All Files (*.*)|*.*||", requests[0].filter);
    EXPECT_EQ("kps", requests[0].defaultExtension);
    EXPECT_TRUE(requests[0].mustExist);
    EXPECT_TRUE(requests[0].hideReadOnly);
}

TEST(BatchModeDialogTest, TheFolderChooserStartsAtTheJobsFolderAndACancelKeepsIt)
{
    BatchHooksReset reset;
    std::vector<std::string> titles;
    std::vector<std::filesystem::path> starts;
    std::optional<std::filesystem::path> answer = std::filesystem::path("/exports/run");
    platform::ui::setFolderHook([&](const platform::ui::FolderRequest& request) {
        titles.push_back(request.title);
        starts.push_back(request.startFolder);
        return answer;
    });
    runBatchDialog([&](BatchModeDialog& batch) {
        platform::ui::TemplateDialog& d = batch.dialog();
        // Only typed, never stored by a tab change, yet the chooser must start from it.
        d.setText(B::kOutputDirectoryId, "/exports/typed");
        d.click(B::kBrowseOutputDirectoryId);
        EXPECT_EQ("/exports/run", batch.jobs()[0].outputDirectory);
        EXPECT_EQ("/exports/run", d.text(B::kOutputDirectoryId));

        answer.reset();
        d.click(B::kBrowseOutputDirectoryId);
        EXPECT_EQ("/exports/run", batch.jobs()[0].outputDirectory);
        EXPECT_EQ("/exports/run", d.text(B::kOutputDirectoryId));
    });
    EXPECT_EQ((std::vector<std::string>{"Choose Path", "Choose Path"}), titles);
    // The second chooser starts at the folder the first one chose, which shows that the choice
    // reached the job and the edit.
    EXPECT_EQ((std::vector<std::filesystem::path>{"/exports/typed", "/exports/run"}), starts);
}

} // namespace
