/*
 * Builds the docking pane once, gives it the shared colours and then has the rig editor create
 * itself inside it, so the pane has to come first.
 */
#include "app/views/panels/RigEditorFrame.h"

#include "app/views/panels/RigEditor.h"
#include "app/controls/DarkScheme.h"
#include "platform/ui/DockPane.h"

RigEditorFrame::RigEditorFrame(RigEditor& editor) : m_editor(editor) {}

// Defined here because unique_ptr needs the complete DockPane to delete it.
RigEditorFrame::~RigEditorFrame() = default;

bool RigEditorFrame::create(platform::ui::Widget& parent, int controlId)
{
    if (m_pane)
        return false;
    m_pane = std::make_unique<platform::ui::DockPane>(parent, kCaption, controlId);
    // The look every pane of the program shares.
    m_pane->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
    m_pane->setCaptionColors(DarkScheme::paneCaptionColours());
    return m_editor.create(*m_pane);
}
