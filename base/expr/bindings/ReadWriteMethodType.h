#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/bindings/ReadMethodType.h"

#include <functional>

namespace ExprParser {

// Kind 15, "ReadWriteMethod": a property read through a getter and written
// through a setter of C taking T2. An assignment converts the value to T2
// and calls the setter; the read-only view is the getter alone, ignoring
// assignments.
template <typename C, typename T, auto Getter, typename T2, auto Setter>
class ReadWriteMethodType : public ReadMethodType<C, T, Getter, true> {
public:
    static ReadWriteMethodType* instance()
    {
        static ReadWriteMethodType* const kType = new ReadWriteMethodType;
        return kType;
    }

    int getKind() const override { return 15; }
    bool isWritable() const override { return true; }
    void makeReadOnly(ValuePtr& h) override { h.setTypeWord(ReadMethodType<C, T, Getter, false>::instance()); }
    void assign(ValuePtr& h, const ValuePtr& source) override
    {
        C* object = BindingSupport::objectOf<C>(h);
        std::invoke(Setter, object, BindingSupport::argumentOf<T2>(source));
    }

protected:
    ReadWriteMethodType() = default;
};

} // namespace ExprParser
