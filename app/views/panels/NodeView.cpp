#include "app/views/panels/NodeView.h"

#include "app/controls/DarkScheme.h"
#include "platform/ui/DockPane.h"

NodeView::NodeView() = default;
NodeView::~NodeView() = default;

bool NodeView::create(platform::ui::Widget& parent, int controlId)
{
    if (m_pane)
        return false;
    m_pane = std::make_unique<platform::ui::DockPane>(parent, kCaption, controlId);
    // The look every pane of the program shares.
    m_pane->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
    m_pane->setCaptionColors(DarkScheme::paneCaptionColours());
    return true;
}

void NodeView::refreshTree()
{
    ++m_refreshCount;
    if (m_pane)
        m_pane->setVisible(m_pane->visible()); // repaint with the tree as it is
}
