#pragma once

#include "app/shell/frame/MainFrameServices.h"

// The main frame's services over the program's document, its current mode,
// the engine facade, the runtime engine and the file project.
class DocumentFrameServices : public MainFrameServices {
public:
    bool isModeRunning() override;
    void stopMode() override;
    void selectSelectionTool() override;
    void endCharacterInSceneEdit() override;
    void deselectAll() override;
    void endSecondarySelection() override;
    std::vector<SelectedEvent> getSelectedEvents() override;
    void deselectObject(PropertySource* object) override;
    void stopRuntime() override;
    Renderer* getRenderer() override;
    bool isProjectModified() override;
    bool saveDocument() override;
};
