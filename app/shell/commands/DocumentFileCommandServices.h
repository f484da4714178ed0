#pragma once

#include "app/shell/commands/DocumentCommandServices.h"
#include "app/shell/commands/FileCommandServices.h"

#include <functional>

namespace MultiTrackView {
class TriggeredEventView;
}
namespace QXData {
class SceneData;
}
namespace platform::ui {
class ApplicationProfile;
}

// The file commands' services over the shared links (the engine facade,
// with its current mode, live scene, renderer and tool selection, the
// viewport view and the document's version control) and what else the main
// frame lends: the document's kind, the profile of the remembered folders
// and the timeline. Each is asked for anew at each call; a missing one is
// skipped.
class DocumentFileCommandServices : public DocumentCommandServices<FileCommandServices> {
public:
    // What only the file commands ask the frame for.
    struct Links {
        std::function<const platform::ui::ApplicationProfile*()> profile;
        std::function<MultiTrackView::TriggeredEventView*()> timeline;
        std::function<bool()> characterDocument;
    };

    DocumentFileCommandServices(DocumentCommandLinks documentLinks, Links links);

    bool isCharacterDocument() override;
    std::string getDefaultFolder(const std::string& category) override;
    void storeDefaultFolder(const std::string& category, const std::string& path) override;

    void preOpen(const std::string& path) override;
    void postOpen(const std::string& path) override;
    void preView(const std::string& path) override;

    void loadPose(const std::string& path, PoseLoadOptions options) override;
    void savePose(const std::string& path) override;
    void loadEnvironment(const std::string& path) override;
    void saveEnvironment(const std::string& path) override;
    void addToEnvironment(const std::string& path) override;
    void importFiles(const std::vector<std::string>& paths, FileIOInterface& io, int frame, int row) override;
    void exportFile(const std::string& path, FileIOInterface& io, int characterIndex) override;
    void exportAllCharacters(const std::string& path, FileIOInterface& io, bool oneFile) override;
    bool isCharacterSelectionEmpty() override;
    bool isSelectedCharacterInScene() override;
    bool selectedCharacterHasSimulationEvent() override;
    std::string getSelectedCharacterExportPath() override;

    int getSceneCharacterCount() override;
    float getAnimationFrameRate() override;
    FileIOInterface* getFileIO(const std::string& key) override;
    std::unique_ptr<QXData::FormatOptionsTrial> tryFormatOptions() override;

    int getWorldCharacterCount() override;
    std::vector<int> getSelectedWorldCharacters() override;
    void selectWorldCharacters(const std::vector<int>& positions) override;

    void loadViewports(const std::string& path) override;
    void fitTimeline() override;
    void refreshTimeline() override;

private:
    Links m_fileLinks;
};
