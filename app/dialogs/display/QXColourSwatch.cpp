/*
 * Fills in a colour dialog request from a starting colour, the program's icons and the mouse
 * position, and runs the dialog with it.
 */
#include "app/dialogs/display/QXColourSwatch.h"

#include "app/controls/ProgramIcons.h"
#include "platform/ui/Cursor.h"

QXColourSwatch::QXColourSwatch(platform::ui::Color initial) : m_initial(initial) {}

platform::ui::ColorRequest QXColourSwatch::makeRequest(const ProgramIcons& icons) const
{
    platform::ui::ColorRequest request;
    request.initial = m_initial;
    request.fullOpen = true;
    request.caption = kCaption;
    request.bigIcon = icons.big();
    request.smallIcon = icons.small();
    // The pointer is read at each call, so a request should be made just before its dialog opens.
    platform::ui::ColorRequest::Corner pointer;
    platform::ui::pointerPosition(pointer.x, pointer.y);
    request.bottomRightAt = pointer;
    return request;
}

std::optional<platform::ui::Color> QXColourSwatch::doModal() const
{
    return platform::ui::colorDialog(makeRequest(ProgramIcons()));
}
