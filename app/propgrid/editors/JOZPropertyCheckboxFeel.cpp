/*
 * Shows one check box for whichever row is active, made on first use and then only moved and bound
 * to the new item.
 */
#include "app/propgrid/editors/JOZPropertyCheckboxFeel.h"

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceCheckBox.h"

platform::ui::Widget* JOZPropertyCheckboxFeel::showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item)
{
    if (!inPlaceWindow()) {
        platform::ui::Widget* parent = gridWindow();
        if (!parent)
            return JOZPropertyFeel::showInPlaceWindow(cell, item);
        auto made = std::make_unique<JOZPropInPlaceCheckBox>(*parent, getID());
        made->setVisible(false);
        // The plain pointer is taken before ownership moves to the base class; it spares later
        // calls a cast from the general in-place window.
        m_box = made.get();
        setInPlaceWindow(std::move(made));
    }
    announceInPlaceWindow(m_box);
    placeInPlaceWindow(*m_box, InPlaceGeometry::place(InPlaceGeometry::Kind::CheckBox, cell,
                                                      InPlaceGeometry::lineHeight(getGrid()->getFont())));
    m_box->setItem(item);
    return JOZPropertyFeel::showInPlaceWindow(cell, item);
}
