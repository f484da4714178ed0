#pragma once

#include "base/expr/values/ObjectType.h"

namespace ExprParser {

class ExpressionContainer;

// Kind 6, "Function": an Object value whose object is a script function.
// Reading it as a number, text or vector does not run it; only a call does.
class ExpressionContainerType : public ObjectType {
public:
    static ExpressionContainerType* instance();

    // The function a handle holds, or null.
    static ExpressionContainer* functionOf(const ValuePtr& h);

    // A read never runs the body: numbers, truth values and texts are
    // refused as reads of the null value are.
    float getReal(const ValuePtr& h) override;
    int getInt(const ValuePtr& h) override;
    bool getBool(const ValuePtr& h) override;
    std::string& getString(std::string& out, const ValuePtr& h) override;
    int getKind() const override;
    bool isFunction() const override;
    // The number of the function's argument slots.
    int getArgumentCount(const ValuePtr& h) override;
    // A new function copied from the one the declaration holds (if any);
    // with resolveNames its body is compiled against the scope.
    ValuePtr& makeInitialValue(ValuePtr& out, const QXData::ValuePtrData& declaration, SymbolSource* scope,
                               bool resolveNames, std::string* textToClear) override;

private:
    ExpressionContainerType() = default;
};

// Enters the Object and Function types under kinds 5 and 6 of the standard
// types. Part of registerBaseClasses, after registerStandardTypes; a second
// run throws DuplicateNameException.
void registerExpressionTypes();

} // namespace ExprParser
