/*
 * Creates the notes pane once, colours it, has the editor build its window inside it and makes
 * that window the pane's child.
 */
#include "app/views/panels/SceneNotesFrame.h"

#include "app/views/panels/SceneNotesEditor.h"
#include "app/controls/DarkScheme.h"
#include "platform/ui/DockPane.h"
#include "platform/ui/MultiLineEdit.h"

SceneNotesFrame::SceneNotesFrame(SceneNotesEditor& editor) : m_editor(editor) {}

SceneNotesFrame::~SceneNotesFrame() = default;

bool SceneNotesFrame::create(platform::ui::Widget& parent, int controlId)
{
    if (m_pane)
        return false;
    m_pane = std::make_unique<platform::ui::DockPane>(parent, kCaption, controlId);
    // The look every pane of the program shares.
    m_pane->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
    m_pane->setCaptionColors(DarkScheme::paneCaptionColours());
    m_editor.create(*m_pane);
    // The window is tested instead of create()'s result, which is also false when the editor
    // already had one.
    if (m_editor.window())
        m_pane->setChild(*m_editor.window());
    return true;
}
