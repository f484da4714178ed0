#include "app/propgrid/JOZPropertiesFactory.h"

#include "app/propgrid/JOZPropertyValue.h"

#include <memory>

JOZPropertyValue* JOZPropertiesFactory::bound(JOZPropertyValue* value, const PropertyStorage& storage)
{
    // Not yet counted: a value that cannot take the variable goes at once.
    std::unique_ptr<JOZPropertyValue> made(value);
    made->setStorage(storage, std::holds_alternative<std::monostate>(storage));
    return made.release();
}

JOZPropertyValue* JOZPropertiesFactory::createValue(std::uint32_t identifier, int typeCode, PropertyStorage storage)
{
    if (typeCode > JOZPropertyValue::kLastBasicType)
        return nullptr;
    return bound(new JOZPropertyValue(identifier, typeCode), storage);
}
