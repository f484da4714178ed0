/*
 * Edits a date-time in the variable that the row's value exposes. The picker is read when the
 * focus goes; Enter and Escape work by moving the focus to the grid, which sets off that same
 * write, so Escape does not discard what was entered. Without an item, a date-time value or a
 * variable, nothing is written.
 */
#include "app/propgrid/editors/JOZPropInPlaceDateTime.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZDateTimePropertyValue.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/editors/InPlaceColors.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/keys/KeyTable.h"

using platform::ui::MessageWord;
using platform::ui::OleDateTime;
namespace VirtualKeys = platform::ui::VirtualKeys;

JOZPropInPlaceDateTime::JOZPropInPlaceDateTime(platform::ui::Widget& parent, unsigned controlId, Mode mode)
    : DateTimePicker(parent, static_cast<int>(controlId), mode)
{
    setFrameShown(false);
    onKeyDown([this](unsigned key, bool) {
        const int code = static_cast<int>(key);
        if (code != VirtualKeys::kEnter && code != VirtualKeys::kEscape)
            return false;
        JOZPropertiesCtrl* grid = m_item ? m_item->getGrid() : nullptr;
        if (grid && grid->getWindow())
            grid->getWindow()->setFocus();
        return true;
    });
    onFocusOut([this](platform::ui::Widget*) { onKillFocus(); });
    platform::ui::ChildColors::requestBeforePaint(
        *this, [this] { return InPlaceColors::of(m_item ? m_item->getGrid() : nullptr); });
}

JOZPropInPlaceDateTime::~JOZPropInPlaceDateTime()
{
    platform::ui::ChildColors::requestBeforePaint(*this, nullptr);
}

// Days are compared just for two valid date-times: 45000.5 against 45000.25 is a change. Two nulls
// are no change, while two that share a status neither valid nor null count as changed and are
// written again.
bool JOZPropInPlaceDateTime::unchanged(const OleDateTime& read, const OleDateTime& stored)
{
    if (read.status() != stored.status())
        return false;
    if (read.status() == OleDateTime::kValid)
        return read.days() == stored.days();
    return read.status() == OleDateTime::kNull;
}

void JOZPropInPlaceDateTime::onKillFocus()
{
    auto* value = m_item ? dynamic_cast<JOZDateTimePropertyValue*>(m_item->getValue()) : nullptr;
    OleDateTime* stored = value ? value->variable() : nullptr;
    if (!stored)
        return;
    const OleDateTime read = time();
    if (unchanged(read, *stored))
        return;
    *stored = read;
    // Posted, so the grid handles the change later and not inside this focus handler.
    if (JOZPropertiesCtrl* grid = m_item->getGrid())
        grid->post(GridMessages::get().propertyChanged, MessageWord::number(value->getID()), MessageWord::number(0));
}
