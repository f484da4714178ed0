#include "app/shell/commands/ReportedFailure.h"

#include "app/shell/common/ApplicationTitle.h"
#include "base/core/errors/QXException.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <string>

void ReportedFailure::run(const std::function<void()>& command)
{
    // The message is copied out, and shown once the exception is gone.
    std::string failure;
    try {
        command();
    } catch (const QXException& error) {
        failure = error.what();
    }
    if (!failure.empty())
        platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle, failure));
}
