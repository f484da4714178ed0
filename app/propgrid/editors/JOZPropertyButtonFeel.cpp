/*
 * Creates the button editor on the first activation and reuses it for later rows, so the flags,
 * font and caption are fixed at creation, while position, item and auto-complete supplier are set
 * on each call. Without a grid window no editor is made, and the base class handles the call
 * alone.
 */
#include "app/propgrid/editors/JOZPropertyButtonFeel.h"

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceButton.h"

platform::ui::Widget* JOZPropertyButtonFeel::showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item)
{
    if (!inPlaceWindow()) {
        platform::ui::Widget* parent = gridWindow();
        if (!parent)
            return JOZPropertyFeel::showInPlaceWindow(cell, item);
        auto made = std::make_unique<JOZPropInPlaceButton>(*parent, getID(), m_editable, m_popup, m_multiLine);
        made->setVisible(false);
        made->setFont(getGrid()->getFont());
        made->setCaption(JOZPropInPlaceButton::kEllipsisCaption);
        // An empty caption draws no push button: nothing to press.
        if (m_readOnly && !m_popup)
            made->setCaption("");
        m_button = made.get();
        setInPlaceWindow(std::move(made));
    }
    announceInPlaceWindow(m_button);
    placeInPlaceWindow(*m_button, InPlaceGeometry::place(InPlaceGeometry::Kind::Button, cell,
                                                         InPlaceGeometry::lineHeight(getGrid()->getFont())));
    m_button->setItem(item);
    // The supplier is replaced even when it is null; otherwise the reused button would go on
    // completing from the previous row's supplier.
    m_button->setAutoCompleteSupplier(item ? item->getAutoCompleteSupplier() : nullptr, item);
    return JOZPropertyFeel::showInPlaceWindow(cell, item);
}
