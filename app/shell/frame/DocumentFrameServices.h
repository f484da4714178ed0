#pragma once

#include "app/shell/commands/DocumentCommandLinks.h"
#include "app/shell/frame/MainFrameServices.h"

class OrvActionDoc;

// The main frame's services over the program's document, its current mode,
// the engine facade, the runtime engine and the file project; the selection
// calls it shares with the commands are answered as theirs are
// (DocumentCommandLinks).
class DocumentFrameServices : public MainFrameServices {
public:
    // Without a document the kind is that of nothing loaded.
    explicit DocumentFrameServices(OrvActionDoc* document);

    bool isModeRunning() override;
    void stopMode() override;
    void selectSelectionTool() override { m_links.selectSelectionTool(); }
    void deselectAll() override { m_links.deselectAll(); }
    void setActiveEditCharacter(int member, bool select) override { m_links.setActiveEditCharacter(member, select); }
    void endCharacterInSceneEdit() override;
    void endSecondarySelection() override;
    std::vector<SelectedEvent> getSelectedEvents() override;
    void deselectObject(PropertySource* object) override;
    void stopRuntime() override;
    std::string takeRunFailure() override;
    Renderer* getRenderer() override;
    bool isProjectModified() override;
    bool saveDocument() override;
    int getDocumentKind() override;
    int getPreviousKind() override;
    QXData::CharacterEditContext* getCharacterEditContext() override;
    void switchActiveEditCharacter() override;
    void showGraphViewProperties() override;
    void saveScene() override;
    void showVersionControlDialog() override;
    std::vector<std::string> getRecentFileMenuTexts() override;
    OrvSMode* getCurrentMode() override;
    OrvSEngine* getEngine() override;

private:
    OrvActionDoc* m_document = nullptr;
    DocumentCommandLinks m_links;
};
