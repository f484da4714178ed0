#pragma once

#include "app/shell/commands/ExportMovieServices.h"

class MainFrame;

// The movie export's services over the program's document, its engine and
// current mode, the live World and the frame's viewport view, each asked for
// anew at each call.
class DocumentExportMovieServices : public ExportMovieServices {
public:
    explicit DocumentExportMovieServices(MainFrame& frame) : m_frame(frame) {}

    std::string getExportFolder() override;
    void storeExportFolder(const std::string& path) override;
    std::string getSelectedCharacterName() override;
    std::string getSelectedCharacterPath() override;
    std::pair<int, int> getSaveRange() override;
    float getFrameRate() override;
    bool hasView() override;
    void requestRedraw() override;
    Size getViewWindowSize() override;
    void preSave(const std::string& path) override;
    void postSave(const std::string& path) override;
    bool exportMovie(VideoExporter& exporter, const std::string& path, int width, int height) override;

private:
    MainFrame& m_frame;
};
