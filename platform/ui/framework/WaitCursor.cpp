/*
 * Turns the busy cursor on at construction and off at destruction.
 */
#include "platform/ui/framework/WaitCursor.h"

#include "platform/ui/Cursor.h"

namespace platform::ui {

WaitCursor::WaitCursor()
{
    setBusyCursor(true);
}

WaitCursor::~WaitCursor()
{
    setBusyCursor(false);
}

} // namespace platform::ui
