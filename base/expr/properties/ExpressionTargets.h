#pragma once

#include "base/expr/values/ValuePtr.h"

#include <string>

namespace Properties {

// The expression entries of the live scene, as the property grid asks about
// them: the scene answers with its entry that drives a property path. The
// scene implements this; the grid driver only asks.
class ExpressionTargets {
public:
    virtual ~ExpressionTargets() = default;
    // A read-write handle on the expression text of the entry whose target
    // is the path ("<object>.$data.<element>.<property>"), or the null value
    // when no entry drives it.
    virtual ExprParser::ValuePtr findExpressionText(const std::string& targetPath) = 0;
};

} // namespace Properties
