#include "app/views/panels/ButtonPanel.h"

#include "app/controls/DarkScheme.h"
#include "platform/ui/DockPane.h"

ButtonPanel::ButtonPanel() = default;
ButtonPanel::~ButtonPanel() = default;

bool ButtonPanel::create(platform::ui::Widget& parent, int controlId)
{
    if (m_pane)
        return false;
    m_pane = std::make_unique<platform::ui::DockPane>(parent, kCaption, controlId);
    // The look every pane of the program shares.
    m_pane->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
    m_pane->setCaptionColors(DarkScheme::paneCaptionColours());
    m_pane->setPaneHeight(kBarHeight);
    return true;
}

void ButtonPanel::rebuildButtons(bool characterEditing)
{
    m_characterButtons = characterEditing;
}
