/*
 * Gives the numeric rows one shared editor: the first edit makes it hidden, and each edit then
 * binds it to the row, moves it over the cell and goes on to the base class.
 */
#include "app/views/panels/properties/PropertySpinbuttonEditFeel.h"

#include "app/views/panels/properties/PropInPlaceSpinbuttonEdit.h"

#include <memory>

namespace Properties {

PropertySpinbuttonEditFeel::PropertySpinbuttonEditFeel(JOZPropertiesCtrl* grid) : JOZPropertyFeel(grid)
{
    setID(kEditorId);
}

PropertySpinbuttonEditFeel::~PropertySpinbuttonEditFeel()
{
    // The grid must not keep showing an editor that goes with the feel.
    if (m_editor && getGrid() && getGrid()->getEditor() == m_editor)
        getGrid()->hideEditor();
}

platform::ui::Widget* PropertySpinbuttonEditFeel::showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item)
{
    if (!m_editor) {
        // Without a grid window nothing is made, so m_editor stays null and the next edit tries
        // again.
        platform::ui::Widget* parent = gridWindow();
        if (!parent)
            return JOZPropertyFeel::showInPlaceWindow(cell, item);
        auto made = std::make_unique<PropInPlaceSpinbuttonEdit>(*parent, getID());
        made->setEditorFont(getGrid()->getFont());
        made->setVisible(false);
        // Taken before the move, which leaves `made` null.
        m_editor = made.get();
        setInPlaceWindow(std::move(made));
    }
    announceInPlaceWindow(m_editor);
    m_editor->setItem(item);
    // A cell of 10, 20, 110, 40 becomes 11, 20, 110, 39.
    const platform::ui::Rect placed{cell.left + 1, cell.top, cell.right, cell.bottom - 1};
    placeInPlaceWindow(*m_editor, placed);
    platform::ui::Widget* shown = JOZPropertyFeel::showInPlaceWindow(placed, item);
    m_editor->onShowWindow();
    return shown;
}

} // namespace Properties
