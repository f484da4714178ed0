#include "app/views/panels/notes/SceneNotesFrame.h"

#include "app/controls/DarkScheme.h"
#include "app/views/panels/notes/SceneNotesEditor.h"
#include "platform/ui/docking/DockPane.h"

SceneNotesFrame::SceneNotesFrame(SceneNotesEditor& editor) : m_editor(editor) {}

SceneNotesFrame::~SceneNotesFrame() = default;

bool SceneNotesFrame::create(platform::ui::Widget& parent, int controlId)
{
    if (m_pane)
        return false;
    m_pane = std::make_unique<platform::ui::DockPane>(parent, kCaption, controlId);
    // The look every pane of the program shares.
    m_pane->setBorders({});
    m_pane->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
    m_pane->setCaptionColors(DarkScheme::paneCaptionColours());
    m_pane->onContentFocus([this] { focusContent(); });
    m_editor.create(*m_pane);
    // The pane keeps its one child at the size of its client area.
    if (platform::ui::Widget* window = m_editor.window())
        m_pane->setChild(*window);
    return true;
}

void SceneNotesFrame::focusContent()
{
    if (m_editor.window())
        m_editor.setFocus();
}
