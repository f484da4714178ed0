/*
 * Puts the requested name before the factory's class name in the message and copies both views
 * into strings, so the exception can outlive the caller's text.
 */
#include "base/core/errors/UnregisteredTypeException.h"

#include <string>

namespace {

std::string unregisteredTypeMessage(std::string_view instanceName, std::string_view className)
{
    std::string text = "Unregistered instance: ";
    text += instanceName;
    text += " of class ";
    text += className;
    return text;
}

} // namespace

UnregisteredTypeException::UnregisteredTypeException(std::string_view instanceName, std::string_view className)
    : QXException(unregisteredTypeMessage(instanceName, className)), m_instanceName(instanceName), m_className(className)
{
}
