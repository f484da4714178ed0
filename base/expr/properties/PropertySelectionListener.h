#pragma once

#include "base/core/containers/UnsortedSet.h"

class PropertySource;

// Told the property sources that the property view shows whenever they are
// set, in selection order.
class PropertySelectionListener {
public:
    virtual ~PropertySelectionListener() = default;
    virtual void propertySelectionChanged(const UnsortedSet<PropertySource*>* selection) = 0;
};
