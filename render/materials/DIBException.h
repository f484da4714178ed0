#pragma once

#include "base/core/errors/IOException.h"

#include <cstdint>
#include <string>

// A BMP file that cannot be read or written. The code travels with the
// message; the image readers and writers always set it to 0.
class DIBException : public IOException {
public:
    explicit DIBException(std::string message, std::int32_t code = 0);
    // A picture file that could not be written: the message, and the file
    // with what stopped the write ("<file>: <why>").
    DIBException(std::string message, std::string writeFailure);
    ~DIBException() override;

    std::int32_t getCode() const { return m_code; }

private:
    std::int32_t m_code;
};
