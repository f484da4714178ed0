#include "app/shell/commands/DocumentExportMovieServices.h"
#include "app/shell/DefaultFolders.h"

#include "app/shell/MainFrame.h"
#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/versioncontrol/VersionControlObserver.h"
#include "app/shell/commands/ExportMovieCommand.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "fileio/VideoExporter.h"
#include "platform/ui/FrameView.h"
#include "runtime/OrvSEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/World.h"

std::string DocumentExportMovieServices::getExportFolder()
{
    return m_frame.getDefaultFolder(DefaultFolders::kExport);
}

void DocumentExportMovieServices::storeExportFolder(const std::string& path)
{
    m_frame.storeDefaultFolder(DefaultFolders::kExport, path);
}

std::string DocumentExportMovieServices::getSelectedCharacterName()
{
    OrvSMode* mode = OrvActionDoc::getCurrentMode();
    return mode ? mode->getSelectedCharacterName() : std::string();
}

std::string DocumentExportMovieServices::getSelectedCharacterPath()
{
    OrvSMode* mode = OrvActionDoc::getCurrentMode();
    return mode ? mode->getSelectedCharacterExportPath() : std::string();
}

std::pair<int, int> DocumentExportMovieServices::getSaveRange()
{
    const OrvSEngine* engine = OrvActionDoc::getEngine();
    return engine ? engine->getSaveRange() : std::pair<int, int>{0, 0};
}

float DocumentExportMovieServices::getFrameRate()
{
    World* world = World::getInstance();
    return world ? world->getFrameBuffer().getFrameRate() : VideoExporter::kDefaultExportFrameRate;
}

bool DocumentExportMovieServices::hasView()
{
    return m_frame.getRenderView() != nullptr;
}

void DocumentExportMovieServices::requestRedraw()
{
    if (RenderView* view = m_frame.getRenderView())
        view->requestRedraw();
}

ExportMovieServices::Size DocumentExportMovieServices::getViewWindowSize()
{
    const RenderView* view = m_frame.getRenderView();
    const platform::ui::FrameView* window = view ? view->getWindow() : nullptr;
    if (!window)
        return {};
    return {window->width(), window->height()};
}

void DocumentExportMovieServices::preSave(const std::string& path)
{
    if (OrvActionDoc* document = OrvActionDoc::getDocument())
        document->getVersionControl().preSave(path);
}

void DocumentExportMovieServices::postSave(const std::string& path)
{
    if (OrvActionDoc* document = OrvActionDoc::getDocument())
        document->getVersionControl().postSave(path);
}

bool DocumentExportMovieServices::exportMovie(VideoExporter& exporter, const std::string& path, int width, int height)
{
    return exporter.exportMovie(path, width, height);
}
