#pragma once

#include <stdexcept>

// A document file, an import or an export that failed. The message names
// the file (when there is one) and the problem.
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
