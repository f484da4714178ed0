/*
 * Builds the ordered list of factories and walks it to turn a type code into a value. A null from
 * one factory passes the question to the next. The list owns the factories, while a created value
 * goes to the caller as a raw pointer.
 */
#include "app/propgrid/ValueFactories.h"

#include "app/propgrid/JOZDateTimePropertiesFactory.h"
#include "app/propgrid/JOZFontPropertiesFactory.h"
#include "app/propgrid/JOZHotKeyPropertiesFactory.h"
#include "app/propgrid/JOZRGBPropertiesFactory.h"

std::vector<std::unique_ptr<JOZPropertiesFactory>> makeValueFactories()
{
    std::vector<std::unique_ptr<JOZPropertiesFactory>> factories;
    factories.push_back(std::make_unique<JOZPropertiesFactory>());
    factories.push_back(std::make_unique<JOZRGBPropertiesFactory>());
    factories.push_back(std::make_unique<JOZFontPropertiesFactory>());
    factories.push_back(std::make_unique<JOZDateTimePropertiesFactory>());
    factories.push_back(std::make_unique<JOZHotKeyPropertiesFactory>());
    return factories;
}

JOZPropertyValue* createValueFrom(const std::vector<std::unique_ptr<JOZPropertiesFactory>>& factories,
                                  std::uint32_t identifier, int typeCode, const PropertyStorage& storage)
{
    // The first non-null answer wins, so the order of the list decides between factories that
    // accept the same code.
    for (const auto& factory : factories)
        if (JOZPropertyValue* value = factory->createValue(identifier, typeCode, storage))
            return value;
    return nullptr;
}
