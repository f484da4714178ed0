/*
 * Runs the two text links of a category whose rows come and go. onSetCursor works out which row a
 * removal would act on and keeps it in m_target; onLButtonDown then sends the grid one of two
 * messages with this category and that row. A click therefore uses what the last pointer move
 * found.
 */
#include "app/propgrid/JOZDynCategoryItem.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"

using platform::ui::MessageWord;

namespace {

// Sends fixed messages of its own instead of the buttons' ones.
constexpr unsigned kDynNoButtonMessage = 0;

} // namespace

JOZDynCategoryItem::JOZDynCategoryItem(std::uint32_t identifier, const std::string& name, bool showAddButton)
    : JOZCategoryWithButtonsItem(identifier, name, showAddButton, kAddText, kRemoveText, kDynNoButtonMessage,
                                 kDynNoButtonMessage)
{
}

bool JOZDynCategoryItem::onSetCursor(int x, int y)
{
    JOZPropertyItem* selected = getGrid() ? getGrid()->getSelectedItem() : nullptr;
    // The selected row counts when it is this category or a direct child; a row nested in an inner
    // category gives null, and the remove link then ignores the pointer.
    m_target = selected && (selected == this || selected->getParent() == this) ? selected : nullptr;
    if (overFirstButton(x, y) || (m_target && overSecondButton(x, y))) {
        getGrid()->showLinkCursor();
        return true;
    }
    return false;
}

void JOZDynCategoryItem::onLButtonDown(int x, int y)
{
    if (overFirstButton(x, y)) {
        // Opened before the message goes out, so that rows added in answer to it join an expanded
        // category.
        setExpanded(true);
        // The cast fixes the pointer type packed into the message, since the grid reads it back as
        // a JOZCategoryItem.
        getGrid()->send(GridMessages::get().dynAddClicked, MessageWord::pointer(static_cast<JOZCategoryItem*>(this)),
                        MessageWord::pointer(m_target));
    } else if (m_target && overSecondButton(x, y)) {
        getGrid()->send(GridMessages::get().dynRemoveClicked, MessageWord::pointer(static_cast<JOZCategoryItem*>(this)),
                        MessageWord::pointer(m_target));
    }
}
