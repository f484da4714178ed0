/*
 * Shows one hot-key field over whichever cell is being edited. The first call with a grid window
 * builds it hidden; later calls reuse it, load the row's key, move it over the cell and then hand
 * over to the base feel.
 */
#include "app/propgrid/editors/JOZPropertyHotKeyFeel.h"

#include "app/propgrid/JOZHotKeyPropertyValue.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceHotKey.h"
#include "platform/ui/editing/EditorControls.h"

platform::ui::Widget* JOZPropertyHotKeyFeel::showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item)
{
    if (!inPlaceWindow()) {
        platform::ui::Widget* parent = gridWindow();
        if (!parent)
            return JOZPropertyFeel::showInPlaceWindow(cell, item);
        auto made = std::make_unique<JOZPropInPlaceHotKey>(*parent, getID());
        made->setVisible(false);
        platform::ui::EditorControls::setFont(*made, getGrid()->getFont());
        m_field = made.get();
        setInPlaceWindow(std::move(made));
    }
    announceInPlaceWindow(m_field);
    // The cast gives null for a value of another kind, and a null item is caught first, so the key
    // is read only from a hot-key value with a variable behind it.
    auto* value = item ? dynamic_cast<JOZHotKeyPropertyValue*>(item->getValue()) : nullptr;
    if (value && value->variable())
        m_field->setHotKey(JOZPropInPlaceHotKey::hotKeyOf(*value->variable()));
    placeInPlaceWindow(*m_field, InPlaceGeometry::place(InPlaceGeometry::Kind::HotKey, cell,
                                                        InPlaceGeometry::lineHeight(getGrid()->getFont())));
    m_field->setItem(item);
    return JOZPropertyFeel::showInPlaceWindow(cell, item);
}
