/*
 * Owns the message text that what() exposes.
 */
#include "base/core/errors/QXException.h"

#include <utility>

QXException::QXException(std::string message)
    : m_message(std::move(message))
{
}

QXException::~QXException() = default;

const char* QXException::what() const noexcept
{
    // This pointer holds only until setMessage runs or the exception is destroyed.
    return m_message.c_str();
}

void QXException::setMessage(std::string message)
{
    m_message = std::move(message);
}
