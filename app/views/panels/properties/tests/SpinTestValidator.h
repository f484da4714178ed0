/*
 * Plays the property editor for the spin tests and builds the schemas they need. A test takes a
 * definition from spinTestDefinition, puts it into a PropertyRow and gives row and validator to a
 * ValidatingValue. Texts set on that value then pass through formatValue, and a commit ends up in
 * propertyChanged, which submits a command when the text differs. The row needs its definition
 * before a text is formatted, since the schema kind decides the format.
 */
#pragma once

#include "base/core/commands/Command.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/NodeContainer.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/PropertyControl.h"
#include "base/expr/properties/PropertyRow.h"
#include "base/expr/values/ValuePtr.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A property that is only a text, changed through undoable commands.
class SpinTestTextCommand : public Command {
public:
    // The target text is held by reference and has to exist for as long as the command may be
    // executed or undone; the two texts are the command's own copies.
    SpinTestTextCommand(std::string& property, std::string before, std::string after)
        : Command(kUndoable), m_property(property), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void execute() override { m_property = m_after; }
    void undo() override { m_property = m_before; }
    std::string getDescription() const override { return "Change " + m_before + " To " + m_after; }

private:
    std::string& m_property;
    std::string m_before;
    std::string m_after;
};

// The property editor's side, as far as numeric rows use it: it clamps
// and formats numbers by the row's schema kind, and records each accepted
// change as a command from the row's current value.
class SpinTestValidator : public Properties::PropertyControl::Client {
public:
    static std::string textOf(const ExprParser::ValuePtr& value)
    {
        std::string text;
        value.getString(text);
        return text;
    }

    void formatValue(Properties::PropertyRow& row, const ExprParser::ValuePtr& value, std::string& out) override
    {
        const std::string text = textOf(value);
        formatted.push_back(text);
        const MetaXMLElement::Restriction& facets = row.definition->getRestriction();
        switch (row.definition->getKind()) {
        case MetaXMLElement::INTEGER_KIND:
            // The limits of the restriction are not applied to integers, so 11 passes even where
            // the maximum is 10.
            out = std::to_string(AdvXMLParser::parseInt(text));
            return;
        case MetaXMLElement::NON_NEGATIVE_INTEGER_KIND:
            // Stepping 0 down gives -1, which is shown as 0 again.
            out = std::to_string(std::max(0, AdvXMLParser::parseInt(text)));
            return;
        default: {
            double real = AdvXMLParser::parseDouble(text);
            // Both sides are narrowed to float, so a difference too small for a float does not
            // count as leaving the range.
            if (facets.hasMinInclusive && static_cast<float>(real) < static_cast<float>(facets.minInclusive))
                real = facets.minInclusive;
            if (facets.hasMaxInclusive && static_cast<float>(real) > static_cast<float>(facets.maxInclusive))
                real = facets.maxInclusive;
            // With three fraction digits -1 is written as "-1.000". Without that facet the number
            // goes through float, which turns 0.100000000000000006 back into 0.1.
            out = facets.hasFractionDigits ? formatFloat(real, facets.fractionDigits)
                                           : floatToString(static_cast<float>(real));
            return;
        }
        }
    }

    // Compares texts, not numbers, so "2" and "2.0" count as different. A report without a
    // difference is still logged in changesFrom, but leaves the row, the counter and the history
    // alone.
    void propertyChanged(Properties::PropertyRow& row, const ExprParser::ValuePtr& value) override
    {
        const std::string before = textOf(row.value);
        const std::string after = textOf(value);
        changesFrom.push_back(before);
        if (before == after)
            return;
        // The row takes the new value itself, so that the next report is compared with it. The
        // command covers property alone, and undoing it does not bring the row's old value back.
        row.value = ExprParser::ValuePtr(after.c_str());
        ++changes;
        CommandHistory::getInstance()->submit(std::make_unique<SpinTestTextCommand>(property, before, after));
    }

    void setEnabled(Properties::PropertyRow&, bool) override {}
    void addElement(Properties::PropertyRow&, Properties::PropertyRow*) override {}
    void removeElement(Properties::PropertyRow&, Properties::PropertyRow&) override {}
    void pressButton(Properties::PropertyRow&) override {}
    bool isReadOnly() override { return false; }
    PropertySource* getPropertySource(Properties::PropertyRow&) override { return nullptr; }

    std::string property;
    // The texts handed in for checking, and the row's value at each
    // change reported, in order.
    std::vector<std::string> formatted;
    std::vector<std::string> changesFrom;
    int changes = 0;
};

// A schema of one element "Row" whose attribute "n" has the given simple
// type restriction (an xs:restriction element), or else the named type.
inline std::string spinTestSchemaText(const std::string& restriction)
{
    // A restriction element is wrapped in an inline simple type, while a name goes into the type
    // attribute. The text is inserted as it is, so it must already be valid XML.
    const std::string attribute =
        restriction.starts_with("<")
            ? "<xs:attribute name=\"n\"><xs:simpleType>" + restriction + "</xs:simpleType></xs:attribute>"
            : "<xs:attribute name=\"n\" type=\"" + restriction + "\"/>";
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:qx=\"urn:kestrova:schema\">"
           "<xs:element name=\"Row\"><xs:complexType>" +
           attribute + "</xs:complexType></xs:element></xs:schema>";
}

inline MetaXMLElement* spinTestDefinition(XMLSchema& schema, const std::string& restriction)
{
    // The caller supplies the schema and keeps it alive while the definition is in use. The result
    // is not checked here; the table test does that itself with an ASSERT.
    schema.loadFromString(spinTestSchemaText(restriction));
    return schema.getElementDefinition("Row").findAttributeDefinition("n");
}
