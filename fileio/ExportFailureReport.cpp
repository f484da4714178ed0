/*
 * Sorts a failed export into one of two messages by the exception's type. The exception overload
 * extracts the write failure and hands both texts to the string overload, which prints and then
 * shows the dialog.
 */
#include "fileio/ExportFailureReport.h"

#include "base/core/errors/IOException.h"
#include "base/core/util/ConsoleLine.h"
#include "platform/ui/dialogs/Dialogs.h"

std::string ExportFailureReport::writeFailureOf(const std::exception& error)
{
    // The pointer form of the cast gives null for another exception type, where a reference cast
    // would throw.
    const auto* written = dynamic_cast<const IOException*>(&error);
    return written ? written->getWriteFailure() : std::string();
}

std::string ExportFailureReport::text(const std::string& writeFailure)
{
    return IOException::kCannotWrite + writeFailure;
}

void ExportFailureReport::show(const std::string& caption, const std::string& failure,
                               const std::string& writeFailure)
{
    printConsoleLine(failure);
    platform::ui::messageBox(platform::ui::MessageRequest(caption, writeFailure.empty() ? failure : text(writeFailure),
                                                          platform::ui::MessageIcon::Error));
}

void ExportFailureReport::show(const std::string& caption, const std::exception& error)
{
    show(caption, error.what(), writeFailureOf(error));
}
