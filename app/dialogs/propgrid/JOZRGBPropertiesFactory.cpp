/*
 * Creates a value only when the type code is the RGB one and answers null for every other code.
 */
#include "app/dialogs/propgrid/JOZRGBPropertiesFactory.h"

#include "app/dialogs/propgrid/JOZRGBPropertyValue.h"

JOZPropertyValue* JOZRGBPropertiesFactory::createValue(std::uint32_t identifier, int typeCode, PropertyStorage storage)
{
    if (!(typeCode == JOZRGBPropertyValue::kType))
        return nullptr;
    return bound(new JOZRGBPropertyValue(identifier, typeCode), storage);
}
