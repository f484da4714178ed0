#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

// What a check found in a file that it does not refuse but the person
// should know: the file reads, yet it may not be the file that was meant
// (it ends inside a line, or holds a template or record the format does not
// know where it knows them all).
struct ImportWarning {
    ImportWarning() = default;
    ImportWarning(std::string inFile, int atLine, std::string what)
        : file(std::move(inFile)), line(atLine), text(std::move(what))
    {
    }
    static ImportWarning atByte(std::string inFile, std::size_t at, std::string what)
    {
        ImportWarning warning(std::move(inFile), 0, std::move(what));
        warning.byte = at;
        return warning;
    }

    std::string file;
    // The line of a text file, from 1.
    int line = 0;
    std::string text;
    // The byte of a binary file, from 0, in place of a line.
    std::optional<std::size_t> byte;

    // "<file>, line <n>: <text>", or "<file>, byte <n>: <text>", as the
    // person is told.
    std::string message() const
    {
        return file + (byte ? ", byte " + std::to_string(*byte) : ", line " + std::to_string(line)) + ": " + text;
    }
    // Whether it names where in the file it stands.
    bool hasPlace() const { return line > 0 || byte.has_value(); }

    bool operator==(const ImportWarning&) const = default;
};
