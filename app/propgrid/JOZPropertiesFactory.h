#pragma once

#include "app/propgrid/PropertyStorage.h"

#include <cstdint>

class JOZPropertyValue;

// Makes the value of a row from its type code; the grid asks its factories
// in turn until one makes it. This one makes the basic kinds (every code up
// to 11, negative ones included). A value made without a variable owns a
// fresh one of its kind; with one, it edits the caller's in place.
class JOZPropertiesFactory {
public:
    virtual ~JOZPropertiesFactory() = default;
    // A new value with no reference yet, or null when the code is not this
    // factory's.
    virtual JOZPropertyValue* createValue(std::uint32_t identifier, int typeCode, PropertyStorage storage);

protected:
    // Binds a value just made: owned when no variable is given.
    static JOZPropertyValue* bound(JOZPropertyValue* value, const PropertyStorage& storage);
};
