/*
 * Runs the file commands that act on the open scene. A menu command picks a path with chooseFile,
 * gives up when it is empty, and hands its service calls to reportFailure, which turns a thrown
 * IOException or QXException into a message and a false result. The pose and environment loads and
 * saves stand between a pre and a post hook, so a throw skips the post hook. The import dialog is
 * built apart from chooseFile, because it also keeps its filter index for the whole process and
 * hands back the extension.
 */
#include "app/shell/commands/SceneFileCommands.h"
#include "app/shell/common/DefaultFolders.h"

#include "app/dialogs/LoadPoseDialog.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/commands/FileCommandServices.h"
#include "app/shell/commands/InterchangeFilters.h"
#include "fileio/ExportFailureReport.h"
#include "fileio/FileFormatCatalog.h"
#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/StringUtils.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/WaitCursor.h"

#include <optional>

namespace {

// The filter the import dialog opens on, for the life of the process.
int g_importFilterIndex = 1;

} // namespace

SceneFileCommands::SceneFileCommands(FileCommandServices& services) : m_services(services) {}

int SceneFileCommands::getImportFilterIndex()
{
    return g_importFilterIndex;
}

void SceneFileCommands::setImportFilterIndex(int index)
{
    g_importFilterIndex = index;
}

// Only the two exception types below are caught; anything else the work throws passes on to the
// caller.
bool SceneFileCommands::reportFailure(const char* prefix, const std::function<void()>& work)
{
    // The message is copied out and shown once the exception is gone.
    std::string failure;
    // Stays empty unless an IOException brings a text, and so decides further down which of the
    // two reports appears.
    std::string writeFailure;
    bool failed = false;
    try {
        work();
    } catch (const IOException& error) {
        // Only this type is asked for a write failure. When it has none, the error is told in the
        // plain message box, like a QXException.
        failure = error.what();
        writeFailure = error.getWriteFailure();
        failed = true;
    } catch (const QXException& error) {
        failure = error.what();
        failed = true;
    }
    if (!failed)
        return true;
    if (!writeFailure.empty()) {
        // The format's own words name the code that failed; the person is
        // told the file and why.
        ExportFailureReport::show(kApplicationTitle, failure, writeFailure);
        return false;
    }
    printConsoleLine(failure);
    // The console gets the bare message and the box puts the prefix before it: "bad header" after
    // kLoadFailure reads "Load failure: bad header".
    platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle, prefix + failure));
    return false;
}

std::string SceneFileCommands::chooseFile(bool save, const std::string& filterPair, const std::string& extension,
                                          const std::string& category, const platform::ui::Widget* owner)
{
    platform::ui::FileRequest request;
    request.save = save;
    request.owner = owner;
    // The kind's own filter comes first and the all-files entry last.
    request.filter = filterPair + InterchangeFilters::kAllFiles;
    request.defaultExtension = extension;
    // A save asks before it overwrites a file, while an open accepts only a file that exists.
    if (save) {
        request.overwritePrompt = true;
    } else {
        request.mustExist = true;
        request.hideReadOnly = true;
    }
    request.folder = m_services.getDefaultFolder(category);
    const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(request);
    if (!choice)
        return {};
    const std::string path = choice->file.string();
    // Reached only after a choice, so a cancelled dialog leaves the stored folder as it was. The
    // service is given the whole file path.
    m_services.storeDefaultFolder(category, path);
    return path;
}

void SceneFileCommands::loadPose()
{
    const std::string path = chooseFile(false, FileTypes::kPoseFilter, kPoseExtension, DefaultFolders::kPoses);
    if (path.empty())
        return;
    // The options are asked for once the file is known. Cancelling either dialog ends the command
    // before a hook has run or the scene was touched.
    LoadPoseDialog options;
    if (options.DoModal() != platform::ui::kDialogIdOk)
        return;
    const PoseLoadOptions chosen = options.getOptions();
    {
        // The inner block ends the wait cursor before the redraw is requested.
        const platform::ui::WaitCursor wait;
        // A failure skips the after-open hook; the view is drawn again in
        // either case.
        reportFailure(kLoadFailure, [&] {
            m_services.preOpen(path);
            m_services.loadPose(path, chosen);
            m_services.postOpen(path);
        });
    }
    // The redraw does not depend on reportFailure's result, since a load that threw halfway may
    // already have changed something; without a view there is nothing to draw.
    if (m_services.hasView())
        m_services.requestRedraw();
}

void SceneFileCommands::savePose()
{
    const std::string path = chooseFile(true, FileTypes::kPoseFilter, kPoseExtension, DefaultFolders::kPoses);
    if (path.empty())
        return;
    const platform::ui::WaitCursor wait;
    // The result can be dropped: a failure has been shown by then, and nothing follows that
    // depends on success.
    reportFailure(kSaveFailure, [&] {
        m_services.preSave(path);
        m_services.savePose(path);
        m_services.postSave(path);
    });
}

void SceneFileCommands::loadEnvironment()
{
    const std::string path =
        chooseFile(false, FileTypes::kEnvironmentFilter, kEnvironmentExtension, DefaultFolders::kEnvironments);
    if (path.empty())
        return;
    const platform::ui::WaitCursor wait;
    reportFailure(kLoadFailure, [&] {
        m_services.preOpen(path);
        m_services.loadEnvironment(path);
        m_services.postOpen(path);
    });
}

void SceneFileCommands::saveEnvironment()
{
    const std::string path =
        chooseFile(true, FileTypes::kEnvironmentFilter, kEnvironmentExtension, DefaultFolders::kEnvironments);
    if (path.empty())
        return;
    const platform::ui::WaitCursor wait;
    reportFailure(kSaveFailure, [&] {
        m_services.preSave(path);
        m_services.saveEnvironment(path);
        m_services.postSave(path);
    });
}

void SceneFileCommands::addToEnvironment()
{
    const std::string path =
        chooseFile(false, FileTypes::kEnvironmentFilter, kEnvironmentExtension, DefaultFolders::kEnvironments);
    if (path.empty())
        return;
    const platform::ui::WaitCursor wait;
    reportFailure(kLoadFailure, [&] { m_services.addToEnvironment(path); });
}

void SceneFileCommands::loadViewport()
{
    const std::string path = chooseFile(false, FileTypes::kViewportFilter, kViewportExtension, DefaultFolders::kViewports);
    if (path.empty())
        return;
    const platform::ui::WaitCursor wait;
    reportFailure(kLoadFailure, [&] { m_services.loadViewports(path); });
}

std::string SceneFileCommands::chooseViewportToSave(const platform::ui::Widget& owner)
{
    return chooseFile(true, FileTypes::kViewportFilter, kViewportExtension, DefaultFolders::kViewports, &owner);
}

std::string SceneFileCommands::importFilter(bool characterDocument, bool characterSelected)
{
    return FileFormatCatalog::getInstance().importFilterPairs(characterDocument, characterSelected) +
           InterchangeFilters::kAllFiles;
}

bool SceneFileCommands::selectImportFile(std::string& path, std::string& extension)
{
    // Cleared first, so that a cancelled dialog returns both empty whatever the caller passed in.
    path.clear();
    extension.clear();
    const bool characterDocument = m_services.isCharacterDocument();
    // In a character document the selection is not asked for at all, and this is false.
    const bool characterSelected = !characterDocument && !m_services.isCharacterSelectionEmpty();
    platform::ui::FileRequest request;
    request.filter = importFilter(characterDocument, characterSelected);
    request.filterIndex = g_importFilterIndex;
    request.title = kImportTitle;
    request.mustExist = true;
    request.hideReadOnly = true;
    request.folder = m_services.getDefaultFolder(DefaultFolders::kImport);
    const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(request);
    bool chosen = false;
    if (choice) {
        path = choice->file.string();
        m_services.storeDefaultFolder(DefaultFolders::kImport, path);
        // The index is kept only with a chosen file; cancelling after switching the filter does
        // not change what the next dialog opens on.
        g_importFilterIndex = choice->filterIndex;
        // The dot is looked for in the file name alone, so one in a folder name does not count.
        // "walk.take.fbx" gives "fbx", and "/set.1/walk" gives no extension but still counts as
        // chosen.
        const std::string name = choice->file.filename().string();
        const std::string::size_type dot = name.rfind('.');
        if (dot != std::string::npos)
            extension = name.substr(dot + 1);
        chosen = true;
    }
    // Upper case lets callers compare extensions without regard to how the file was named: "fbx"
    // becomes "FBX".
    toUpperCase(extension);
    return chosen;
}

// With 99 characters the import goes on. With 100 or 130 it is refused only while no character is
// selected, because a selected one takes the import and the count does not grow. True means
// refused.
bool SceneFileCommands::checkCharacterLimit()
{
    // At the limit or past it (a scene can grow past it by pasting or
    // loading): a new character is refused either way.
    if (m_services.getSceneCharacterCount() < kCharacterLimit || !m_services.isCharacterSelectionEmpty())
        return false;
    platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle, kCharacterLimitMessage));
    return true;
}
