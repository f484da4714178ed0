#pragma once

#include <string>

// What a check found in a file that it does not refuse but the person
// should know: the file reads, yet it may not be the file that was meant
// (it ends inside a line, or holds a template or record the format does not
// know where it knows them all).
struct ImportWarning {
    std::string file;
    int line = 0;
    std::string text;

    // "<file>, line <n>: <text>", as the person is told.
    std::string message() const { return file + ", line " + std::to_string(line) + ": " + text; }

    bool operator==(const ImportWarning&) const = default;
};
