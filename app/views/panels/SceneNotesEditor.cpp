/*
 * Holds the notes in a string until an edit control exists; create() then copies the string into
 * the control, and getText() reads the control from that point on.
 */
#include "app/views/panels/SceneNotesEditor.h"

#include "platform/ui/MultiLineEdit.h"
#include "runtime/OrvSEngine.h"

SceneNotesEditor::SceneNotesEditor() = default;
SceneNotesEditor::~SceneNotesEditor() = default;

bool SceneNotesEditor::create(platform::ui::Widget& parent)
{
    if (m_edit)
        return false;
    m_edit = std::make_unique<platform::ui::MultiLineEdit>(parent, kEditControlId);
    // Notes reloaded before the control existed become visible here.
    m_edit->append(m_text);
    return true;
}

void SceneNotesEditor::clearText()
{
    m_text.clear();
    if (m_edit)
        m_edit->clear();
}

std::string SceneNotesEditor::getText() const
{
    return m_edit ? m_edit->text() : m_text;
}

void SceneNotesEditor::reloadFromEngine(const OrvSEngine* engine)
{
    if (!engine)
        return;
    engine->getSceneNotes(m_showOnOpen, m_text);
    if (m_edit) {
        m_edit->clear();
        // append() adds to what is there, hence the clear before it.
        m_edit->append(m_text);
    }
}

void SceneNotesEditor::showWindow(bool show)
{
    if (m_edit)
        m_edit->setVisible(show);
}
