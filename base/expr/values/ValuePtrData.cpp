#include "base/expr/values/ValuePtrData.h"

#include "base/core/ConsoleLine.h"
#include "base/core/FrameBuffer.h"
#include "base/core/QXException.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrType.h"

#include <atomic>
#include <utility>

namespace QXData {

namespace {

std::atomic<bool> clearZeroInitialValues{false};
std::atomic<bool> quietErrors{false};

} // namespace

ValuePtrData::ValuePtrData(std::string name, const std::string& typeName, std::string initialValue)
    : m_name(std::move(name)), m_initialValue(std::move(initialValue))
{
    setType(typeName);
}

std::string ValuePtrData::getType() const
{
    return m_type ? ExprParser::getKindName(m_type->getKind()) : "";
}

void ValuePtrData::setType(const std::string& typeName)
{
    ExprParser::ValuePtrType* type = ExprParser::getStandardTypeByName(typeName);
    if (type == m_type)
        return;
    m_type = type;
    createValue(m_value, nullptr, false);
}

ExprParser::ValuePtr& ValuePtrData::createValue(ExprParser::ValuePtr& out, SymbolSource* scope, bool resolveNames)
{
    if (!m_type) {
        out = ExprParser::ValuePtr();
        return out;
    }
    try {
        ExprParser::ValuePtr value;
        m_type->makeInitialValue(value, *this, scope, resolveNames,
                                 getClearZeroInitialValues() ? &m_initialValue : nullptr);
        out = std::move(value);
    } catch (const QXException& e) {
        if (!getQuietErrors())
            printConsoleLine("Error creating Variable " + m_name + ": " + e.what());
        out = ExprParser::ValuePtr();
    }
    return out;
}

void ValuePtrData::setInitialValue(const std::string& text)
{
    if (text == m_initialValue)
        return;
    m_initialValue = text;
    if (m_type)
        createValue(m_value, nullptr, false);
}

ValuePtrData* ValuePtrData::getDefaultTypePrototype(int kind)
{
    // Made together on first use and never freed: expressions all over the
    // program point at them until the process ends.
    static ValuePtrData* const* const prototypes = [] {
        auto* table = new ValuePtrData*[ExprParser::kKindCount];
        for (int k = 0; k < ExprParser::kKindCount; ++k)
            table[k] = new ValuePtrData("defaultType", ExprParser::getKindName(k), "");
        return table;
    }();
    return kind >= 0 && kind < ExprParser::kKindCount ? prototypes[kind] : nullptr;
}

void ValuePtrData::setClearZeroInitialValues(bool on)
{
    clearZeroInitialValues = on;
}

bool ValuePtrData::getClearZeroInitialValues()
{
    return clearZeroInitialValues;
}

void ValuePtrData::setQuietErrors(bool on)
{
    quietErrors = on;
}

bool ValuePtrData::getQuietErrors()
{
    return quietErrors;
}

} // namespace QXData

#include "base/core/xml/Element.h"

namespace QXData {

ValuePtrData::ValuePtrData(const ExprParser::ValuePtr& value) : m_type(value.getType()), m_value(value)
{
    // The null value has no text form.
    if (!ExprParser::isNullValue(value))
        value.getString(m_initialValue);
}

void ValuePtrData::saveToElement(AdvXMLParser::Element& element) const
{
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "fk", m_name);
    element.addAttribute("kg").setIntValue(m_type ? m_type->getKind() : ExprParser::ValueKinds::Null);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "ja", m_initialValue);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "gu", m_comment);
    if (m_type)
        m_value.saveToElement(element);
}

void ValuePtrData::loadFromElement(const AdvXMLParser::Element& element)
{
    std::string kindName;
    if (!AdvXMLParser::XMLNode::isNull(element.getAttribute("type"))) {
        kindName = element.getAttribute("type").getValue();
        m_name = element.getAttribute("name").getValue();
        m_initialValue = element.getAttribute("initialValue").getValue();
        m_comment = element.getAttribute("comment").getValue();
    } else {
        kindName = element.getAttribute("kw").getValue();
        m_name = element.getAttribute("fk").getValue();
        m_initialValue = element.getAttribute("ja").getValue();
        m_comment = element.getAttribute("gu").getValue();
    }
    m_type = !kindName.empty() ? ExprParser::getStandardTypeByName(kindName)
                               : ExprParser::getStandardType(element.getAttribute("kg").getIntValue());
    createValue(m_value, nullptr, false);
    if (m_type)
        m_value.loadFromElement(element);
}

namespace {
FrameBuffer* variableFrameBuffer = nullptr;
}

void ValuePtrData::setVariableFrameBuffer(FrameBuffer* frameBuffer)
{
    variableFrameBuffer = frameBuffer;
}

FrameBuffer* ValuePtrData::getVariableFrameBuffer()
{
    return variableFrameBuffer;
}

void ValuePtrData::releaseSlot()
{
    if (m_slot == noSlot)
        return;
    if (variableFrameBuffer)
        variableFrameBuffer->unregisterValuePtr(m_slot);
    m_slot = noSlot;
}

} // namespace QXData
