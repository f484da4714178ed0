#pragma once

#include "base/expr/properties/TypedNumber.h"

#include <string>

// A number box of a display options page: the edit, the name a refusal
// gives it (its label as the page shows it, after its group's title where
// the page shows that label more than once), the kind and range of number
// it takes, and the value in use as the box shows it.
struct DisplayOptionField {
    int editId = 0;
    std::string label;
    Properties::TypedNumber::Type type = Properties::TypedNumber::Type::Real;
    Properties::TypedNumber::Range range;
    std::string kept;
};
