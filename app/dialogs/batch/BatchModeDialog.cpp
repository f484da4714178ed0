/*
 * Edits a list of simulation jobs, one per tab, and runs them in turn, exporting in one chosen
 * format. The controls show a single job, m_shownJob, and storeJob must copy them back into m_jobs
 * before another job is shown or a run starts. onRun settles the format and export options and
 * sets m_running; startJob then makes a BatchRun, a timer polls it, and batchTimerProc finishes it
 * and moves to the next job. A run ends in stopBatch, or in DoModal when the window closes under
 * it.
 */
#include "app/dialogs/batch/BatchModeDialog.h"

#include "app/controls/ProgramIcons.h"
#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/FolderDialog.h"
#include "base/core/containers/ClassFactory.h"
#include "base/expr/properties/TypedNumber.h"
#include "fileio/ExportFailureReport.h"
#include "fileio/FileFormatCatalog.h"
#include "fileio/QXFileIO.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/lists/ComboBox.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/tabs/TabControl.h"
#include "runtime/BatchRun.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/FormatOptionsTrial.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/FileIOInterface.h"

#include <algorithm>
#include <limits>
#include <exception>
#include <optional>
#include <string>

namespace {

// Names the dialog constructed last and does not own it. The destructor clears it only if it still
// names that dialog, so a newer dialog's entry survives the end of an older one.
BatchModeDialog* s_activeBatchDialog = nullptr;

platform::ui::DialogTemplate batchModeTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::kDialogIdStatic;
    using D = BatchModeDialog;
    // The tab control comes before the job's controls, which lie on it.
    return {D::kTemplateId,
            D::kTitle,
            260,
            192,
            {{DialogControlKind::GroupBox, kDialogIdStatic, "Format", {7, 7, 246, 30}},
             {DialogControlKind::Window, D::kFormatId, "", {15, 18, 90, 12}},
             {DialogControlKind::Window, D::kTabsId, "", {7, 42, 246, 102}},
             {DialogControlKind::Label, kDialogIdStatic, std::string(D::kFramesBox) + ":", {15, 64, 76, 8}},
             {DialogControlKind::Edit, D::kFramesId, "", {94, 62, 50, 12}, false, true},
             {DialogControlKind::Label, kDialogIdStatic, "Scene (*.kps) File:", {15, 82, 76, 8}},
             {DialogControlKind::Edit, D::kScenePathId, "", {94, 80, 134, 12}},
             {DialogControlKind::Button, D::kBrowseSceneId, "...", {231, 80, 16, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Output Directory:", {15, 100, 76, 8}},
             {DialogControlKind::Edit, D::kOutputDirectoryId, "", {94, 98, 134, 12}},
             {DialogControlKind::Button, D::kBrowseOutputDirectoryId, "...", {231, 98, 16, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Output Filename:", {15, 118, 76, 8}},
             {DialogControlKind::Edit, D::kOutputNameId, "", {94, 116, 134, 12}},
             {DialogControlKind::Button, D::kNewId, "New", {7, 150, 50, 14}},
             {DialogControlKind::Button, D::kDeleteId, "Delete", {63, 150, 50, 14}},
             {DialogControlKind::Button, D::kRunId, D::kRunText, {147, 172, 50, 14}, true},
             {DialogControlKind::Button, D::kCancelId, "Cancel", {203, 172, 50, 14}}}};
}

// The size is cast to int so the comparison stays signed. With 3 jobs 0 to 2 pass, while -1 and 3
// are refused.
bool batchIndexValid(int index, std::size_t size)
{
    return index >= 0 && index < static_cast<int>(size);
}

} // namespace

// The tab control as a window shows it: built from the dialog's tabs, it
// hands a person's choice to the dialog.
class BatchModeDialog::TabsWindow : public platform::ui::DialogWindowControl {
public:
    TabsWindow(BatchModeDialog& owner, platform::ui::Widget& parent) : m_owner(owner), m_tabs(parent)
    {
        for (std::size_t i = 0; i < owner.m_jobs.size(); ++i)
            m_tabs.insertTab(static_cast<int>(i), owner.m_jobs[i].outputName);
        // Tabs and selection are set before the handlers below are attached, so building the
        // control neither stores nor shows a job.
        m_tabs.setCurrentIndex(owner.m_shownJob);
        // A job whose edits are refused keeps its tab.
        m_tabs.onSelectionChanging([this] { return m_owner.storeJob(m_owner.m_shownJob); });
        m_tabs.onSelectionChanged([this] { m_owner.showJob(m_tabs.currentIndex()); });
        // Registered so that showJob, onNew and onDelete can keep this control in step with
        // m_jobs.
        owner.m_shownTabs.push_back(&m_tabs);
    }
    // Taken off the list before m_tabs is destroyed, so the dialog holds no pointer to a dead
    // control.
    ~TabsWindow() override { std::erase(m_owner.m_shownTabs, &m_tabs); }
    platform::ui::Widget& widget() override { return m_tabs; }

private:
    BatchModeDialog& m_owner;
    platform::ui::TabControl m_tabs;
};

// The editable format box with its sorted list, as a window shows it.
class BatchModeDialog::FormatWindow : public platform::ui::DialogWindowControl {
public:
    FormatWindow(BatchModeDialog& owner, platform::ui::Widget& parent) : m_owner(owner), m_box(parent, true)
    {
        m_box.setSorted(true);
        m_box.setItems(FileFormatCatalog::getInstance().batchEntries());
        // Needs the items in place, as showFormatIn looks the text up among them.
        showFormatIn(m_box, owner.m_formatText);
        m_box.onChange([this](int) { m_owner.m_formatText = m_box.text(); });
        owner.m_shownFormats.push_back(&m_box);
    }
    ~FormatWindow() override
    {
        // What was typed outlives the window.
        m_owner.m_formatText = m_box.text();
        std::erase(m_owner.m_shownFormats, &m_box);
    }
    platform::ui::Widget& widget() override { return m_box; }

private:
    BatchModeDialog& m_owner;
    platform::ui::ComboBox m_box;
};

BatchModeDialog::BatchModeDialog() : m_dialog(batchModeTemplate())
{
    s_activeBatchDialog = this;
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(kRunId, [this] { onRun(); });
    m_dialog.onClick(kNewId, [this] { onNew(); });
    m_dialog.onClick(kDeleteId, [this] { onDelete(); });
    m_dialog.onClick(kBrowseSceneId, [this] { onBrowseScene(); });
    m_dialog.onClick(kBrowseOutputDirectoryId, [this] { onBrowseOutputDirectory(); });
    m_dialog.onEditChange(kOutputNameId, [this] { onOutputNameChanged(); });
    m_dialog.onCreateWindow(kTabsId, [this](platform::ui::Widget& parent) {
        return std::make_unique<TabsWindow>(*this, parent);
    });
    m_dialog.onCreateWindow(kFormatId, [this](platform::ui::Widget& parent) {
        return std::make_unique<FormatWindow>(*this, parent);
    });
    m_dialog.onWindowMade([this] { onWindowMade(); });
}

BatchModeDialog::~BatchModeDialog()
{
    killTimer();
    if (s_activeBatchDialog == this)
        s_activeBatchDialog = nullptr;
}

BatchModeDialog* BatchModeDialog::getActive()
{
    return s_activeBatchDialog;
}

int BatchModeDialog::DoModal()
{
    const int result = m_dialog.run();
    // The timer went with the window: no further job starts.
    killTimer();
    // The run is dropped without finish, so a job still in progress when the window closes is not
    // exported.
    m_run.reset();
    m_running = false;
    m_currentJob = 0;
    return result;
}

void BatchModeDialog::OnInitDialog()
{
    m_currentJob = 0;
    m_running = false;
    m_formatText = kDefaultFormat;
    // Each initialisation starts over with one blank job; jobs from an earlier showing are
    // discarded.
    m_jobs.assign(1, BatchJob{});
    ProgramIcons().applyTo(m_dialog);
    m_shownJob = kNoJob;
    setRunText(kRunText);
    showJob(0);
    updateButtons();
}

// setRunText may have run before the button existed, so the caption it stored is put on the button
// here. With no such button the cast gives null and nothing happens.
void BatchModeDialog::onWindowMade()
{
    if (auto* run = dynamic_cast<platform::ui::Button*>(m_dialog.shownControl(kRunId)))
        run->setCaption(m_runText);
}

std::string BatchModeDialog::formatName() const
{
    // A window's box holds what the person typed last.
    if (!m_shownFormats.empty())
        return m_shownFormats.back()->text();
    // Without a window this is the text that typeFormat set or that the last format window left
    // behind.
    return m_formatText;
}

void BatchModeDialog::typeFormat(const std::string& text)
{
    m_formatText = text;
    for (platform::ui::ComboBox* shown : m_shownFormats)
        showFormatIn(*shown, text);
}

void BatchModeDialog::showFormatIn(platform::ui::ComboBox& box, const std::string& text)
{
    // Read back from the box, because its sorted order decides the indexes, not the order in which
    // the catalog gave the entries.
    const std::vector<std::string> items = box.items();
    const auto found = std::find(items.begin(), items.end(), text);
    // A text outside the list selects nothing, but is still put into the edit part on the next
    // line.
    box.setSelectedIndex(found == items.end() ? -1 : static_cast<int>(found - items.begin()));
    box.setEditText(text);
}

std::string BatchModeDialog::fileIOName(const std::string& formatName)
{
    return FileFormatCatalog::getInstance().keyOfBatchEntry(formatName);
}

void BatchModeDialog::showJob(int index)
{
    // An index without a job leaves the controls and m_shownJob as they are.
    if (!batchIndexValid(index, m_jobs.size()))
        return;
    const BatchJob& job = m_jobs[static_cast<std::size_t>(index)];
    // Set before the fields are filled: onOutputNameChanged writes to the job m_shownJob names, so
    // if filling the name raises it, the name must go to the new job and not to the one shown
    // before.
    m_shownJob = index;
    for (platform::ui::TabControl* shown : m_shownTabs) {
        shown->setCaption(index, job.outputName);
        shown->setCurrentIndex(index);
    }
    m_dialog.setNumber(kFramesId, job.frames);
    m_dialog.setText(kScenePathId, job.scenePath);
    m_dialog.setText(kOutputDirectoryId, job.outputDirectory);
    m_dialog.setText(kOutputNameId, job.outputName);
}

std::vector<std::string> BatchModeDialog::tabCaptions() const
{
    // Each tab's caption is its job's output name.
    std::vector<std::string> captions;
    for (const BatchJob& job : m_jobs)
        captions.push_back(job.outputName);
    return captions;
}

// False means the frames text was refused, and callers must then stay on this job.
bool BatchModeDialog::storeJob(int index)
{
    // With no job shown there is nothing to store, and true lets the caller go on; onNew needs
    // this after the last job was deleted.
    if (!batchIndexValid(index, m_jobs.size()))
        return true;
    BatchJob& job = m_jobs[static_cast<std::size_t>(index)];
    // "42 frames" once ran 42 frames and "frames" none at all.
    const Properties::TypedNumber::Reading frames =
        Properties::TypedNumber::read(Properties::TypedNumber::Type::Whole,
                                      {0.0, static_cast<double>(std::numeric_limits<int>::max())}, kFramesBox,
                                      m_dialog.text(kFramesId));
    // Frames are read before any field is written, so a refusal leaves the whole job as it was,
    // not half stored.
    if (!frames.value) {
        // The box shows the job's frames again before the person reads why.
        m_dialog.setNumber(kFramesId, job.frames);
        platform::ui::messageBox({m_dialog.title(), frames.refusal + ".", platform::ui::MessageIcon::Warning});
        return false;
    }
    // The reading was limited to 0..INT_MAX, so the cast fits.
    job.frames = static_cast<int>(*frames.value);
    job.scenePath = m_dialog.text(kScenePathId);
    job.outputDirectory = m_dialog.text(kOutputDirectoryId);
    job.outputName = m_dialog.text(kOutputNameId);
    return true;
}

void BatchModeDialog::clickTab(int index)
{
    if (!batchIndexValid(index, m_jobs.size()) || index == m_shownJob)
        return;
    // Stored before the other job is shown, since showJob overwrites all the fields.
    if (!storeJob(m_shownJob))
        return;
    showJob(index);
}

void BatchModeDialog::onNew()
{
    if (m_running)
        return;
    if (!storeJob(m_shownJob))
        return;
    // The tab is added before showJob, which captions and selects it by the job's index. With 2
    // jobs, the new tab and the new job both get index 2.
    for (platform::ui::TabControl* shown : m_shownTabs)
        shown->insertTab(shown->tabCount(), std::string());
    m_jobs.emplace_back();
    showJob(static_cast<int>(m_jobs.size()) - 1);
    updateButtons();
}

void BatchModeDialog::onDelete()
{
    if (m_running || !batchIndexValid(m_shownJob, m_jobs.size()))
        return;
    // Copied, as m_shownJob is reset below. Removing job 2 shows job 1, and removing job 0 shows
    // the one that moves into its place.
    const int removed = m_shownJob;
    m_jobs.erase(m_jobs.begin() + removed);
    for (platform::ui::TabControl* shown : m_shownTabs)
        shown->deleteTab(removed);
    // With no job left this value stays, and storeJob and onOutputNameChanged then have nothing to
    // write to.
    m_shownJob = kNoJob;
    if (!m_jobs.empty())
        showJob(removed > 0 ? removed - 1 : 0);
    updateButtons();
}

void BatchModeDialog::onBrowseScene()
{
    // The closing showJob refills all the fields from the job, so what was typed but not stored
    // would be lost without this.
    if (!storeJob(m_shownJob))
        return;
    if (batchIndexValid(m_shownJob, m_jobs.size())) {
        platform::ui::FileRequest request;
        request.filter = kSceneFilter;
        request.defaultExtension = kSceneExtension;
        request.mustExist = true;
        request.hideReadOnly = true;
        const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(request);
        if (choice)
            m_jobs[static_cast<std::size_t>(m_shownJob)].scenePath = choice->file.string();
    }
    // Shows the chosen path; after a cancel it writes back the values just stored.
    showJob(m_shownJob);
}

void BatchModeDialog::onBrowseOutputDirectory()
{
    if (!storeJob(m_shownJob))
        return;
    if (batchIndexValid(m_shownJob, m_jobs.size())) {
        BatchJob& job = m_jobs[static_cast<std::size_t>(m_shownJob)];
        // The browser works on a copy of the path, so the job's folder changes only when it
        // reports a choice.
        FolderDialog::PathHolder holder{job.outputDirectory};
        if (FolderDialog::browse(holder, FolderDialog::kChoosePathTitle))
            job.outputDirectory = holder.path;
    }
    showJob(m_shownJob);
}

void BatchModeDialog::onOutputNameChanged()
{
    if (!batchIndexValid(m_shownJob, m_jobs.size()))
        return;
    const std::string name = m_dialog.text(kOutputNameId);
    // Stored at each change and not only in storeJob, so the tab captions follow the typing.
    m_jobs[static_cast<std::size_t>(m_shownJob)].outputName = name;
    for (platform::ui::TabControl* shown : m_shownTabs)
        shown->setCaption(m_shownJob, name);
}

bool BatchModeDialog::formatKnown(const std::string& fileIOName) const
{
    return static_cast<bool>(ClassFactory<FileIOInterface>::getInstance().findCreator(fileIOName));
}

void BatchModeDialog::refuseFormat(const std::string& name)
{
    platform::ui::messageBox({m_dialog.title(), std::string(kUnknownFormatStart) + name + kUnknownFormatEnd,
                              platform::ui::MessageIcon::Warning});
}

void BatchModeDialog::onRun()
{
    // One button both starts and stops: while a run is on, a click ends it.
    if (m_running) {
        // The job in progress is not exported.
        OrvSEngine* engine = OrvSEngine::getInstance();
        try {
            if (engine)
                engine->getCurrentMode()->stop();
        } catch (const std::exception& error) {
            // failBatch resets the dialog as well as reporting, so stopBatch below is not needed
            // on this path.
            failBatch(error);
            return;
        }
        stopBatch();
        return;
    }
    if (m_jobs.empty())
        return;
    if (!storeJob(m_shownJob))
        return;
    OrvSEngine* engine = OrvSEngine::getInstance();
    if (!engine || !engine->getRuntimeEngine())
        return;
    const std::string name = formatName();
    if (!formatKnown(fileIOName(name))) {
        refuseFormat(name);
        return;
    }
    // The open scene gains the format's object here: a run not started
    // leaves the scene as it was, unchanged for Save.
    QXData::SceneData& scene = engine->getRuntimeEngine()->getWorld()->getScene();
    QXData::FormatOptionsTrial trial(scene);
    // Null covers both a missing options object and one that is no QXFileIO; either is refused
    // like an unknown format.
    auto* io = dynamic_cast<QXFileIO*>(scene.getFileIOOptions(fileIOName(name)));
    if (!io) {
        refuseFormat(name);
        return;
    }
    // Each job loads its scene over the open one: its changes are saved or
    // given up first, as before any other scene is opened.
    if (m_runQuestion && !m_runQuestion())
        return;
    // The dialog shows the range the run writes, the first job's frames,
    // not the open scene's; the scene's own range stays as it was.
    IOOptions& shown = io->getExportOptions();
    // shown refers to the options object itself, so the scene's range is saved before it is
    // overwritten.
    const int sceneStart = shown.startFrame;
    const int sceneEnd = shown.endFrame;
    shown.startFrame = 0;
    // For a scene range of 10..200 and a first job of 42 frames the dialog opens with 0..42, and
    // the scene has 10..200 again afterwards.
    shown.endFrame = m_jobs.front().frames;
    ExportDialog options(*io, std::string());
    const bool confirmed = options.DoModal() == platform::ui::kDialogIdOk;
    // Copied while the run's range is still in place; the next two lines put the scene's range
    // back, whether or not the dialog was confirmed.
    m_exportOptions = io->getExportOptions();
    io->getExportOptions().startFrame = sceneStart;
    io->getExportOptions().endFrame = sceneEnd;
    if (!confirmed)
        return;
    // Reached only by a confirmed run; on the earlier returns the trial goes out of scope without
    // being kept.
    trial.keep();
    // Set before startJob, which may fail and call stopBatch. Set afterwards, it would leave the
    // dialog marked as running with no run.
    m_running = true;
    setRunText(kStopText);
    m_currentJob = 0;
    updateButtons();
    startJob();
}

void BatchModeDialog::startJob()
{
    // The format as the box names it now: a change between jobs holds for
    // the jobs that follow.
    const std::string name = formatName();
    if (!formatKnown(fileIOName(name))) {
        // Stopped first, so the button reads Run again while the message is open.
        stopBatch();
        refuseFormat(name);
        return;
    }
    try {
        OrvSEngine* engine = OrvSEngine::getInstance();
        if (!engine) {
            stopBatch();
            return;
        }
        // The assignment replaces the previous job's run. The options are those confirmed in
        // onRun, the same for each job, while the format is looked up anew.
        m_run = std::make_unique<BatchRun>(*engine, fileIOName(name), m_exportOptions);
        // Started once m_run exists, as batchTimerProc ignores ticks without one. If start throws,
        // failBatch stops the timer again.
        startTimer();
        // From here the engine shows the job's scene, not the one open before.
        m_sceneReplaced = true;
        m_run->start(m_jobs[static_cast<std::size_t>(m_currentJob)]);
    } catch (const std::exception& error) {
        failBatch(error);
    }
}

void BatchModeDialog::batchTimerProc()
{
    // A tick that comes after the run has ended finds nothing to do.
    if (!m_running || !m_run)
        return;
    try {
        // False means the job is still going, and the next tick asks again.
        if (!m_run->poll())
            return;
        // Stopped before the export, so no further tick can poll or finish this job a second time.
        killTimer();
        exportJobResult();
    } catch (const std::exception& error) {
        failBatch(error);
        return;
    }
    // With 3 jobs, indexes 0 and 1 lead on to the next job and 2 ends the batch. A job that throws
    // has returned above, so the jobs after it do not run.
    if (m_currentJob + 1 < static_cast<int>(m_jobs.size())) {
        ++m_currentJob;
        startJob();
    } else {
        stopBatch();
    }
}

void BatchModeDialog::exportJobResult()
{
    // The run stops the simulation, exports when the job has an output
    // folder and cuts the frame buffer back.
    m_run->finish();
}

// Resets the dialog's run state only; stopping the simulation is left to the caller, as onRun and
// failBatch do beforehand. It may run before a BatchRun exists, when the timer and reset steps
// have no effect.
void BatchModeDialog::stopBatch()
{
    killTimer();
    m_run.reset();
    setRunText(kRunText);
    m_currentJob = 0;
    // Cleared before updateButtons, which reads it to enable New and Delete again.
    m_running = false;
    updateButtons();
}

void BatchModeDialog::failBatch(const std::exception& error)
{
    // Stopped before the message is shown: its loop would tick the timer on.
    killTimer();
    // Stopping the engine can throw too, so it has a try of its own; otherwise stopBatch and the
    // report would be skipped.
    if (OrvSEngine* engine = OrvSEngine::getInstance()) {
        try {
            engine->getCurrentMode()->stop();
        } catch (const std::exception&) {
            // The first failure is the one reported; the run ends either way.
        }
    }
    stopBatch();
    // A job's export that could not write its file is told as every
    // export's is.
    ExportFailureReport::show(m_dialog.title(), error);
}

void BatchModeDialog::updateButtons()
{
    // A run only starts with a job and never follows one removed under it.
    m_dialog.setEnabled(kRunId, m_running || !m_jobs.empty());
    // The job list must not change while m_currentJob indexes it, so both buttons are off during a
    // run. After the last job is deleted only New stays enabled of the three.
    m_dialog.setEnabled(kNewId, !m_running);
    m_dialog.setEnabled(kDeleteId, !m_running && !m_jobs.empty());
}

void BatchModeDialog::setRunText(const char* text)
{
    // Kept even when no button exists yet, for onWindowMade to apply.
    m_runText = text;
    if (auto* run = dynamic_cast<platform::ui::Button*>(m_dialog.shownControl(kRunId)))
        run->setCaption(m_runText);
}

void BatchModeDialog::startTimer()
{
    // The window that carries the timer is made on the first start and reused for later jobs. The
    // form comes first, as the child window is made in it.
    if (!m_timerWindow) {
        m_timerHost = std::make_unique<platform::ui::Form>(kTitle);
        m_timerWindow = std::make_unique<platform::ui::ChildWindow>(*m_timerHost);
        m_timerWindow->onTimer([this](unsigned id) {
            if (id == kBatchTimerId)
                batchTimerProc();
        });
    }
    m_timerId = kBatchTimerId;
    m_timerWindow->startTimer(m_timerId, kPollIntervalMs);
}

void BatchModeDialog::killTimer()
{
    // An id of 0 means no timer is running, so a repeated call does nothing. stopBatch, DoModal
    // and the destructor rely on that, as they may follow an earlier stop.
    if (m_timerWindow && m_timerId != 0)
        m_timerWindow->stopTimer(m_timerId);
    m_timerId = 0;
}
