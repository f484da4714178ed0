/*
 * Links two material names to an interaction name and offers that link to XML, the property grid
 * and scripts. The interaction is stored as text, while the choice works with positions in the
 * process-wide list of names, so the index methods translate between the two on each call. The
 * stored text therefore survives a replaced list, but a position does not: it holds only for the
 * list it was taken from.
 */
#include "scene/model/document/MaterialPair.h"

#include "base/core/util/StringUtils.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/DynamicEnumType.h"
#include "base/expr/bindings/PrimitiveProxyType.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/model/document/ListedInteractionNames.h"
#include "scene/model/document/MaterialInteraction.h"

#include <cstddef>
#include <vector>

namespace QXData {

namespace {

using P = MaterialPair;
using PairInteractionBinding =
    ExprParser::DynamicEnumType<P, &P::getMaterialInteractionIndex, &P::setMaterialInteractionIndex,
                                &P::getNumListedMaterialInteractions, &P::getListedMaterialInteraction>;
using DisplayNameBinding = ExprParser::ReadMethodType<P, std::string, &P::generateDisplayName>;

// The attribute is tested for null before its value is read, so elements lacking one of the names
// load without blanking the member.
void readAttribute(const AdvXMLParser::Element& element, const char* name, std::string& member)
{
    const AdvXMLParser::Attribute& attribute = element.getAttribute(name);
    if (!AdvXMLParser::XMLNode::isNull(attribute))
        member = attribute.getStringValue();
}

} // namespace

MaterialPair MaterialPair::makeDefault()
{
    MaterialPair pair;
    pair.m_name = kDefaultName;
    pair.m_materialA = kDefaultMaterial;
    pair.m_materialB = kDefaultMaterial;
    pair.m_interaction = MaterialInteraction::kDefaultName;
    return pair;
}

// Both orders are compared in full: a wood and steel pair joins (steel, wood), but not (wood,
// wood), since each side has to match a different member.
bool MaterialPair::joins(const std::string& materialA, const std::string& materialB) const
{
    return (m_materialA == materialA && m_materialB == materialB) ||
           (m_materialA == materialB && m_materialB == materialA);
}

int MaterialPair::getMaterialInteractionIndex() const
{
    const std::vector<std::string>& names = listedInteractionNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == m_interaction)
            return static_cast<int>(i);
    }
    // The first position also stands for "not found". With "Default" and "Ice" listed, "Ice" gives
    // 1 and an unlisted "Mud" gives 0, the same as "Default"; m_interaction still holds "Mud"
    // until a setter or a load changes it.
    return 0;
}

void MaterialPair::setMaterialInteractionIndex(int index)
{
    const std::vector<std::string>& names = listedInteractionNames();
    // With three names listed, 0 to 2 are taken, while -1 and 3 leave the interaction as it was;
    // with an empty list no index is taken.
    if (index >= 0 && static_cast<std::size_t>(index) < names.size())
        m_interaction = names[static_cast<std::size_t>(index)];
}

int MaterialPair::getNumListedMaterialInteractions() const
{
    return static_cast<int>(listedInteractionNames().size());
}

std::string MaterialPair::getListedMaterialInteraction(int index) const
{
    const std::vector<std::string>& names = listedInteractionNames();
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
        return std::string();
    return names[static_cast<std::size_t>(index)];
}

std::string MaterialPair::generateDisplayName() const
{
    std::vector<std::string> parts;
    tokenize(m_name, "_", parts);
    // "default_default" has two parts and becomes "Default-Default"; "a_b_c" has three and is
    // returned unchanged, underscores included.
    if (parts.size() != 2)
        return m_name;
    capitalize(parts[0]);
    capitalize(parts[1]);
    return parts[0] + "-" + parts[1];
}

void MaterialPair::loadFromXML(const AdvXMLParser::Element& element)
{
    readAttribute(element, "name", m_name);
    readAttribute(element, "materialA", m_materialA);
    readAttribute(element, "materialB", m_materialB);
    readAttribute(element, "interaction", m_interaction);
}

void MaterialPair::saveToXML(AdvXMLParser::Element& element) const
{
    element.addAttribute("name").setValue(m_name);
    element.addAttribute("materialA").setValue(m_materialA);
    element.addAttribute("materialB").setValue(m_materialB);
    element.addAttribute("interaction").setValue(m_interaction);
}

// The values point at the members themselves, so the pair must outlive them. The interaction has
// no token here; it is reached through the "pairInteraction" binding that registerProperties()
// adds.
ExprParser::ValuePtr MaterialPair::getPropertyValue(int token)
{
    static const int kNameToken = XMLNames::getToken("name");
    static const int kMaterialAToken = XMLNames::getToken("materialA");
    static const int kMaterialBToken = XMLNames::getToken("materialB");
    if (token == kNameToken)
        return ExprParser::proxyOf(ExprParser::PrimitiveROProxyType<std::string, true>::instance(), &m_name);
    if (token == kMaterialAToken)
        return ExprParser::proxyOf(ExprParser::PrimitiveProxyType<std::string>::instance(), &m_materialA);
    if (token == kMaterialBToken)
        return ExprParser::proxyOf(ExprParser::PrimitiveProxyType<std::string>::instance(), &m_materialB);
    return ExprParser::ValuePtr();
}

// These bindings belong to the class, not to one pair: they go into the secondary registry's table
// under the bare type name. "pairInteraction" combines the four index methods into one choice, and
// "generateDisplayName" can only be read.
void MaterialPair::registerProperties()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<MaterialPair>());
    addBinding(table, "pairInteraction", PairInteractionBinding::instance());
    addBinding(table, "generateDisplayName", DisplayNameBinding::instance());
}

} // namespace QXData
