#include "base/core/util/UserMessages.h"

#include "platform/os/MessageHook.h"
#include "platform/os/NamedEvent.h"

#include <cstdio>
#include <cstdlib>

void signalInstanceEvent()
{
    platform::os::signalNamedEvent(kInstanceEventName);
}

void fatalError(const std::string& message)
{
    signalInstanceEvent();
    platform::os::showMessage("Error Message", message, platform::os::MessageIcon::Error);
    std::fflush(nullptr);
    // No static destructors: the program is in a state it cannot trust, and
    // other threads may still be running.
    std::_Exit(-1);
}

void showInfoMessage(const std::string& caption, const std::string& text)
{
    platform::os::showMessage(caption, text, platform::os::MessageIcon::Information);
}
