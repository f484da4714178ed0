/*
 * Supplies a movie export with its folder, source path, frame rate and picture size, and hands the
 * export itself to the caller's exporter. The values come from the profile, the current mode, the
 * World and the view's window, each looked up at the call, with a fallback when its source is
 * missing.
 */
#include "app/shell/commands/DocumentExportMovieServices.h"
#include "app/shell/common/DefaultFolders.h"

#include "app/shell/commands/ExportMovieCommand.h"
#include "app/shell/document/OrvActionDocManager.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "fileio/VideoExporter.h"
#include "platform/ui/views/FrameView.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/World.h"

#include <utility>

DocumentExportMovieServices::DocumentExportMovieServices(
    DocumentCommandLinks links, std::function<const platform::ui::ApplicationProfile*()> profile)
    : DocumentCommandServices(std::move(links)), m_profile(std::move(profile))
{
}

std::string DocumentExportMovieServices::getExportFolder()
{
    // Both an empty getter and a getter that returns null count as having no profile; the folder
    // is then empty here, and storing one does nothing.
    const platform::ui::ApplicationProfile* store = m_profile ? m_profile() : nullptr;
    return store ? DefaultFolders::read(*store, DefaultFolders::kExport) : std::string();
}

void DocumentExportMovieServices::storeExportFolder(const std::string& path)
{
    if (const platform::ui::ApplicationProfile* store = m_profile ? m_profile() : nullptr)
        OrvActionDocManager::storeDefaultFolder(*store, DefaultFolders::kExport, path);
}

std::string DocumentExportMovieServices::getSelectedCharacterPath()
{
    OrvSMode* mode = m_links.currentMode();
    return mode ? mode->getSelectedCharacterExportPath() : std::string();
}

float DocumentExportMovieServices::getFrameRate()
{
    World* world = m_links.liveWorld();
    // Without a World the exporter's default rate is used, so the caller gets a rate in either
    // case.
    return world ? world->getFrameBuffer().getFrameRate() : VideoExporter::kDefaultExportFrameRate;
}

ExportMovieServices::Size DocumentExportMovieServices::getViewWindowSize()
{
    const RenderView* view = m_links.liveView();
    // The view can be there without a window, so both are tested; if either is missing, the caller
    // gets a default-made Size.
    const platform::ui::FrameView* window = view ? view->getWindow() : nullptr;
    if (!window)
        return {};
    return {window->width(), window->height()};
}

bool DocumentExportMovieServices::exportMovie(VideoExporter& exporter, const std::string& path, int width, int height)
{
    // The exporter belongs to the caller, and its result is returned unchanged.
    return exporter.exportMovie(path, width, height);
}
