/*
 * Returns null for type codes other than date and time, and otherwise passes a new value with its
 * storage through bound.
 */
#include "app/propgrid/JOZDateTimePropertiesFactory.h"

#include "app/propgrid/JOZDateTimePropertyValue.h"

JOZPropertyValue* JOZDateTimePropertiesFactory::createValue(std::uint32_t identifier, int typeCode,
                                                            PropertyStorage storage)
{
    if (!(typeCode == JOZDateTimePropertyValue::kDateType ||
          typeCode == JOZDateTimePropertyValue::kTimeType))
        return nullptr;
    return bound(new JOZDateTimePropertyValue(identifier, typeCode), storage);
}
