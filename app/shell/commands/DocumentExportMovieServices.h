#pragma once

#include "app/shell/commands/DocumentCommandServices.h"
#include "app/shell/commands/ExportMovieServices.h"

#include <functional>

namespace platform::ui {
class ApplicationProfile;
}

// The movie export's services over the shared links (the engine with its
// current mode and live World, the viewport view and the document's version
// control, each asked for anew at each call) and the export folder kept in
// the profile (none without one).
class DocumentExportMovieServices : public DocumentCommandServices<ExportMovieServices> {
public:
    DocumentExportMovieServices(DocumentCommandLinks links,
                                std::function<const platform::ui::ApplicationProfile*()> profile);

    std::string getExportFolder() override;
    void storeExportFolder(const std::string& path) override;
    std::string getSelectedCharacterPath() override;
    float getFrameRate() override;
    Size getViewWindowSize() override;
    bool exportMovie(VideoExporter& exporter, const std::string& path, int width, int height) override;

private:
    std::function<const platform::ui::ApplicationProfile*()> m_profile;
};
