/*
 * Makes script functions usable as values: a handle of this type holds an object container whose
 * object is an ExpressionContainer, and functionOf is the way from the handle to that function.
 * Reads as number, truth value or text throw, so a function does nothing until it is called.
 */
#include "base/expr/script/ExpressionContainerType.h"

#include "base/expr/script/ExpressionContainer.h"
#include "base/expr/values/ObjectContainer.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrData.h"

namespace ExprParser {

ExpressionContainerType* ExpressionContainerType::instance()
{
    // The instance is not deleted, so type words pointing at it stay valid during static
    // destruction.
    static ExpressionContainerType* const kType = new ExpressionContainerType;
    return kType;
}

ExpressionContainer* ExpressionContainerType::functionOf(const ValuePtr& h)
{
    ObjectContainer* container = containerOf(h);
    return container ? dynamic_cast<ExpressionContainer*>(container->getObject()) : nullptr;
}

float ExpressionContainerType::getReal(const ValuePtr&)
{
    throw RestrictedType::Exception();
}

int ExpressionContainerType::getInt(const ValuePtr&)
{
    throw RestrictedType::Exception();
}

bool ExpressionContainerType::getBool(const ValuePtr&)
{
    throw RestrictedType::Exception();
}

std::string& ExpressionContainerType::getString(std::string&, const ValuePtr&)
{
    throw RestrictedType::Exception();
}

int ExpressionContainerType::getKind() const
{
    // Must agree with the number registerExpressionTypes enters this type under.
    return 6;
}

bool ExpressionContainerType::isFunction() const
{
    return true;
}

int ExpressionContainerType::getArgumentCount(const ValuePtr& h)
{
    ExpressionContainer* function = functionOf(h);
    // A handle without a function counts as taking no arguments.
    return function ? static_cast<int>(function->getArgumentValues().size()) : 0;
}

ValuePtr& ExpressionContainerType::makeInitialValue(ValuePtr& out, const QXData::ValuePtrData& declaration,
                                                    SymbolSource* scope, bool resolveNames, std::string*)
{
    auto* function = new ExpressionContainer;
    ValuePtr value = ObjectContainer::makeHandle(this, function);
    if (ExpressionContainer* current = functionOf(declaration.getValue()))
        function->copyFrom(current);
    if (resolveNames)
        function->compile(scope);
    // Assigned last, so a parse error in compile leaves out unchanged.
    out = std::move(value);
    return out;
}

void registerExpressionTypes()
{
    registerStandardType(5, ObjectType::instance());
    registerStandardType(6, ExpressionContainerType::instance());
}

} // namespace ExprParser
