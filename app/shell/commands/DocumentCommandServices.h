#pragma once

#include "app/shell/commands/DocumentCommandLinks.h"

#include <string>
#include <utility>

// A family's services of the program with the shared calls of
// CommandServices answered once, by the links; the family's own calls are
// the deriving class's.
template <class Family>
class DocumentCommandServices : public Family {
public:
    void selectSelectionTool() override { m_links.selectSelectionTool(); }
    void deselectAll() override { m_links.deselectAll(); }
    void setActiveEditCharacter(int member, bool select) override { m_links.setActiveEditCharacter(member, select); }
    int getCurrentFrame() override { return m_links.getCurrentFrame(); }
    std::string getSelectedCharacterName() override { return m_links.getSelectedCharacterName(); }
    bool hasView() override { return m_links.hasView(); }
    void requestRedraw() override { m_links.requestRedraw(); }
    std::pair<int, int> getSaveRange() override { return m_links.getSaveRange(); }
    void preSave(const std::string& path) override { m_links.preSave(path); }
    void postSave(const std::string& path) override { m_links.postSave(path); }

protected:
    explicit DocumentCommandServices(DocumentCommandLinks links) : m_links(std::move(links)) {}

    DocumentCommandLinks m_links;
};
