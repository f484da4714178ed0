#pragma once

#include "platform/ui/TemplateDialog.h"

#include <string>
#include <vector>

// "Batch Mode": a list of jobs, each a scene file simulated for a number of
// frames and exported into an output folder in one format. The dialog holds
// the jobs and shows one of them in its edits; a job is stored from the
// edits before another is shown or the list changes.
//
// The job tabs, the Run/Stop cycle and its export options are not here
// yet: Run stays disabled rather than closing the dialog as a plain OK.
class BatchModeDialog {
public:
    static constexpr int kTemplateId = 506;
    static constexpr const char* kTitle = "Batch Mode";

    static constexpr int kRunId = platform::ui::kDialogIdOk;
    static constexpr int kCancelId = platform::ui::kDialogIdCancel;
    static constexpr int kFormatId = 1119;
    static constexpr int kFramesId = 1120;
    static constexpr int kScenePathId = 1121;
    static constexpr int kBrowseSceneId = 1117;
    static constexpr int kOutputDirectoryId = 1072;
    static constexpr int kBrowseOutputDirectoryId = 1118;
    static constexpr int kOutputNameId = 1070;
    static constexpr int kNewId = 1089;
    static constexpr int kDeleteId = 1116;

    static constexpr int kNewJobFrames = 200;
    static constexpr const char* kDefaultFormat = "BVH";
    static constexpr const char* kSceneFilter = "kestrova PE Scenes (*.kps)|*.kps|All Files (*.*)|*.*||";
    static constexpr const char* kSceneExtension = "kps";

    struct BatchJob {
        int frames = kNewJobFrames;
        std::string scenePath;
        // Empty: the job is simulated but exports nothing.
        std::string outputDirectory;
        // The export's file name inside outputDirectory, and the job's caption.
        std::string outputName;
    };

    BatchModeDialog();
    ~BatchModeDialog();
    BatchModeDialog(const BatchModeDialog&) = delete;
    BatchModeDialog& operator=(const BatchModeDialog&) = delete;

    // The dialog while one exists, else null.
    static BatchModeDialog* getActive();

    // Runs modally; the id that ended it (Cancel's, as Run is not built).
    int DoModal();

    // The job list in order, and the index of the one shown (-1: none).
    const std::vector<BatchJob>& jobs() const { return m_jobs; }
    int shownJob() const { return m_shownJob; }

    // The job's fields into the edits; it becomes the shown one.
    void showJob(int index);
    // The edits into the job; a negative index stores nothing. Frames are
    // the leading integer of their text, 0 when there is none.
    void storeJob(int index);

    void onNew();
    void onDelete();
    void onBrowseScene();
    void onBrowseOutputDirectory();
    void onOutputNameChanged();

    platform::ui::TemplateDialog& dialog() { return m_dialog; }

private:
    void OnInitDialog();

    platform::ui::TemplateDialog m_dialog;
    std::vector<BatchJob> m_jobs;
    int m_shownJob = -1;
};
