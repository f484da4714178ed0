/*
 * Registers the message names on the first call to get and gives later callers the same filled
 * struct by reference. The numbers exist only at run time, so they can be compared with a received
 * message but cannot serve as case labels.
 */
#include "app/propgrid/GridMessages.h"

#include "platform/ui/messages/RegisteredMessages.h"

const GridMessages& GridMessages::get()
{
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const GridMessages messages = [] {
        using platform::ui::RegisteredMessages;
        // Members start at 0, so a message added to the struct needs its own registerName line
        // here.
        GridMessages m;
        m.wantFocus = RegisteredMessages::registerName(kWantFocusName);
        m.propertyChanged = RegisteredMessages::registerName(kPropertyChangedName);
        m.propertyButtonClicked = RegisteredMessages::registerName(kPropertyButtonClickedName);
        m.inPlaceLooseFocus = RegisteredMessages::registerName(kInPlaceLooseFocusName);
        m.inPlaceShow = RegisteredMessages::registerName(kInPlaceShowName);
        m.requestListBox = RegisteredMessages::registerName(kRequestListBoxName);
        m.hotLinkClicked = RegisteredMessages::registerName(kHotLinkClickedName);
        m.dynAddClicked = RegisteredMessages::registerName(kDynAddClickedName);
        m.dynRemoveClicked = RegisteredMessages::registerName(kDynRemoveClickedName);
        m.setSelectionClicked = RegisteredMessages::registerName(kSetSelectionClickedName);
        m.clearSelectionClicked = RegisteredMessages::registerName(kClearSelectionClickedName);
        m.feelListSetHeight = RegisteredMessages::registerName(kFeelListSetHeightName);
        return m;
    }();
    return messages;
}
