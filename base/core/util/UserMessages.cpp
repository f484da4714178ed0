#include "base/core/util/UserMessages.h"

#include "platform/os/MessageHook.h"
#include "platform/os/NamedEvent.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Empty: the machine's event, kInstanceEventName.
std::string instanceEventNameOfThisProcess;

} // namespace

void signalInstanceEvent()
{
    platform::os::signalNamedEvent(instanceEventNameOfThisProcess.empty() ? std::string(kInstanceEventName)
                                                                         : instanceEventNameOfThisProcess);
}

void setInstanceEventName(const std::string& name)
{
    instanceEventNameOfThisProcess = name;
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
