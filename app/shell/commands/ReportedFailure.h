#pragma once

#include <functional>

// Runs a command; a QXException it throws is shown in a message box with
// the program's title, once the command has unwound.
class ReportedFailure {
public:
    static void run(const std::function<void()>& command);
};
