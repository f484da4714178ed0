#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/values/RestrictedType.h"

namespace ExprParser {

// Kind 14, "WriteMethod", read-only view: the setter of a WriteMethodType
// that no longer runs. Assignments are ignored and calls refused.
template <typename C, typename T, auto Setter>
class ROWriteMethodType : public RestrictedType {
public:
    static ROWriteMethodType* instance()
    {
        static ROWriteMethodType* const kType = new ROWriteMethodType;
        return kType;
    }

    int getKind() const override { return 14; }
    bool isWritable() const override { return true; }
    int getArgumentCount(const ValuePtr&) override { return 0; }
    Payload castObject(SymbolSource* object) override { return BindingSupport::castTo<C>(object); }
    void assign(ValuePtr&, const ValuePtr&) override {}

protected:
    ROWriteMethodType() = default;
};

} // namespace ExprParser
