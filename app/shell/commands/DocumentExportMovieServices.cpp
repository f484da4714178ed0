#include "app/shell/commands/DocumentExportMovieServices.h"
#include "app/shell/DefaultFolders.h"

#include "app/shell/frame/MainFrame.h"
#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/versioncontrol/VersionControlObserver.h"
#include "app/shell/commands/ExportMovieCommand.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "fileio/VideoExporter.h"
#include "platform/ui/views/FrameView.h"
#include "runtime/OrvSEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/World.h"

DocumentExportMovieServices::DocumentExportMovieServices(MainFrame& frame)
    : DocumentCommandServices(DocumentCommandLinks{[] { return OrvActionDoc::getEngine(); },
                                                   [&frame] { return frame.getRenderView(); },
                                                   []() -> VersionControlObserver* {
                                                       OrvActionDoc* document = OrvActionDoc::getDocument();
                                                       return document ? &document->getVersionControl() : nullptr;
                                                   }}),
      m_frame(frame)
{
}

std::string DocumentExportMovieServices::getExportFolder()
{
    return m_frame.getDefaultFolder(DefaultFolders::kExport);
}

void DocumentExportMovieServices::storeExportFolder(const std::string& path)
{
    m_frame.storeDefaultFolder(DefaultFolders::kExport, path);
}

std::string DocumentExportMovieServices::getSelectedCharacterPath()
{
    OrvSMode* mode = m_links.currentMode();
    return mode ? mode->getSelectedCharacterExportPath() : std::string();
}

float DocumentExportMovieServices::getFrameRate()
{
    World* world = World::getInstance();
    return world ? world->getFrameBuffer().getFrameRate() : VideoExporter::kDefaultExportFrameRate;
}

ExportMovieServices::Size DocumentExportMovieServices::getViewWindowSize()
{
    const RenderView* view = m_frame.getRenderView();
    const platform::ui::FrameView* window = view ? view->getWindow() : nullptr;
    if (!window)
        return {};
    return {window->width(), window->height()};
}

bool DocumentExportMovieServices::exportMovie(VideoExporter& exporter, const std::string& path, int width, int height)
{
    return exporter.exportMovie(path, width, height);
}
