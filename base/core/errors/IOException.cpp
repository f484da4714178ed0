#include "base/core/errors/IOException.h"

#include <utility>

IOException::IOException(std::string message)
    : QXException(std::move(message))
{
}
