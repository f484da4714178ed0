/*
 * Makes a hot-key value bound to the given storage for the one type code it knows; another code
 * gives null.
 */
#include "app/propgrid/JOZHotKeyPropertiesFactory.h"

#include "app/propgrid/JOZHotKeyPropertyValue.h"

JOZPropertyValue* JOZHotKeyPropertiesFactory::createValue(std::uint32_t identifier, int typeCode,
                                                          PropertyStorage storage)
{
    if (!(typeCode == JOZHotKeyPropertyValue::kType))
        return nullptr;
    return bound(new JOZHotKeyPropertyValue(identifier, typeCode), storage);
}
