#pragma once

#include <exception>
#include <string>

// The one report of a file the program could not write, whatever wrote it
// (an interchange export, a movie, the images of a run, a batch job): the
// person is told "Cannot write <file>: <why>" under the error icon, while
// the writer's own words go to standard output. A failure of another kind
// is shown in its own words under the same icon.
class ExportFailureReport {
public:
    // The file and why it could not be written ("<file>: <why>"), when the
    // exception carries them; empty for any other failure.
    static std::string writeFailureOf(const std::exception& error);
    // What the report says of a write failure.
    static std::string text(const std::string& writeFailure);
    // Shows the failure under the caption: the write failure when there is
    // one, else the failure's own words.
    static void show(const std::string& caption, const std::string& failure, const std::string& writeFailure);
    static void show(const std::string& caption, const std::exception& error);
};
