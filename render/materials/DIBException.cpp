/*
 * Both constructors move their texts on to IOException; the write-failure form fixes the code at
 * 0.
 */
#include "render/materials/DIBException.h"

#include <utility>

DIBException::DIBException(std::string message, std::int32_t code)
    : IOException(std::move(message))
    , m_code(code)
{
}

DIBException::DIBException(std::string message, std::string writeFailure)
    : IOException(std::move(message), std::move(writeFailure))
    , m_code(0)
{
}

DIBException::~DIBException() = default;
