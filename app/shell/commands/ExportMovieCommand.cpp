#include "app/shell/commands/ExportMovieCommand.h"

#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/ProgressDialog.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/commands/ExportMovieServices.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/PathUtils.h"
#include "base/core/util/StringUtils.h"
#include "fileio/ExportFailureReport.h"
#include "fileio/VideoExporter.h"
#include "platform/os/ReadOnlyAttribute.h"
#include "platform/ui/Application.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Widget.h"
#include "platform/ui/framework/WaitCursor.h"
#include "scene/model/services/IOOptions.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// One per program run; the command's constructor sets it.
std::string g_lastMovieFilter;

// The save dialog refuses a file that exists and may not be written.
bool movieTargetWritable(const platform::ui::FileChoice& choice)
{
    std::error_code error;
    if (!std::filesystem::exists(choice.file, error))
        return true;
    std::string problem;
    return platform::os::isReadOnly(choice.file, problem) != true;
}

} // namespace

ExportMovieCommand::ExportMovieCommand(ExportMovieServices& services) : m_services(services)
{
    g_lastMovieFilter = kInitialLastFilter;
}

std::vector<std::string> ExportMovieCommand::buildMovieFilterList()
{
    return {InterchangeFilters::kAvi, InterchangeFilters::kAllFiles};
}

int ExportMovieCommand::findFilterIndex(const std::vector<std::string>& list, const std::string& entry)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == entry)
            return static_cast<int>(i) + 1;
    return 1;
}

const std::string& ExportMovieCommand::getLastMovieFilter()
{
    return g_lastMovieFilter;
}

void ExportMovieCommand::run()
{
    const std::vector<std::string> filters = buildMovieFilterList();
    platform::ui::FileRequest request;
    request.save = true;
    for (const std::string& entry : filters)
        request.filter += entry;
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    request.onNameConfirmed = movieTargetWritable;
    request.title = kDialogTitle;
    request.filterIndex = findFilterIndex(filters, g_lastMovieFilter);
    request.folder = m_services.getExportFolder();
    request.defaultExtension = kDefaultExtension;
    const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(request);
    if (!choice)
        return;

    const platform::ui::WaitCursor wait;
    const std::string path = platform::ui::withDefaultExtension(choice->file, kDefaultExtension).string();
    m_services.storeExportFolder(path);
    std::string type = getFileExtension(path);
    toUpperCase(type);
    if (type != kMovieType) {
        platform::ui::MessageRequest refusal(kUnsupportedCaption, kUnsupportedMessage);
        refusal.owner = platform::ui::MessageOwner::None;
        platform::ui::messageBox(refusal);
        return;
    }

    VideoExporter exporter(nullptr);
    if (choice->filterIndex >= 1 && choice->filterIndex <= static_cast<int>(filters.size()))
        g_lastMovieFilter = filters[static_cast<std::size_t>(choice->filterIndex - 1)];
    ExportDialog options(exporter, path);
    options.setCharacterName(m_services.getSelectedCharacterName());
    options.setCharacterFile(m_services.getSelectedCharacterPath());
    IOOptions& exportOptions = exporter.getExportOptions();
    const auto [startFrame, endFrame] = m_services.getSaveRange();
    exportOptions.startFrame = startFrame;
    exportOptions.endFrame = endFrame;
    exportOptions.frameRate = m_services.getFrameRate();
    exportOptions.targetExists = fileExists(path);
    if (options.DoModal() != platform::ui::kDialogIdOk)
        return;
    exportTo(exporter, path);
}

std::string ExportMovieCommand::writtenMessage(const std::string& path, int frames)
{
    return kWrittenStart + path + kWrittenMiddle + std::to_string(frames) + (frames == 1 ? kWrittenFrame : kWrittenFrames);
}

std::string ExportMovieCommand::frameProgressText(int written, int total)
{
    return std::string(VideoExporter::kExportingText) + " frame " + std::to_string(written) + " of " +
           std::to_string(total);
}

void ExportMovieCommand::exportTo(VideoExporter& exporter, const std::string& path)
{
    const bool view = m_services.hasView();
    if (view)
        m_services.requestRedraw();
    ProgressDialog progress(ProgressDialog::CancelButton::Shown);
    progress.create();
    progress.setCaption(kProgressCaption);
    progress.show();
    progress.dialog().repaintNow();
    exporter.setProgressClient(&progress);
    if (view)
        m_services.requestRedraw();
    exporter.setParentWindow(progress.dialog().window());
    // Between frames the GUI runs, so the window shows the count and takes a
    // click on Cancel; meanwhile it keeps input from the other windows, which
    // could change the scene being written.
    int framesWritten = 0;
    exporter.setFrameObserver([&progress, &framesWritten](int written, int total) {
        framesWritten = written;
        progress.setText(frameProgressText(written, total));
        progress.dialog().repaintNow();
        if (platform::ui::Application* application = platform::ui::Application::instance())
            application->processEvents();
        return !progress.cancelRequested();
    });

    std::string failure;
    std::string writeFailure;
    bool nothingRecorded = false;
    bool written = false;
    try {
        // Hidden, the window gives the movie its size when there is no view.
        // It keeps its place over the main window: the frames are drawn off
        // screen, so no corner of the screen has to be left to them.
        progress.hide();
        ExportMovieServices::Size size;
        if (view) {
            size = m_services.getViewWindowSize();
        } else if (const platform::ui::Widget* window = progress.dialog().window()) {
            size = {window->width(), window->height()};
        }
        // The frames are drawn off screen, so the window shown again stays
        // out of the movie.
        progress.dialog().setBlocksOtherWindows(true);
        progress.show();
        m_services.preSave(path);
        if (m_services.exportMovie(exporter, path, size.width, size.height)) {
            // A movie without a frame is never put in place: nothing was
            // written, and that is no success to report.
            nothingRecorded = framesWritten == 0;
            if (!nothingRecorded) {
                m_services.postSave(path);
                written = true;
            }
        }
    } catch (const QXException& error) {
        // The exporter has removed what it wrote; the path keeps what it held.
        failure = error.what();
        writeFailure = ExportFailureReport::writeFailureOf(error);
    }
    exporter.setFrameObserver({});
    exporter.setProgressClient(nullptr);
    progress.hide();
    if (!failure.empty())
        ExportFailureReport::show(kApplicationTitle, failure, writeFailure);
    if (nothingRecorded)
        platform::ui::messageBox(platform::ui::MessageRequest(kUnsupportedCaption, kNoFramesMessage));
    // The export takes minutes: the person is told it is over.
    if (written)
        platform::ui::messageBox(platform::ui::MessageRequest(kUnsupportedCaption, writtenMessage(path, framesWritten)));
}
