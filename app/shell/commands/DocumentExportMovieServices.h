#pragma once

#include "app/shell/commands/DocumentCommandServices.h"
#include "app/shell/commands/ExportMovieServices.h"

class MainFrame;

// The movie export's services over the program's document, its engine and
// current mode, the live World and the frame's viewport view, each asked for
// anew at each call.
class DocumentExportMovieServices : public DocumentCommandServices<ExportMovieServices> {
public:
    explicit DocumentExportMovieServices(MainFrame& frame);

    std::string getExportFolder() override;
    void storeExportFolder(const std::string& path) override;
    std::string getSelectedCharacterPath() override;
    float getFrameRate() override;
    Size getViewWindowSize() override;
    bool exportMovie(VideoExporter& exporter, const std::string& path, int width, int height) override;

private:
    MainFrame& m_frame;
};
