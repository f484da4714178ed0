#pragma once

#include "app/propgrid/JOZPropertiesFactory.h"

#include <memory>
#include <vector>

// The grid's value factories in the order it asks them: the basic kinds,
// colour, font, date-time, hot key.
std::vector<std::unique_ptr<JOZPropertiesFactory>> makeValueFactories();
// The value of the first factory that makes one for the code; null when
// none does.
JOZPropertyValue* createValueFrom(const std::vector<std::unique_ptr<JOZPropertiesFactory>>& factories,
                                  std::uint32_t identifier, int typeCode, const PropertyStorage& storage);
