#pragma once

#include "platform/xsi/Status.h"

#include <string>

namespace platform::xsi {

// What went wrong in the last failed scene operation.
struct Error {
    Status status = Status::Ok;
    std::string file;
    int line = 0; // 1-based; 0 when the problem is not tied to a line
    std::string problem;

    // "file: line N: problem", or "file: problem" without a line.
    std::string text() const;
};

} // namespace platform::xsi
