/*
 * Hands the message to the root; the two-argument form also keeps the write failure separately.
 */
#include "base/core/errors/IOException.h"

#include <utility>

IOException::IOException(std::string message)
    : QXException(std::move(message))
{
}

IOException::IOException(std::string message, std::string writeFailure)
    : QXException(std::move(message)), m_writeFailure(std::move(writeFailure))
{
}
