#include "render/materials/DIBException.h"

#include <utility>

DIBException::DIBException(std::string message, std::int32_t code)
    : QXException(std::move(message))
    , m_code(code)
{
}

DIBException::~DIBException() = default;
