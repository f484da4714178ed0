#pragma once

#include "base/core/errors/QXException.h"

#include <cstdint>
#include <string>

// A BMP file that cannot be read or written. The code travels with the
// message; the image readers and writers always set it to 0.
class DIBException : public QXException {
public:
    explicit DIBException(std::string message, std::int32_t code = 0);
    ~DIBException() override;

    std::int32_t getCode() const { return m_code; }

private:
    std::int32_t m_code;
};
