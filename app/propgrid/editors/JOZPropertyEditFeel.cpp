/*
 * Provides the plain text editor for a row: one edit is made on first use, then moved, bound to
 * the item and filled with the value's text on each activation. A focused edit keeps its text, so
 * activating again does not overwrite typing in progress.
 */
#include "app/propgrid/editors/JOZPropertyEditFeel.h"

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/editors/InPlaceGeometry.h"

// The showing code below makes its editor only through this method and then sets it up itself, so
// the result must be a new, non-null edit.
std::unique_ptr<JOZPropInPlaceEdit> JOZPropertyEditFeel::createEdit(platform::ui::Widget& parent,
                                                                    platform::ui::MessageReceiver& receiver,
                                                                    unsigned controlId,
                                                                    platform::ui::TextEditField::Options options)
{
    return std::make_unique<JOZPropInPlaceEdit>(parent, receiver, controlId, options);
}

platform::ui::Widget* JOZPropertyEditFeel::showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item)
{
    JOZPropertiesCtrl* grid = getGrid();
    if (!inPlaceWindow()) {
        platform::ui::Widget* parent = gridWindow();
        if (!parent)
            return JOZPropertyFeel::showInPlaceWindow(cell, item);
        // One line that scrolls sideways; Enter is the editor's own key.
        platform::ui::TextEditField::Options options;
        options.password = m_password;
        // The grid itself is the edit's receiver here, with no editor in between to pass messages
        // on.
        std::unique_ptr<JOZPropInPlaceEdit> made = createEdit(*parent, *grid, getID(), options);
        made->setVisible(false);
        made->setFont(grid->getFont());
        m_edit = made.get();
        setInPlaceWindow(std::move(made));
    }
    announceInPlaceWindow(m_edit);
    placeInPlaceWindow(*m_edit, InPlaceGeometry::place(InPlaceGeometry::Kind::Edit, cell,
                                                       InPlaceGeometry::lineHeight(grid->getFont())));
    m_edit->setItem(item);
    // Text being typed stays while the editor keeps the focus.
    const JOZPropertyValue* value = item ? item->getValue() : nullptr;
    // With a value of "12" and an unfocused edit showing "7", the text becomes "12" and is fully
    // selected, so the next key typed replaces it. If the edit already shows "12", its caret and
    // selection stay.
    if (value && !m_edit->hasFocus() && m_edit->text() != value->getText()) {
        m_edit->setText(value->getText());
        m_edit->setSelection(0, JOZPropInPlaceEdit::kToEnd);
        m_edit->scrollCaretIntoView();
    }
    return JOZPropertyFeel::showInPlaceWindow(cell, item);
}
