#pragma once

#include "app/propgrid/JOZPropertiesFactory.h"

// Makes font values (type 110, and 120 with a text colour).
class JOZFontPropertiesFactory : public JOZPropertiesFactory {
public:
    JOZPropertyValue* createValue(std::uint32_t identifier, int typeCode, PropertyStorage storage) override;
};
