#include "app/shell/commands/ImportExportCommands.h"
#include "app/shell/common/DefaultFolders.h"

#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/interchange/ImportDialog.h"
#include "app/dialogs/ProgressDialog.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/commands/FileCommandServices.h"
#include "app/shell/commands/InterchangeFilters.h"
#include "app/shell/commands/SceneFileCommands.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/PathUtils.h"
#include "base/core/util/StringUtils.h"
#include "fileio/FileFormatCatalog.h"
#include "fileio/QXFileIO.h"
#include "fileio/formats/Acclaim2MotionIO.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/WaitCursor.h"

#include <filesystem>
#include <optional>
#include <tuple>

namespace {

void showImportExportMessage(const std::string& text)
{
    platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle, text));
}

platform::ui::MessageAnswer askImportQuestion(const char* text, platform::ui::MessageButtons buttons)
{
    return platform::ui::messageBox(
        platform::ui::MessageRequest(kApplicationTitle, text, platform::ui::MessageIcon::Information, buttons));
}

// The progress window lent to a format object is taken back on every way
// out, before the window goes.
class ProgressLoan {
public:
    ProgressLoan(FileIOInterface& io, ProgressClient& progress) : m_io(io) { m_io.setProgressClient(&progress); }
    ~ProgressLoan() { m_io.setProgressClient(nullptr); }
    ProgressLoan(const ProgressLoan&) = delete;
    ProgressLoan& operator=(const ProgressLoan&) = delete;

private:
    FileIOInterface& m_io;
};

// A chosen export file without an extension takes that of the chosen
// filter, when the filter names one.
std::filesystem::path withFilterExtension(const std::filesystem::path& file, const std::string& filter, int index)
{
    if (file.has_extension())
        return file;
    const std::string pattern = platform::ui::filterPattern(filter, index);
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 || pattern.find_first_of(";*", 2) != std::string::npos)
        return file;
    return platform::ui::withDefaultExtension(file, pattern.substr(2));
}

} // namespace

ImportExportCommands::ImportExportCommands(FileCommandServices& services, SceneFileCommands& sceneFiles)
    : m_services(services), m_sceneFiles(sceneFiles)
{
}

void ImportExportCommands::onImport()
{
    importAtFrame(m_services.getCurrentFrame(), kImportCommandRow);
}

void ImportExportCommands::importAtFrame(int frame, int row)
{
    if (m_sceneFiles.checkCharacterLimit())
        return;
    std::string path;
    std::string extension;
    if (!m_sceneFiles.selectImportFile(path, extension))
        return;
    importFile(path, extension, frame, row, false);
}

QXFileIO* ImportExportCommands::formatObject(const std::string& key)
{
    FileIOInterface* io = nullptr;
    try {
        io = m_services.getFileIO(key);
    } catch (const UnregisteredTypeException&) {
        showImportExportMessage(kUnsupportedFileType + key);
        return nullptr;
    }
    auto* format = dynamic_cast<QXFileIO*>(io);
    if (io && !format)
        showImportExportMessage(kUnsupportedFileType + key);
    return format;
}

void ImportExportCommands::importFile(const std::string& path, const std::string& extension, int frame, int row,
                                      bool external)
{
    // The scene keeps a format's options once they are confirmed: a file
    // refused or a dialog cancelled leaves the scene without them, as it was.
    const std::unique_ptr<QXData::FormatOptionsTrial> trial = m_services.tryFormatOptions();
    QXFileIO* io = formatObject(extension);
    if (!io)
        return;
    IOOptions& options = io->getImportOptions();
    options.frameRate = m_services.getAnimationFrameRate();
    options.useParentTransforms = m_services.isCharacterSelectionEmpty();
    if (external) {
        // A new character's own file: no timeline events of any kind.
        options.mustCreateAnimEvent = false;
        options.mustCreateSimulationEvents = false;
    }
    m_services.preView(path);

    using Road = FileFormatDescription::ImportRoad;
    const FileFormatDescription* described = FileFormatCatalog::getInstance().find(extension);
    const Road road = described ? described->importRoad : Road::kNone;
    std::vector<std::string> files;
    bool withOptions = true;
    switch (road) {
    case Road::kSkeletonThenMotion:
        files = acclaimFiles(path, *io, external);
        break;
    case Road::kWithoutOptions:
        files = {path};
        withOptions = false;
        break;
    case Road::kWithOptions:
        files = {path};
        break;
    case Road::kNone:
        showImportExportMessage(path + kNotUnderstood + kCheckExtension);
        return;
    }
    if (files.empty())
        return;
    if (withOptions && described->checkedBeforeOptions && !passesCheckBeforeOptions(files, *io))
        return;
    if (withOptions && !confirmImportOptions(*io, path, external))
        return;
    // The options confirmed are kept with the scene, whatever the file
    // then brings.
    if (trial)
        trial->keep();
    if (external) {
        // The dialog ticks its event boxes by what the file holds; a new
        // character's own file still makes no timeline events.
        options.mustCreateAnimEvent = false;
        options.mustCreateSimulationEvents = false;
    }
    runImport(files, *io, frame, row);
}

std::vector<std::string> ImportExportCommands::acclaimFiles(const std::string& path, QXFileIO& io, bool external)
{
    using platform::ui::MessageAnswer;
    using platform::ui::MessageButtons;
    io.setContentKind(kSkeletonContent);
    std::vector<std::string> files = {path};
    if (external)
        return files;
    // A selected character takes the motion: no questions then.
    const bool characterSelected = !m_services.isCharacterSelectionEmpty();
    if (!characterSelected) {
        const MessageAnswer answer = askImportQuestion(kAmcQuestion, MessageButtons::YesNoCancel);
        if (answer == MessageAnswer::Cancel)
            return {};
        if (answer == MessageAnswer::No)
            return files;
    }
    platform::ui::FileRequest request;
    request.defaultExtension = kAmcExtension;
    request.mustExist = true;
    request.hideReadOnly = true;
    const FileFormatDescription* motionFormat = FileFormatCatalog::getInstance().find(Acclaim2MotionIO::kKey);
    request.filter = (motionFormat ? motionFormat->importFilterPair : std::string()) + InterchangeFilters::kAllFiles;
    request.title = kAmcTitle;
    request.folder = m_services.getDefaultFolder(DefaultFolders::kImport);
    const std::optional<platform::ui::FileChoice> motion = platform::ui::fileDialog(request);
    if (motion) {
        const std::string motionPath = motion->file.string();
        m_services.storeDefaultFolder(DefaultFolders::kImport, motionPath);
        files.push_back(motionPath);
        io.setContentKind(kSkeletonAndMotionContent);
        return files;
    }
    if (!characterSelected && askImportQuestion(kAsfAloneQuestion, MessageButtons::YesNo) != MessageAnswer::Yes)
        return {};
    return files;
}

bool ImportExportCommands::passesCheckBeforeOptions(const std::vector<std::string>& files, QXFileIO& io)
{
    try {
        // The selection the import will go onto, as the mode checks it.
        io.checkImportFiles(files, !m_services.isCharacterSelectionEmpty());
    } catch (const QXException& error) {
        // Told as a failed import is, and the road closed as after one.
        printConsoleLine(error.what());
        m_services.postOpen(files.front());
        showImportExportMessage(std::string(SceneFileCommands::kLoadFailure) + error.what());
        return false;
    }
    return true;
}

bool ImportExportCommands::confirmImportOptions(QXFileIO& io, const std::string& path, bool external)
{
    ImportDialog dialog(io, path);
    if (!external) {
        dialog.setCharacterSelected(!m_services.isCharacterSelectionEmpty());
        // The options' simulation events stay as they are for a character of
        // the scene that has its simulation events already.
        dialog.setSimulationEventsFixed(m_services.isSelectedCharacterInScene() &&
                                        m_services.selectedCharacterHasSimulationEvent());
        dialog.setCharacterName(m_services.getSelectedCharacterName());
        dialog.setCharacterFile(m_services.getSelectedCharacterExportPath());
    }
    dialog.setCharacterDocument(m_services.isCharacterDocument());
    return dialog.DoModal() == platform::ui::kDialogIdOk;
}

void ImportExportCommands::runImport(const std::vector<std::string>& files, QXFileIO& io, int frame, int row)
{
    if (m_services.hasView())
        m_services.requestRedraw();
    std::string failure;
    bool failed = false;
    {
        ProgressDialog progress;
        progress.create();
        progress.setCaption(kImportProgressCaption);
        progress.show();
        const ProgressLoan loan(io, progress);
        if (m_services.hasView())
            m_services.requestRedraw();
        const platform::ui::WaitCursor wait;
        try {
            m_services.importFiles(files, io, frame, row);
            // Motion imported as an animation event: the timeline shows all of it.
            if ((io.getContentKind() & FileIOInterface::kMotionContent) && io.getImportOptions().mustCreateAnimEvent)
                m_services.fitTimeline();
        } catch (const QXException& error) {
            failure = error.what();
            failed = true;
            printConsoleLine(failure);
        }
    }
    m_services.postOpen(files.front());
    if (failed) {
        showImportExportMessage(SceneFileCommands::kLoadFailure + failure);
        return;
    }
    // What the check read without refusing it, once the import is done.
    const std::vector<ImportWarning>& warnings = io.getImportWarnings();
    if (warnings.empty())
        return;
    std::string text = kImportWarningIntro;
    for (const ImportWarning& warning : warnings) {
        text += "\n";
        text += warning.message();
    }
    printConsoleLine(text);
    showImportExportMessage(text);
}

std::string ImportExportCommands::exportFilter()
{
    std::string filter;
    for (const FileFormatDescription::ExportEntry& entry : FileFormatCatalog::getInstance().exportEntries())
        filter += entry.filterPair;
    return filter + InterchangeFilters::kAllFiles;
}

std::optional<int> ImportExportCommands::exportFileVersion(int filterIndex)
{
    const std::vector<FileFormatDescription::ExportEntry> entries = FileFormatCatalog::getInstance().exportEntries();
    if (filterIndex < 1 || filterIndex > static_cast<int>(entries.size()))
        return std::nullopt;
    return entries[static_cast<std::size_t>(filterIndex - 1)].fileVersion;
}

std::string ImportExportCommands::chooseExport(QXFileIO*& io)
{
    io = nullptr;
    platform::ui::FileRequest request;
    request.save = true;
    request.overwritePrompt = true;
    request.filter = exportFilter();
    request.folder = m_services.getDefaultFolder(DefaultFolders::kExport);
    const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(request);
    if (!choice)
        return {};
    const std::filesystem::path file = withFilterExtension(choice->file, request.filter, choice->filterIndex);
    const std::string path = file.string();
    m_services.storeDefaultFolder(DefaultFolders::kExport, path);
    std::string key = file.has_extension() ? file.extension().string().substr(1) : std::string();
    toUpperCase(key);
    // The options confirmed, and the file the character was written to, are
    // kept with the scene; a dialog cancelled leaves the scene as it was.
    const std::unique_ptr<QXData::FormatOptionsTrial> trial = m_services.tryFormatOptions();
    QXFileIO* format = formatObject(key);
    if (!format)
        return {};
    // A version belongs to the filter's own format: a name typed with
    // another format's extension keeps that format's version.
    std::string chosenPattern = platform::ui::filterPattern(request.filter, choice->filterIndex);
    toUpperCase(chosenPattern);
    const std::optional<int> version = exportFileVersion(choice->filterIndex);
    if (version && chosenPattern == "*." + key)
        format->setFileVersion(*version);
    // The range and rate start from the scene each time: the recording
    // may have grown since the last export.
    IOOptions& exported = format->getExportOptions();
    std::tie(exported.startFrame, exported.endFrame) = m_services.getSaveRange();
    exported.frameRate = m_services.getAnimationFrameRate();
    std::error_code error;
    exported.targetExists = std::filesystem::exists(file, error);
    ExportDialog options(*format, path);
    options.setTakeFrameRate(exported.frameRate);
    options.setCharacterName(m_services.getSelectedCharacterName());
    options.setCharacterFile(m_services.getSelectedCharacterExportPath());
    if (options.DoModal() != platform::ui::kDialogIdOk)
        return {};
    if (trial)
        trial->keep();
    io = format;
    return path;
}

void ImportExportCommands::exportList(const std::vector<int>& positions)
{
    QXFileIO* io = nullptr;
    const std::string path = chooseExport(io);
    if (path.empty() || !io)
        return;
    const platform::ui::WaitCursor wait;
    SceneFileCommands::reportFailure(SceneFileCommands::kSaveFailure, [&] {
        m_services.preSave(path);
        if (positions.size() == 1) {
            m_services.exportFile(path, *io, positions.front());
        } else {
            // The mode writes the first selected character: each one is
            // selected alone for its own numbered file, and the selection
            // comes back afterwards.
            try {
                for (std::size_t n = 0; n < positions.size(); ++n) {
                    m_services.selectWorldCharacters({positions[n]});
                    m_services.exportFile(insertNumberBeforeExtension(path, static_cast<int>(n) + 1), *io,
                                          positions[n]);
                }
            } catch (...) {
                m_services.selectWorldCharacters(positions);
                throw;
            }
            m_services.selectWorldCharacters(positions);
        }
        m_services.postSave(path);
    });
}

void ImportExportCommands::onExport()
{
    std::vector<int> selected = m_services.getSelectedWorldCharacters();
    if (selected.empty()) {
        const int count = m_services.getWorldCharacterCount();
        if (count == 0) {
            showImportExportMessage(kNoCharacterToExport);
            return;
        }
        m_services.selectWorldCharacters({count >= 2 ? 1 : 0});
        selected = m_services.getSelectedWorldCharacters();
        if (selected.empty())
            return;
    }
    exportList(selected);
    if (m_services.hasView())
        m_services.requestRedraw();
    m_services.refreshTimeline();
}

void ImportExportCommands::onExportAll()
{
    QXFileIO* io = nullptr;
    const std::string path = chooseExport(io);
    if (path.empty() || !io)
        return;
    {
        const platform::ui::WaitCursor wait;
        SceneFileCommands::reportFailure(SceneFileCommands::kSaveFailure, [&] {
            m_services.preSave(path);
            // A format that holds several characters writes them into one
            // file; the others write one numbered file per character.
            m_services.exportAllCharacters(path, *io, true);
            m_services.postSave(path);
        });
    }
    if (m_services.hasView())
        m_services.requestRedraw();
    m_services.refreshTimeline();
}
