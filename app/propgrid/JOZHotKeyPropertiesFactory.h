/*
 * Declares a factory that answers a single type code and returns null otherwise.
 */
#pragma once

#include "app/propgrid/JOZPropertiesFactory.h"

// Makes hot-key values (type 300).
class JOZHotKeyPropertiesFactory : public JOZPropertiesFactory {
public:
    JOZPropertyValue* createValue(std::uint32_t identifier, int typeCode, PropertyStorage storage) override;
};
