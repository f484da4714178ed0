#pragma once

#include "base/core/containers/BlockPool.h"
#include "base/expr/values/ValuePtrType.h"

#include <string>

namespace ExprParser {

// Kind 3, "String": the payload points to a text in a pooled block, deep
// copied with the handle. A null payload reads as the empty text.
class StringType : public ValuePtrType {
public:
    static StringType* instance();

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override;
    // The text read as atof does (0 for a text that is no number).
    float getReal(const ValuePtr& h) override;
    int getInt(const ValuePtr& h) override;
    // True exactly for "true" and "TRUE".
    bool getBool(const ValuePtr& h) override;
    std::string& getString(std::string& out, const ValuePtr& h) override;
    void setString(ValuePtr& h, const std::string& text) override;
    int getKind() const override;
    const ValuePtr& getDefaultValue(const QXData::ValuePtrData* declaration) override;
    // The declaration's initial-value text as it stands, not compiled.
    ValuePtr& makeInitialValue(ValuePtr& out, const QXData::ValuePtrData& declaration, SymbolSource* scope,
                               bool resolveNames, std::string* textToClear) override;
    // The text between double quotes, not escaped.
    std::string& getExpressionText(std::string& out, const ValuePtr& h) override;
    Payload clonePayload(const ValuePtr& source) override;
    void allocatePayload(ValuePtr& h) override;
    void releasePayload(ValuePtr& h) override;
    void assign(ValuePtr& h, const ValuePtr& source) override;
    bool equals(const ValuePtr& a, const ValuePtr& b) override;
    // Concatenation.
    void addAssign(ValuePtr& a, const ValuePtr& b) override;
    void assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance) override;

    // A pooled block holding a copy of text, as a payload word.
    Payload newText(const std::string& text);

private:
    StringType();
    static const std::string& textOf(const ValuePtr& h);
    std::string& ownText(ValuePtr& h);

    BlockPool m_pool;
};

} // namespace ExprParser
