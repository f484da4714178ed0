#include "app/dialogs/batch/BatchModeDialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FolderBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using B = BatchModeDialog;

// Puts the real dialogs back however the test ends.
struct BatchHooksReset {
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
    BatchModeDialog batch;
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        ASSERT_EQ(&batch.dialog(), &shown);
        act(batch);
        if (!shown.ended())
            shown.click(B::kCancelId);
    });
    return batch.DoModal();
}

std::vector<std::string> batchOutputNames(const BatchModeDialog& batch)
{
    std::vector<std::string> names;
    for (const B::BatchJob& job : batch.jobs())
        names.push_back(job.outputName);
    return names;
}

TEST(BatchModeDialogTest, ANewDialogHoldsOneJobOfTwoHundredFramesWithBvhChosen)
{
    BatchHooksReset reset;
    BatchModeDialog* seenActive = nullptr;
    bool enterEnded = true;
    const int result = runBatchDialog([&](BatchModeDialog& batch) {
        platform::ui::TemplateDialog& d = batch.dialog();
        seenActive = BatchModeDialog::getActive();
        EXPECT_EQ(506, d.id());
        EXPECT_EQ("Batch Mode", d.title());
        EXPECT_EQ((std::vector<std::string>{"ASF/AMC", "BVH", "CSM", "FBX"}), d.items(B::kFormatId));
        EXPECT_EQ("BVH", d.selectedText(B::kFormatId));
        ASSERT_EQ(1u, batch.jobs().size());
        EXPECT_EQ(0, batch.shownJob());
        EXPECT_EQ(200, batch.jobs()[0].frames);
        EXPECT_EQ("200", d.text(B::kFramesId));
        for (const int edit : {B::kScenePathId, B::kOutputDirectoryId, B::kOutputNameId})
            EXPECT_EQ("", d.text(edit)) << edit;
        // Run is not there yet: Enter must not close the dialog as if it
        // had run.
        EXPECT_FALSE(d.isEnabled(B::kRunId));
        d.pressKey(platform::ui::DialogKey::Enter);
        enterEnded = d.ended();
    });
    EXPECT_EQ(B::kCancelId, result);
    EXPECT_FALSE(enterEnded);
    EXPECT_NE(nullptr, seenActive);
    EXPECT_EQ(nullptr, BatchModeDialog::getActive());
}

TEST(BatchModeDialogTest, StoredFramesAreTheLeadingIntegerOfTheirText)
{
    BatchHooksReset reset;
    const struct {
        const char* text;
        int frames;
    } kCases[] = {
        {"120", 120}, {"42 frames", 42}, {"  15", 15}, {"-3", -3},
        {"", 0},      {"frames", 0},     {"99999999999", 0},
    };
    runBatchDialog([&](BatchModeDialog& batch) {
        for (const auto& entry : kCases) {
            SCOPED_TRACE(entry.text);
            batch.dialog().setText(B::kFramesId, entry.text);
            batch.storeJob(0);
            EXPECT_EQ(entry.frames, batch.jobs()[0].frames);
        }
        // A negative index stores nothing.
        batch.dialog().setText(B::kFramesId, "7");
        batch.storeJob(-1);
        EXPECT_EQ(0, batch.jobs()[0].frames);
    });
}

TEST(BatchModeDialogTest, NewStoresTheShownJobAndShowsAFreshOne)
{
    BatchHooksReset reset;
    runBatchDialog([](BatchModeDialog& batch) {
        platform::ui::TemplateDialog& d = batch.dialog();
        d.setText(B::kFramesId, "75");
        d.setText(B::kScenePathId, "/scenes/walk.kps");
        d.typeText(B::kOutputNameId, "walk.bvh");
        d.click(B::kNewId);
        ASSERT_EQ(2u, batch.jobs().size());
        EXPECT_EQ(75, batch.jobs()[0].frames);
        EXPECT_EQ("/scenes/walk.kps", batch.jobs()[0].scenePath);
        EXPECT_EQ("walk.bvh", batch.jobs()[0].outputName);
        EXPECT_EQ(1, batch.shownJob());
        EXPECT_EQ("200", d.text(B::kFramesId));
        EXPECT_EQ("", d.text(B::kScenePathId));
        EXPECT_EQ("", d.text(B::kOutputNameId));
    });
}

TEST(BatchModeDialogTest, DeleteShowsThePreviousJobOrTheNewFirstOne)
{
    BatchHooksReset reset;
    const struct {
        const char* name;
        int jobs;
        int deleted;
        std::vector<std::string> left;
        int shownAfter;
    } kCases[] = {
        {"the first of three", 3, 0, {"b", "c"}, 0},
        {"the middle one", 3, 1, {"a", "c"}, 0},
        {"the last one", 3, 2, {"a", "b"}, 1},
        {"the only one", 1, 0, {}, -1},
    };
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.name);
        runBatchDialog([&](BatchModeDialog& batch) {
            platform::ui::TemplateDialog& d = batch.dialog();
            const std::vector<std::string> names{"a", "b", "c"};
            for (int i = 0; i < entry.jobs; ++i) {
                if (i > 0)
                    d.click(B::kNewId);
                d.typeText(B::kOutputNameId, names[static_cast<std::size_t>(i)]);
            }
            batch.showJob(entry.deleted);
            d.click(B::kDeleteId);
            EXPECT_EQ(entry.left, batchOutputNames(batch));
            EXPECT_EQ(entry.shownAfter, batch.shownJob());
            if (entry.shownAfter >= 0) {
                EXPECT_EQ(entry.left[static_cast<std::size_t>(entry.shownAfter)], d.text(B::kOutputNameId));
            }
            // With nothing left another Delete does nothing.
            if (entry.left.empty()) {
                d.click(B::kDeleteId);
                EXPECT_TRUE(batch.jobs().empty());
            }
        });
    }
}

TEST(BatchModeDialogTest, TheSceneChooserOpensExistingScenesAndACancelKeepsThePath)
{
    BatchHooksReset reset;
    std::vector<platform::ui::FileRequest> requests;
    std::optional<platform::ui::FileChoice> answer = platform::ui::FileChoice{"/scenes/run.kps"};
    platform::ui::setFileHook([&](const platform::ui::FileRequest& request) {
        requests.push_back(request);
        return answer;
    });
    runBatchDialog([&](BatchModeDialog& batch) {
        platform::ui::TemplateDialog& d = batch.dialog();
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
    EXPECT_EQ((std::vector<std::filesystem::path>{"/exports/typed", "/exports/run"}), starts);
}

} // namespace
