#pragma once

#include "base/core/errors/QXException.h"

#include <string>
#include <string_view>

// A class factory was asked to create a kind that nobody registered. It
// carries the requested name and the class name of the factory asked;
// copies carry both.
class UnregisteredTypeException : public QXException {
public:
    UnregisteredTypeException(std::string_view instanceName, std::string_view className);

    const std::string& getInstanceName() const { return m_instanceName; }
    const std::string& getFactoryClassName() const { return m_className; }

private:
    std::string m_instanceName;
    std::string m_className;
};
