/*
 * Answers the two font type codes with a new font value tied to the given storage; another code
 * gives null and creates nothing.
 */
#include "app/propgrid/JOZFontPropertiesFactory.h"

#include "app/propgrid/JOZFontPropertyValue.h"

JOZPropertyValue* JOZFontPropertiesFactory::createValue(std::uint32_t identifier, int typeCode,
                                                        PropertyStorage storage)
{
    if (!(typeCode == JOZFontPropertyValue::kFontType ||
          typeCode == JOZFontPropertyValue::kFontWithColorType))
        return nullptr;
    return bound(new JOZFontPropertyValue(identifier, typeCode), storage);
}
