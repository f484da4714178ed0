#pragma once

#include "app/propgrid/JOZPropertiesFactory.h"

// Makes date (type 200) and time-of-day (type 210) values.
class JOZDateTimePropertiesFactory : public JOZPropertiesFactory {
public:
    JOZPropertyValue* createValue(std::uint32_t identifier, int typeCode, PropertyStorage storage) override;
};
