/*
 * Shows the font button over a cell. The button is made once, on the first call that finds a grid
 * window, then moved and given a new row on later calls; the base feel owns it and this class
 * keeps a plain pointer.
 */
#include "app/propgrid/editors/JOZPropertyFontFeel.h"

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceFontButton.h"

platform::ui::Widget* JOZPropertyFontFeel::showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item)
{
    if (!inPlaceWindow()) {
        platform::ui::Widget* parent = gridWindow();
        if (!parent)
            return JOZPropertyFeel::showInPlaceWindow(cell, item);
        auto made = std::make_unique<JOZPropInPlaceFontButton>(*parent, getID());
        made->setVisible(false);
        made->setFont(getGrid()->getFont());
        made->setCaption(JOZPropInPlaceButton::kEllipsisCaption);
        // Taken before the move below, which leaves made empty.
        m_button = made.get();
        setInPlaceWindow(std::move(made));
    }
    announceInPlaceWindow(m_button);
    placeInPlaceWindow(*m_button, InPlaceGeometry::place(InPlaceGeometry::Kind::FontButton, cell,
                                                         InPlaceGeometry::lineHeight(getGrid()->getFont())));
    m_button->setItem(item);
    return JOZPropertyFeel::showInPlaceWindow(cell, item);
}
