#include "app/dialogs/batch/BatchModeDialog.h"

#include "app/controls/ProgramIcons.h"
#include "app/dialogs/FolderDialog.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace {

BatchModeDialog* s_activeBatchDialog = nullptr;

// The export formats, in the list's sorted order.
const std::vector<std::string>& batchFormatNames()
{
    static const std::vector<std::string> names{"ASF/AMC", "BVH", "CSM", "FBX"};
    return names;
}

platform::ui::DialogTemplate batchModeTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::kDialogIdStatic;
    using D = BatchModeDialog;
    return {D::kTemplateId,
            D::kTitle,
            260,
            166,
            {{DialogControlKind::GroupBox, kDialogIdStatic, "Format", {7, 7, 246, 30}},
             {DialogControlKind::DropDownList, D::kFormatId, "", {15, 18, 90, 60}},
             {DialogControlKind::Label, kDialogIdStatic, "Frames:", {15, 48, 70, 8}},
             {DialogControlKind::Edit, D::kFramesId, "", {90, 46, 50, 12}, false, true},
             {DialogControlKind::Label, kDialogIdStatic, "Scene (*.kns) File:", {15, 66, 70, 8}},
             {DialogControlKind::Edit, D::kScenePathId, "", {90, 64, 138, 12}},
             {DialogControlKind::Button, D::kBrowseSceneId, "...", {231, 64, 16, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Output Directory:", {15, 84, 70, 8}},
             {DialogControlKind::Edit, D::kOutputDirectoryId, "", {90, 82, 138, 12}},
             {DialogControlKind::Button, D::kBrowseOutputDirectoryId, "...", {231, 82, 16, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Output Filename:", {15, 102, 70, 8}},
             {DialogControlKind::Edit, D::kOutputNameId, "", {90, 100, 138, 12}},
             {DialogControlKind::Button, D::kNewId, "New", {15, 122, 50, 14}},
             {DialogControlKind::Button, D::kDeleteId, "Delete", {71, 122, 50, 14}},
             {DialogControlKind::Button, D::kRunId, "Run", {147, 145, 50, 14}, true},
             {DialogControlKind::Button, D::kCancelId, "Cancel", {203, 145, 50, 14}}}};
}

// The integer the text begins with (after blanks), 0 when there is none.
int leadingBatchInteger(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    if (begin != end && *begin == '+')
        ++begin;
    int value = 0;
    const std::from_chars_result parsed = std::from_chars(begin, end, value);
    return parsed.ec == std::errc() ? value : 0;
}

} // namespace

BatchModeDialog::BatchModeDialog() : m_dialog(batchModeTemplate())
{
    s_activeBatchDialog = this;
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(kNewId, [this] { onNew(); });
    m_dialog.onClick(kDeleteId, [this] { onDelete(); });
    m_dialog.onClick(kBrowseSceneId, [this] { onBrowseScene(); });
    m_dialog.onClick(kBrowseOutputDirectoryId, [this] { onBrowseOutputDirectory(); });
    m_dialog.onEditChange(kOutputNameId, [this] { onOutputNameChanged(); });
}

BatchModeDialog::~BatchModeDialog()
{
    if (s_activeBatchDialog == this)
        s_activeBatchDialog = nullptr;
}

BatchModeDialog* BatchModeDialog::getActive()
{
    return s_activeBatchDialog;
}

int BatchModeDialog::DoModal()
{
    return m_dialog.run();
}

void BatchModeDialog::OnInitDialog()
{
    const std::vector<std::string>& formats = batchFormatNames();
    m_dialog.setItems(kFormatId, formats);
    m_dialog.setSelection(kFormatId, static_cast<int>(std::find(formats.begin(), formats.end(), kDefaultFormat) -
                                                      formats.begin()));
    m_jobs.assign(1, BatchJob{});
    ProgramIcons().applyTo(m_dialog);
    m_dialog.setEnabled(kRunId, false);
    showJob(0);
}

void BatchModeDialog::showJob(int index)
{
    if (index < 0 || index >= static_cast<int>(m_jobs.size()))
        return;
    m_shownJob = index;
    const BatchJob& job = m_jobs[static_cast<std::size_t>(index)];
    m_dialog.setNumber(kFramesId, job.frames);
    m_dialog.setText(kScenePathId, job.scenePath);
    m_dialog.setText(kOutputDirectoryId, job.outputDirectory);
    m_dialog.setText(kOutputNameId, job.outputName);
}

void BatchModeDialog::storeJob(int index)
{
    if (index < 0 || index >= static_cast<int>(m_jobs.size()))
        return;
    BatchJob& job = m_jobs[static_cast<std::size_t>(index)];
    job.frames = leadingBatchInteger(m_dialog.text(kFramesId));
    job.scenePath = m_dialog.text(kScenePathId);
    job.outputDirectory = m_dialog.text(kOutputDirectoryId);
    job.outputName = m_dialog.text(kOutputNameId);
}

void BatchModeDialog::onNew()
{
    storeJob(m_shownJob);
    m_jobs.emplace_back();
    showJob(static_cast<int>(m_jobs.size()) - 1);
}

void BatchModeDialog::onDelete()
{
    if (m_shownJob < 0 || m_shownJob >= static_cast<int>(m_jobs.size()))
        return;
    const int removed = m_shownJob;
    m_jobs.erase(m_jobs.begin() + removed);
    m_shownJob = -1;
    if (m_jobs.empty())
        return;
    showJob(removed > 0 ? removed - 1 : 0);
}

void BatchModeDialog::onBrowseScene()
{
    storeJob(m_shownJob);
    platform::ui::FileRequest request;
    request.filter = kSceneFilter;
    request.defaultExtension = kSceneExtension;
    request.mustExist = true;
    request.hideReadOnly = true;
    if (m_shownJob >= 0) {
        const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(request);
        if (choice)
            m_jobs[static_cast<std::size_t>(m_shownJob)].scenePath = choice->file.string();
    }
    showJob(m_shownJob);
}

void BatchModeDialog::onBrowseOutputDirectory()
{
    storeJob(m_shownJob);
    if (m_shownJob >= 0) {
        BatchJob& job = m_jobs[static_cast<std::size_t>(m_shownJob)];
        FolderDialog::PathHolder holder{job.outputDirectory};
        if (FolderDialog::browse(holder, FolderDialog::kChoosePathTitle))
            job.outputDirectory = holder.path;
    }
    showJob(m_shownJob);
}

void BatchModeDialog::onOutputNameChanged()
{
    if (m_shownJob >= 0 && m_shownJob < static_cast<int>(m_jobs.size()))
        m_jobs[static_cast<std::size_t>(m_shownJob)].outputName = m_dialog.text(kOutputNameId);
}
