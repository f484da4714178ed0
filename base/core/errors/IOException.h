#pragma once

#include "base/core/errors/QXException.h"

// A file that cannot be opened, read or written. The thrower composes the
// whole message (it names the file).
class IOException : public QXException {
public:
    explicit IOException(std::string message);
};
