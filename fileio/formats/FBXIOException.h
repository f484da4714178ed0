#pragma once

#include "base/core/errors/IOException.h"

#include <string>

// The error of FBX import and export, a kind of its own so that callers can
// tell it from other file errors; it carries one message text.
class FBXIOException : public IOException {
public:
    explicit FBXIOException(std::string message);
    FBXIOException(std::string message, std::string writeFailure);
    ~FBXIOException() override;
};
