#pragma once

#include "app/propgrid/JOZPropertyValue.h"
#include "base/expr/properties/PropertyControl.h"

#include <cstdint>
#include <string>

namespace Properties {

struct PropertyRow;

// The value of a property editor row whose text is checked by the editor
// itself: every text set, typed or stepped, goes through the validator,
// which writes the text the row shows (a clamped and formatted number, for
// example). It owns that text; the validator and the row are not owned.
class ValidatingValue : public JOZPropertyValue {
public:
    ValidatingValue(PropertyControl::Client* validator, PropertyRow* property, std::uint32_t identifier);
    ~ValidatingValue() override;

    void setText(const std::string& text) override;

    // Hands the shown text to the validator as the row's new value: the
    // grid's answer to a change of the row.
    void commit();

    PropertyControl::Client* getValidator() const { return m_validator; }
    PropertyRow* getProperty() const { return m_property; }

private:
    PropertyControl::Client* m_validator;
    PropertyRow* m_property;
};

} // namespace Properties
