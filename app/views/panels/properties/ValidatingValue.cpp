/*
 * Routes a row's text through its validator in both directions: setText has it formatted into the
 * value's own storage, and commit hands the stored text back as the row's new value.
 */
#include "app/views/panels/properties/ValidatingValue.h"

#include "base/expr/properties/PropertyRow.h"
#include "base/expr/values/ValuePtr.h"

#include <variant>

namespace Properties {

ValidatingValue::ValidatingValue(PropertyControl::Client* validator, PropertyRow* property, std::uint32_t identifier)
    : JOZPropertyValue(identifier, kStringType), m_validator(validator), m_property(property)
{
    setStorage(PropertyStorage(), true);
}

ValidatingValue::~ValidatingValue() = default;

void ValidatingValue::setText(const std::string& text)
{
    if (!m_validator || !m_property) {
        // Nothing to check against: the text stands as given.
        JOZPropertyValue::setText(text);
        return;
    }
    // The validator writes straight through this pointer; std::get throws if the storage holds
    // another alternative.
    std::string* shown = std::get<std::string*>(storage());
    const ExprParser::ValuePtr typed(text.c_str());
    m_validator->formatValue(*m_property, typed, *shown);
}

void ValidatingValue::commit()
{
    if (!m_validator || !m_property)
        return;
    // A local copy, so the characters stay valid for the whole call.
    const std::string text = getText();
    m_validator->propertyChanged(*m_property, ExprParser::ValuePtr(text.c_str()));
}

} // namespace Properties
