/*
 * Shows the list editor over a cell, building it hidden on first use and reusing it for later
 * rows. One class serves three keywords, as the two flags given at construction pass straight into
 * the editor.
 */
#include "app/propgrid/editors/JOZPropertyListFeel.h"

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceList.h"

platform::ui::Widget* JOZPropertyListFeel::showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item)
{
    if (!inPlaceWindow()) {
        platform::ui::Widget* parent = gridWindow();
        // Without a grid window m_list may still be null, so this path leaves before anything uses
        // it.
        if (!parent)
            return JOZPropertyFeel::showInPlaceWindow(cell, item);
        auto made = std::make_unique<JOZPropInPlaceList>(*parent, getID(), m_editable, m_custom, getGrid()->getFont());
        made->setVisible(false);
        m_list = made.get();
        setInPlaceWindow(std::move(made));
    }
    announceInPlaceWindow(m_list);
    // The editor holds the row before it is sized.
    m_list->setItem(item);
    placeInPlaceWindow(*m_list, InPlaceGeometry::place(InPlaceGeometry::Kind::List, cell,
                                                       InPlaceGeometry::lineHeight(getGrid()->getFont())));
    return JOZPropertyFeel::showInPlaceWindow(cell, item);
}
