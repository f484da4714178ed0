#pragma once

#include "base/core/errors/QXException.h"

#include <string>

// A file that cannot be opened, read or written. The thrower composes the
// whole message (it names the file). A file that could not be written also
// carries the file and what stopped the write on its own ("<file>: <why>"),
// which the export commands show instead of the thrower's words.
class IOException : public QXException {
public:
    // What a person is shown of a file that could not be written: this, then
    // the write failure.
    static constexpr const char* kCannotWrite = "Cannot write ";

    explicit IOException(std::string message);
    IOException(std::string message, std::string writeFailure);

    // Empty unless a file could not be written.
    const std::string& getWriteFailure() const { return m_writeFailure; }

private:
    std::string m_writeFailure;
};
