/*
 * Makes a value for a single type code, passing it with its storage to bound; other codes give
 * null.
 */
#include "app/propgrid/JOZRGBPropertiesFactory.h"

#include "app/propgrid/JOZRGBPropertyValue.h"

JOZPropertyValue* JOZRGBPropertiesFactory::createValue(std::uint32_t identifier, int typeCode, PropertyStorage storage)
{
    if (!(typeCode == JOZRGBPropertyValue::kType))
        return nullptr;
    return bound(new JOZRGBPropertyValue(identifier, typeCode), storage);
}
