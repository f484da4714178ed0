/*
 * Hosts the rig editor in a docking pane and passes outside changes on to it. Construction
 * registers this object as a listener straight away, so notifications can reach the editor before
 * create() has made a window. create() then builds the pane, the editor's window inside it and the
 * first layout, in that order. Destruction unregisters through the same links, so links handed in
 * must outlive the frame.
 */
#include "app/views/panels/rig/RigEditorFrame.h"

#include "app/controls/DarkScheme.h"
#include "app/views/panels/rig/RigEditor.h"
#include "app/views/panels/rig/RigEditorPaneLinks.h"
#include "platform/ui/docking/DockPane.h"

#include <vector>

RigEditorFrame::RigEditorFrame(RigEditor& editor, RigEditorPaneLinks* links) : m_editor(editor), m_links(links)
{
    // From here on m_links is not null, which is why the other methods use it unchecked.
    if (!m_links) {
        m_ownLinks = std::make_unique<RigEditorPaneLinks>();
        m_links = m_ownLinks.get();
    }
    // The lists add an observer once however often it registers.
    if (auto* characters = m_links->characterDispatcher())
        characters->addListener(static_cast<ContainerObserver<QXData::CharacterData>*>(this));
    // The cast selects which of the two observer bases is registered; the destructor must remove
    // the same one.
    if (auto* events = m_links->eventDispatcher())
        events->addListener(static_cast<ContainerObserver<QXData::TriggeredEventInterface>*>(this));
    m_links->addPropertySelectionListener(this);
}

RigEditorFrame::~RigEditorFrame()
{
    // The dispatcher is asked for again instead of being kept from construction, and a null one is
    // skipped.
    if (auto* characters = m_links->characterDispatcher())
        characters->removeListener(static_cast<ContainerObserver<QXData::CharacterData>*>(this));
    if (auto* events = m_links->eventDispatcher())
        events->removeListener(static_cast<ContainerObserver<QXData::TriggeredEventInterface>*>(this));
    m_links->removePropertySelectionListener(this);
}

bool RigEditorFrame::create(platform::ui::Widget& parent, int controlId)
{
    if (m_pane)
        return false;
    m_pane = std::make_unique<platform::ui::DockPane>(parent, kCaption, controlId);
    // The look every pane of the program shares.
    m_pane->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
    m_pane->setCaptionColors(DarkScheme::paneCaptionColours());
    m_pane->setBorders({});
    m_pane->onContentFocus([this] { focusContent(); });
    if (!m_editor.create(*m_pane))
        return false;
    if (platform::ui::Widget* window = m_editor.dialog().window())
        m_pane->setChild(*window);
    // The pane keeps its child at its client size; the editor lays itself
    // out whenever its window's size changes.
    followPaneSize();
    return true;
}

void RigEditorFrame::focusContent()
{
    if (m_editor.dialog().window())
        m_editor.focusCurrentTab();
}

void RigEditorFrame::followPaneSize()
{
    if (m_pane)
        m_editor.layoutControls(m_pane->clientWidth(), m_pane->clientHeight());
}

void RigEditorFrame::containerChanged(int /*code*/)
{
    m_editor.onContainerChanged();
}

void RigEditorFrame::containerRefreshed()
{
    m_editor.onContainerChanged();
}

void RigEditorFrame::elementRemoved(QXData::CharacterData* character)
{
    m_editor.onCharacterRemoved(character);
}

void RigEditorFrame::elementRemoved(QXData::TriggeredEventInterface* /*event*/) {}

void RigEditorFrame::propertySelectionChanged(const UnsortedSet<PropertySource*>* selection)
{
    std::vector<PropertySource*> objects;
    // A null selection reaches the editor as an empty list.
    if (selection)
        objects.assign(selection->begin(), selection->end());
    // The full refresh runs only when the editor answers true to the new selection.
    if (m_editor.selectCharacterFromSelection(objects))
        m_editor.refreshAll();
}
