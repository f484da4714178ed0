#pragma once

// The folder app/dialogs/batch holds the "Batch Mode" dialog
// (`BatchModeDialog`, template 506): its job list (`runtime`'s `BatchJob`:
// frames, scene file, output folder and name), one tab each, shown one job at
// a time in its edits and stored back before another is shown, with New,
// Delete and the scene and folder choosers; the editable format box with its
// sorted list; Run, which asks first whether the open scene's changes may go
// (a hook of the program's), confirms the format's export options once and drives
// each job through `runtime`'s `BatchRun` from a polling window timer (a
// hidden window of the dialog's own, so it runs whoever answers the dialog),
// Stop, and a failing job ending the run with its message.

#include "platform/ui/dialogs/TemplateDialog.h"
#include "runtime/BatchJob.h"
#include "scene/model/services/IOOptions.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BatchRun;
class OrvSEngine;

namespace platform::ui {
class ChildWindow;
class ComboBox;
class Form;
class TabControl;
} // namespace platform::ui

// "Batch Mode": a list of jobs, each a scene file simulated for a number of
// frames whose characters' motion is exported into an output folder in one
// format. One tab per job; the tab shown is the job in the edits, stored
// back from them before another is shown or the list changes. Run confirms
// the format's export options once, then drives each job through the
// engine's batch run from a polling timer, the button reading "Stop" until
// the last job is exported or the person stops it.
class BatchModeDialog {
public:
    static constexpr int kTemplateId = 506;
    static constexpr const char* kTitle = "Batch Mode";

    static constexpr int kRunId = platform::ui::kDialogIdOk;
    static constexpr int kCancelId = platform::ui::kDialogIdCancel;
    static constexpr int kFormatId = 1119;
    static constexpr int kTabsId = 1114;
    static constexpr int kFramesId = 1120;
    // The frames box's label, as shown and as a refusal names it.
    static constexpr const char* kFramesBox = "Frames";
    static constexpr int kScenePathId = 1121;
    static constexpr int kBrowseSceneId = 1117;
    static constexpr int kOutputDirectoryId = 1072;
    static constexpr int kBrowseOutputDirectoryId = 1118;
    static constexpr int kOutputNameId = 1070;
    static constexpr int kNewId = 1089;
    static constexpr int kDeleteId = 1116;

    static constexpr const char* kRunText = "Run";
    static constexpr const char* kStopText = "Stop";
    static constexpr const char* kDefaultFormat = "BVH";
    static constexpr const char* kSceneFilter = "kestrova PE Scenes (*.kps)|*.kps|All Files (*.*)|*.*||";
    static constexpr const char* kSceneExtension = "kps";
    // The polling timer of a run.
    static constexpr unsigned kBatchTimerId = 1;
    static constexpr int kPollIntervalMs = 250;
    static constexpr int kNoJob = -1;
    static constexpr const char* kUnknownFormatStart = "Unknown export format \"";
    static constexpr const char* kUnknownFormatEnd = "\": the batch does not run.";

    BatchModeDialog();
    ~BatchModeDialog();
    BatchModeDialog(const BatchModeDialog&) = delete;
    BatchModeDialog& operator=(const BatchModeDialog&) = delete;

    // The dialog while one exists, else null.
    static BatchModeDialog* getActive();

    // Runs modally; the id that ended it. The polling timer ends with it: a
    // simulation still running is left to the runtime.
    int DoModal();

    // The job list in order (index = tab index) and the selected tab
    // (kNoJob: none).
    const std::vector<BatchJob>& jobs() const { return m_jobs; }
    int shownJob() const { return m_shownJob; }
    // The tabs' captions in order.
    std::vector<std::string> tabCaptions() const;

    // The format box's text, picked or typed; what a person types into it.
    std::string formatName() const;
    void typeFormat(const std::string& text);
    // The file IO kind a format name stands for: the key of the registered
    // format listed under it, or the name itself.
    static std::string fileIOName(const std::string& formatName);

    // Asked before a run loads its first job's scene over the open one
    // (whether the open scene's changes may go); false starts no run.
    void setRunQuestion(std::function<bool()> question) { m_runQuestion = std::move(question); }
    // Whether a run has loaded a job's scene in place of the one open
    // before: what the engine shows is no longer the open document's.
    bool hasReplacedScene() const { return m_sceneReplaced; }

    bool isRunning() const { return m_running; }
    int currentJob() const { return m_currentJob; }
    const std::string& runText() const { return m_runText; }
    const IOOptions& exportOptions() const { return m_exportOptions; }

    // The tab's caption becomes the job's output name and the tab is
    // selected; the job's fields go into the edits.
    void showJob(int index);
    // The edits into the job; an index outside the list stores nothing.
    // Frames must be one whole number from 0 up: any other text is refused
    // naming the box and the text, the box shows the job's frames again,
    // nothing of the job is stored, and false is returned.
    bool storeJob(int index);

    // A person's click on a tab: the job being left is stored, then the
    // chosen one shown.
    void clickTab(int index);

    void onNew();
    void onDelete();
    void onBrowseScene();
    void onBrowseOutputDirectory();
    void onOutputNameChanged();
    void onRun();

    // One tick of the polling timer.
    void batchTimerProc();

    platform::ui::TemplateDialog& dialog() { return m_dialog; }

private:
    class TabsWindow;
    class FormatWindow;

    void OnInitDialog();
    void onWindowMade();
    static void showFormatIn(platform::ui::ComboBox& box, const std::string& text);
    void startJob();
    void exportJobResult();
    void stopBatch();
    // A job's load, simulation or export threw: the run stops and says why.
    void failBatch(const std::exception& error);
    bool formatKnown(const std::string& fileIOName) const;
    void refuseFormat(const std::string& name);
    void updateButtons();
    void setRunText(const char* text);
    void startTimer();
    void killTimer();

    platform::ui::TemplateDialog m_dialog;
    std::vector<BatchJob> m_jobs;
    int m_shownJob = kNoJob;
    std::string m_formatText = kDefaultFormat;
    IOOptions m_exportOptions;
    int m_currentJob = 0;
    bool m_running = false;
    unsigned m_timerId = 0;
    std::string m_runText = kRunText;
    std::unique_ptr<BatchRun> m_run;
    std::function<bool()> m_runQuestion;
    bool m_sceneReplaced = false;
    // The windows that show the tabs and the format box now.
    std::vector<platform::ui::TabControl*> m_shownTabs;
    std::vector<platform::ui::ComboBox*> m_shownFormats;
    // A hidden window whose timer polls the run, whether a person, a test's
    // answer or nobody shows the dialog.
    std::unique_ptr<platform::ui::Form> m_timerHost;
    std::unique_ptr<platform::ui::ChildWindow> m_timerWindow;
};
