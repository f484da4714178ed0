#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/bindings/ReadWriteMethodType.h"

#include <functional>
#include <string>

namespace ExprParser {

// Kind 21, "DynamicEnum": a choice among names that the object supplies.
// Scripts read and write the index; the choice names come from the object
// at the time of asking.
template <typename C, auto GetIndex, auto SetIndex, auto GetCount, auto GetName>
class DynamicEnumType : public ReadWriteMethodType<C, int, GetIndex, int, SetIndex> {
public:
    static DynamicEnumType* instance()
    {
        static DynamicEnumType* const kType = new DynamicEnumType;
        return kType;
    }

    int getKind() const override { return 21; }
    int getChoiceCount(const ValuePtr& h) override
    {
        return std::invoke(GetCount, BindingSupport::objectOf<C>(h));
    }
    std::string& getChoiceName(std::string& out, const ValuePtr& h, int index) override
    {
        out = std::string(std::invoke(GetName, BindingSupport::objectOf<C>(h), index));
        return out;
    }

protected:
    DynamicEnumType() = default;
};

} // namespace ExprParser
