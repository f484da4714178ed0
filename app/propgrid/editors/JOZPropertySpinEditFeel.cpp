/*
 * Shows the text editor with arrows over a cell, making it once and reusing it for later rows. The
 * row is set before placement, and the editor hears of the showing last, after the base feel has
 * done its part.
 */
#include "app/propgrid/editors/JOZPropertySpinEditFeel.h"

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceSpinEdit.h"

platform::ui::Widget* JOZPropertySpinEditFeel::showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item)
{
    if (!inPlaceWindow()) {
        platform::ui::Widget* parent = gridWindow();
        if (!parent)
            return JOZPropertyFeel::showInPlaceWindow(cell, item);
        auto made = std::make_unique<JOZPropInPlaceSpinEdit>(*parent, getID(), getGrid()->getFont());
        made->setVisible(false);
        m_spinEdit = made.get();
        setInPlaceWindow(std::move(made));
    }
    announceInPlaceWindow(m_spinEdit);
    // The editor holds the row before it is sized.
    m_spinEdit->setItem(item);
    placeInPlaceWindow(*m_spinEdit, InPlaceGeometry::place(InPlaceGeometry::Kind::SpinEdit, cell,
                                                           InPlaceGeometry::lineHeight(getGrid()->getFont())));
    // The base's result is kept so that onShowWindow can run after it and the caller still gets
    // that result.
    platform::ui::Widget* shown = JOZPropertyFeel::showInPlaceWindow(cell, item);
    m_spinEdit->onShowWindow();
    return shown;
}
