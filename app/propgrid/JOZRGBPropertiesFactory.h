/*
 * Lets a list of factories yield colour values by overriding the one creation step.
 */
#pragma once

#include "app/propgrid/JOZPropertiesFactory.h"

// Makes colour values (type 100).
class JOZRGBPropertiesFactory : public JOZPropertiesFactory {
public:
    JOZPropertyValue* createValue(std::uint32_t identifier, int typeCode, PropertyStorage storage) override;
};
