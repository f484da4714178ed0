/*
 * Makes the base library's types, bindings, evaluator and properties known by calling each part's
 * registration function in turn; it catches nothing, so an exception from one call skips the calls
 * after it.
 */
#include "base/expr/properties/BaseRegistration.h"

#include "base/expr/properties/SystemInfo.h"
#include "base/expr/properties/UnitsWithProperties.h"
#include "base/expr/script/BuiltinBindings.h"
#include "base/expr/script/ExpressionContainerType.h"
#include "base/expr/script/ExpressionTextEvaluator.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrData.h"

void registerBaseClasses()
{
    ExprParser::registerStandardTypes();
    ExprParser::registerExpressionTypes();
    ExprParser::registerBuiltinBindings();
    ExprParser::ExpressionTextEvaluator::install();
    UnitsWithProperties::registerProperties();
    QXData::ValuePtrData::registerBindings();
    SystemInfo::registerBindings();
}
