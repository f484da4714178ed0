/*
 * Turns one declaration of an XML schema into a definition that other code can query. Loading
 * reads the name, the type, the restriction and the flags, and asks the owning schema to create or
 * look up the definitions of children and attributes. A type name that is not built in is only
 * queued at that point; resolveType later copies in what the named type supplies, except for
 * annotations whose bit the declaration has set in m_annotationMask. The enumeration defaults
 * depend on the copied restrictions, so they are filled after the types are resolved. The lookups
 * then search the finished entry lists in order.
 */
#include "base/core/xml/MetaXMLElement.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/XMLSchema.h"
#include "base/core/xml/XMLNames.h"

#include <map>

using AdvXMLParser::Attribute;
using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace {

// Kinds of the type names that are not schema types.
const std::map<std::string, int, std::less<>>& builtInKinds()
{
    // Built on the first call and shared by later ones. readType compares an iterator from one
    // call with the end from another, which works only because both refer to this same map.
    static const std::map<std::string, int, std::less<>> kKinds = {
        {"xs:string", MetaXMLElement::STRING_KIND},
        {"multiLine", MetaXMLElement::MULTI_LINE_KIND},
        {"symbolRef", MetaXMLElement::SYMBOL_REF_KIND},
        {"readOnlyString", MetaXMLElement::READ_ONLY_STRING_KIND},
        {"nextItemName", MetaXMLElement::NEXT_ITEM_NAME_KIND},
        {"xs:integer", MetaXMLElement::INTEGER_KIND},
        {"xs:nonNegativeInteger", MetaXMLElement::NON_NEGATIVE_INTEGER_KIND},
        {"dynamicEnum", MetaXMLElement::DYNAMIC_ENUM_KIND},
        {"xs:double", MetaXMLElement::DOUBLE_KIND},
        {"file", MetaXMLElement::FILE_KIND},
        {"readOnlyFile", MetaXMLElement::READ_ONLY_FILE_KIND},
        {"path", MetaXMLElement::PATH_KIND},
        {"xs:boolean", MetaXMLElement::BOOLEAN_KIND},
        {"fileProjectImport", MetaXMLElement::COMBO_KIND},
        {"hotlink", MetaXMLElement::HOTLINK_KIND},
        {"key", MetaXMLElement::KEY_KIND},
        {"keyRef", MetaXMLElement::KEY_REF_KIND},
        {"createableSymbol", MetaXMLElement::CREATEABLE_SYMBOL_KIND},
        {"simpleTypeRef", MetaXMLElement::SIMPLE_TYPE_REF_KIND},
        {"dynamicNameRef", MetaXMLElement::DYNAMIC_NAME_REF_KIND},
    };
    return kKinds;
}

// Any base not tested here, including xs:string and a missing base, gives RESTRICTED_STRING_KIND.
// A plain type of xs:string is found in builtInKinds instead and gives STRING_KIND.
int restrictionKind(const std::string& base)
{
    if (base == "combo")
        return MetaXMLElement::COMBO_KIND;
    if (base == "xs:decimal")
        return MetaXMLElement::DECIMAL_KIND;
    if (base == "xs:double")
        return MetaXMLElement::DOUBLE_KIND;
    // A restricted non-negative integer is edited as a plain integer; its
    // limits come from the restriction.
    if (base == "xs:nonNegativeInteger" || base == "xs:integer")
        return MetaXMLElement::INTEGER_KIND;
    if (base == "xs:boolean")
        return MetaXMLElement::BOOLEAN_KIND;
    return MetaXMLElement::RESTRICTED_STRING_KIND;
}

// The comparison is exact, so a missing attribute and an unknown spelling such as "local" both
// mean GLOBAL_SCOPE.
int keyScopeTypeOf(const std::string& text)
{
    if (text == "Local")
        return MetaXMLElement::LOCAL_SCOPE;
    if (text == "External")
        return MetaXMLElement::EXTERNAL_SCOPE;
    if (text == "ImportedLocal")
        return MetaXMLElement::IMPORTED_LOCAL_SCOPE;
    return MetaXMLElement::GLOBAL_SCOPE;
}

// The readers chain getElement and getAttribute without testing each step, and use this test on
// the final node to tell a missing one from an empty one.
bool isPresent(const XMLNode& node)
{
    return !XMLNode::isNull(node);
}

// The declaration's default text: the default attribute, else qx:default.
std::string declaredDefault(const Element& declaration)
{
    // Presence decides, not content: a default attribute that is present but empty still hides
    // qx:default.
    const Attribute& attribute = declaration.getAttribute("default");
    if (isPresent(attribute))
        return attribute.getValue();
    return declaration.getAttribute("qx:default").getValue();
}

} // namespace

// The definition holds no schema data until loadFromElement has run, and its name token stays
// undefined until then.
MetaXMLElement::MetaXMLElement(XMLSchema* schema, MetaXMLElement* parent)
    : m_schema(schema)
    , m_parent(parent)
    , m_nameToken(XMLNames::kUndefinedToken)
{
}

// The schema, the parent and the definitions in the entries are held by plain pointers, so nothing
// they point to is deleted here.
MetaXMLElement::~MetaXMLElement() = default;

// Only NotFoundException is translated, so that the error carries the declaration at fault; other
// exceptions pass through unchanged. The members may be partly filled when an exception leaves
// this method.
void MetaXMLElement::loadFromElement(Element& declaration)
{
    try {
        loadDeclaration(declaration);
    } catch (const NotFoundException& missing) {
        // A reference to an element that is not (yet) declared.
        throw InvalidXMLException(declaration, InvalidXMLException::UNDEFINED_ELEMENT, missing.getName());
    }
}

// The tag decides what is read. An attribute has just a type, a simple type must have a
// restriction, and elements and complex types may have child groups and attributes as well. Any
// other tag is refused.
void MetaXMLElement::loadDeclaration(Element& declaration)
{
    m_name = declaration.getAttribute("name").getValue();
    m_keyScope = declaration.getAttribute("qx:keyScope").getValue();
    m_nameToken = XMLNames::getToken(m_name);

    const std::string& tag = declaration.getName();
    if (tag == "xs:attribute") {
        // Set before readType, which consults it to reject an attribute with neither a type nor a
        // restriction.
        m_isAttribute = true;
        readType(declaration);
        return;
    }
    if (tag == "xs:simpleType") {
        // With no type attribute and no nested xs:simpleType, this call leaves STRUCTURE_KIND and
        // is useful for the annotations. The kind from the restriction then replaces it, so the
        // order of the two steps matters. The key scope flag stays right, since restrictionKind
        // returns no key kind.
        readType(declaration);
        const Element& restriction = declaration.getElement("xs:restriction");
        if (!isPresent(restriction))
            throw QXException("Syntax error - xs:simpleType must have a restriction");
        m_kind = readRestriction(restriction);
        return;
    }
    // An xs:element may have no xs:complexType, for example when it only names a type. The group
    // and attribute readers still run then, on the null node.
    const Element* contentModel = nullptr;
    if (tag == "xs:element")
        contentModel = &declaration.getElement("xs:complexType");
    else if (tag == "xs:complexType")
        contentModel = &declaration;
    else
        throw InvalidXMLException(declaration, InvalidXMLException::UNEXPECTED_ELEMENT, "");
    // Entries are appended in this order of groups, whatever their order in the schema text.
    for (const char* group : {"xs:sequence", "xs:all", "xs:choice"})
        readGroup(contentModel->getElement(group));
    readAttributes(*contentModel);
    // Type and annotations come from the declaration itself, not from the xs:complexType nested in
    // an xs:element.
    readType(declaration);
}

// Appends one entry for each xs:element directly inside the group. Other nodes, nested groups
// included, are skipped. The chain of preceding definitions starts afresh with each call, so it
// does not run from one group into the next.
void MetaXMLElement::readGroup(const Element& group)
{
    MetaXMLElement* preceding = nullptr;
    for (const auto& node : group.getChildren()) {
        if (!node->isKindOf(XMLNode::ELEMENT_NODE) || node->getName() != "xs:element")
            continue;
        auto& child = static_cast<Element&>(*node);
        // One definition can be referenced from several places, so occurrence limits and defaults
        // are kept in the entry, per use, and not in the definition.
        ChildEntry entry;
        // A name declares the child in place, with this definition as its parent. Without one, ref
        // must name a definition the schema can already supply; if the lookup throws
        // NotFoundException, loadFromElement reports it as an undefined element.
        const std::string name = child.getAttribute("name").getValue();
        if (name.empty())
            entry.definition = &m_schema->getElementDefinition(child.getAttribute("ref").getValue());
        else
            entry.definition = &m_schema->createDefinition(child, this);
        entry.precedingDefinition = preceding;
        // getIntValue returns 0 for a missing node, so the presence test is what gives the schema
        // default of 1. Text that is no whole number makes it throw.
        const Attribute& minOccurs = child.getAttribute("minOccurs");
        entry.minOccurs = isPresent(minOccurs) ? minOccurs.getIntValue() : 1;
        // The word "unbounded" has to be tested first, because getIntValue would refuse it as a
        // number. It becomes kUnbounded, the largest int, so callers can compare counts against it
        // without a special case.
        const Attribute& maxOccurs = child.getAttribute("maxOccurs");
        if (maxOccurs.getValue() == "unbounded")
            entry.maxOccurs = kUnbounded;
        else
            entry.maxOccurs = isPresent(maxOccurs) ? maxOccurs.getIntValue() : 1;
        entry.defaultValue = declaredDefault(child);
        m_childEntries.push_back(std::move(entry));
        preceding = m_childEntries.back().definition;
    }
}

// Looks only at direct children of the content model. Unlike child elements, each xs:attribute
// gets a new definition with this one as its parent.
void MetaXMLElement::readAttributes(const Element& contentModel)
{
    for (const auto& node : contentModel.getChildren()) {
        if (!node->isKindOf(XMLNode::ELEMENT_NODE) || node->getName() != "xs:attribute")
            continue;
        auto& child = static_cast<Element&>(*node);
        AttributeEntry entry;
        entry.definition = &m_schema->createDefinition(child, this);
        // Any other value of use, or none, makes the attribute optional.
        entry.required = child.getAttribute("use").getValue() == "required";
        entry.defaultValue = declaredDefault(child);
        m_attributeEntries.push_back(std::move(entry));
    }
}

// Settles m_kind in one of three ways: from an inline restriction or as a structure when no type
// is named, from the table of built-in names, or later in resolveType. In the last case m_kind
// remains NO_KIND until the schema resolves the queued definition.
void MetaXMLElement::readType(const Element& declaration)
{
    m_typeName = declaration.getAttribute("type").getValue();
    if (m_typeName.empty()) {
        const Element& restriction = declaration.getElement("xs:simpleType").getElement("xs:restriction");
        if (isPresent(restriction)) {
            m_kind = readRestriction(restriction);
        } else if (m_isAttribute) {
            throw QXException("XML Schema Syntax Error: attributes must have a type or a restriction");
        } else {
            // These two flags are read only in this branch. A declaration that names a schema type
            // therefore never sets their bits, and takes both values from the type in resolveType.
            m_kind = STRUCTURE_KIND;
            readFlag(declaration, "qx:dynamicChildren", DYNAMIC_CHILDREN_BIT, m_dynamicChildren);
            readFlag(declaration, "qx:removable", REMOVABLE_BIT, m_removable);
        }
    } else if (auto builtIn = builtInKinds().find(m_typeName); builtIn != builtInKinds().end()) {
        m_kind = builtIn->second;
        if (m_kind == BOOLEAN_KIND) {
            // The order counts: fillEnumerationDefaults takes the first value, so a boolean entry
            // without a default starts as "true". A restriction based on xs:boolean does not pass
            // through here and has only the values it lists.
            m_restriction.enumeration.emplace_back("true", "");
            m_restriction.enumeration.emplace_back("false", "");
        } else if (m_kind == KEY_KIND || m_kind == KEY_REF_KIND) {
            readKeyInfo(declaration);
        } else if (m_kind == COMBO_KIND) {
            // In the table only fileProjectImport has this kind. Without a qx:fileType its
            // enumeration stays empty.
            const std::string fileType = declaration.getAttribute("qx:fileType").getValue();
            if (!fileType.empty()) {
                XMLSchema::fillFileTypeEnumeration(m_restriction, fileType);
                m_schema->registerFileTypeEnumeration(fileType, m_restriction);
            }
        }
    } else {
        // A schema type, possibly declared further down: resolved at the end.
        m_schema->addPendingDefinition(*this);
    }
    // Must follow the choice of m_kind, which it reads. For a queued type the kind is still open,
    // so resolveType derives the flag again.
    deriveKeyScope();
    readAnnotations(declaration);
}

// Within this class only this method and resolveType set the reference type and the scope type, so
// other kinds keep an empty reference type and GLOBAL_SCOPE.
void MetaXMLElement::readKeyInfo(const Element& declaration)
{
    m_keyRefType = declaration.getAttribute("qx:keyRefType").getValue();
    m_keyScope = declaration.getAttribute("qx:keyScope").getValue();
    m_keyScopeType = keyScopeTypeOf(declaration.getAttribute("qx:keyScopeType").getValue());
}

// A key or key reference may carry a key scope without being one itself; any other kind with a
// non-empty m_keyScope is a scope. Call this again after changing either field.
void MetaXMLElement::deriveKeyScope()
{
    m_isKeyScope = !m_keyScope.empty() && m_kind != KEY_KIND && m_kind != KEY_REF_KIND;
}

// A missing attribute leaves both the flag and the mask alone, so the member's default holds until
// a type supplies a value. An attribute that is present sets the bit even when it says false: with
// qx:visible="false" the definition stays hidden although its type is visible.
bool MetaXMLElement::readFlag(const Element& declaration, const char* name, unsigned bit, bool& flag)
{
    const Attribute& attribute = declaration.getAttribute(name);
    if (!isPresent(attribute))
        return false;
    // Only the exact text "true" counts as true; "1" and "True" read as false.
    flag = attribute.getBoolValue();
    m_annotationMask |= bit;
    return true;
}

// Each annotation found sets its bit along with its value, and resolveType relies on the two
// staying in step. A new annotation needs a bit, a read here and an inherit line there.
void MetaXMLElement::readAnnotations(const Element& declaration)
{
    const Attribute& displayName = declaration.getAttribute("qx:displayName");
    // An empty display name still sets the bit. The type's display name is then not taken over,
    // and getDisplayName falls back to the name.
    if (isPresent(displayName)) {
        m_displayName = displayName.getValue();
        m_annotationMask |= DISPLAY_NAME_BIT;
    }
    const Attribute& changeLevel = declaration.getAttribute("qx:changeLevel");
    if (isPresent(changeLevel)) {
        // Any value other than "Structure" means 0, but the bit is set all the same, so an
        // explicit lower level is not raised to 1 by the type.
        m_changeLevel = changeLevel.getValue() == "Structure" ? 1 : 0;
        m_annotationMask |= CHANGE_LEVEL_BIT;
    }
    readFlag(declaration, "qx:visible", VISIBLE_BIT, m_visible);
    readFlag(declaration, "qx:forceName", FORCE_NAME_BIT, m_forceName);
    readFlag(declaration, "qx:useNameFunction", USE_NAME_FUNCTION_BIT, m_useNameFunction);
    readFlag(declaration, "qx:hasCustomColor", HAS_CUSTOM_COLOR_BIT, m_hasCustomColor);
    readFlag(declaration, "qx:canBeDisabled", CAN_BE_DISABLED_BIT, m_canBeDisabled);
    readFlag(declaration, "qx:forceReadWrite", FORCE_READ_WRITE_BIT, m_forceReadWrite);
    readFlag(declaration, "qx:hasSetSelectionButton", HAS_SET_SELECTION_BUTTON_BIT, m_hasSetSelectionButton);
    readFlag(declaration, "qx:hasClearSelectionButton", HAS_CLEAR_SELECTION_BUTTON_BIT, m_hasClearSelectionButton);
    const Element& documentation = declaration.getElement("xs:annotation").getElement("xs:documentation");
    if (isPresent(documentation)) {
        m_documentation = documentation.getValue();
        m_annotationMask |= DOCUMENTATION_BIT;
    }
    const Attribute& data = declaration.getAttribute("qx:data");
    if (isPresent(data)) {
        m_data = data.getValue();
        m_annotationMask |= DATA_BIT;
    }
    readFlag(declaration, "qx:isMirrorable", IS_MIRRORABLE_BIT, m_isMirrorable);
}

// Fills m_restriction but only returns the kind, leaving the caller to store it. Limits come with
// a has flag because 0 is a valid limit: an xs:minInclusive of 0 sets hasMinInclusive, while no
// facet leaves the same 0.0 with the flag false.
int MetaXMLElement::readRestriction(const Element& restriction)
{
    const int kind = restrictionKind(restriction.getAttribute("base").getValue());
    const Attribute& increment = restriction.getAttribute("qx:increment");
    if (isPresent(increment)) {
        // The increment type counts only together with an increment. Without qx:increment the kind
        // remains NO_INCREMENT and the step 1.0.
        const std::string incrementType = restriction.getAttribute("qx:incrementType").getValue();
        if (incrementType == "Fraction")
            m_restriction.incrementKind = FRACTION_INCREMENT;
        else if (incrementType == "DegreeAngle")
            m_restriction.incrementKind = DEGREE_ANGLE_INCREMENT;
        else
            m_restriction.incrementKind = PLAIN_INCREMENT;
        m_restriction.increment = increment.getDoubleValue();
    }
    for (const auto& node : restriction.getChildren()) {
        if (!node->isKindOf(XMLNode::ELEMENT_NODE))
            continue;
        const auto& facet = static_cast<const Element&>(*node);
        const Attribute& value = facet.getAttribute("value");
        const std::string& tag = facet.getName();
        // Facets not tested in this chain, such as xs:pattern, are passed over. Enumeration values
        // keep their schema order, which decides the default and the indexes findChoice returns.
        if (tag == "xs:enumeration") {
            m_restriction.enumeration.emplace_back(value.getValue(), facet.getAttribute("qx:displayName").getValue());
        } else if (tag == "xs:totalDigits") {
            m_restriction.totalDigits = value.getIntValue();
            m_restriction.hasTotalDigits = true;
        } else if (tag == "xs:fractionDigits") {
            m_restriction.fractionDigits = value.getIntValue();
            m_restriction.hasFractionDigits = true;
        } else if (tag == "xs:minInclusive") {
            m_restriction.minInclusive = value.getDoubleValue();
            m_restriction.hasMinInclusive = true;
        } else if (tag == "xs:minExclusive") {
            m_restriction.minExclusive = value.getDoubleValue();
            m_restriction.hasMinExclusive = true;
        } else if (tag == "xs:maxInclusive") {
            m_restriction.maxInclusive = value.getDoubleValue();
            m_restriction.hasMaxInclusive = true;
        }
    }
    return kind;
}

// Copies the fields of the named type as they stand now, so a type that itself waits for
// resolution has to be resolved first. Calling this without a type name is an error.
void MetaXMLElement::resolveType()
{
    if (m_typeName.empty())
        throw QXException("Invalid type in the schema");
    MetaXMLElement& type = m_schema->getTypeDefinition(m_typeName);
    m_resolvedType = &type;
    // A name can lead back to this same definition; there is then nothing to copy.
    if (&type != this) {
        m_kind = type.m_kind;
        // The key fields have no annotation bit. The type's values replace the declaration's own,
        // even when they are empty.
        m_keyRefType = type.m_keyRefType;
        m_keyScope = type.m_keyScope;
        m_keyScopeType = type.m_keyScopeType;
        // The lists are replaced, not merged, so entries read from the declaration itself are
        // dropped. The copied entries point to the same child definitions as the type's, and
        // children declared inside the type keep the type as their parent.
        m_attributeEntries = type.m_attributeEntries;
        m_childEntries = type.m_childEntries;
        m_restriction = type.m_restriction;
        // The mask is read but not extended, so it goes on telling which annotations the
        // declaration carries itself. With a mask of 0x41 the display name and visibility stay,
        // and the remaining annotations come from the type.
        const unsigned own = m_annotationMask;
        auto inherit = [own](unsigned bit, auto& field, const auto& typeField) {
            if (!(own & bit))
                field = typeField;
        };
        inherit(DISPLAY_NAME_BIT, m_displayName, type.m_displayName);
        inherit(CHANGE_LEVEL_BIT, m_changeLevel, type.m_changeLevel);
        inherit(DOCUMENTATION_BIT, m_documentation, type.m_documentation);
        inherit(DATA_BIT, m_data, type.m_data);
        inherit(VISIBLE_BIT, m_visible, type.m_visible);
        inherit(DYNAMIC_CHILDREN_BIT, m_dynamicChildren, type.m_dynamicChildren);
        inherit(REMOVABLE_BIT, m_removable, type.m_removable);
        inherit(FORCE_NAME_BIT, m_forceName, type.m_forceName);
        inherit(USE_NAME_FUNCTION_BIT, m_useNameFunction, type.m_useNameFunction);
        inherit(HAS_CUSTOM_COLOR_BIT, m_hasCustomColor, type.m_hasCustomColor);
        inherit(CAN_BE_DISABLED_BIT, m_canBeDisabled, type.m_canBeDisabled);
        inherit(FORCE_READ_WRITE_BIT, m_forceReadWrite, type.m_forceReadWrite);
        inherit(HAS_SET_SELECTION_BUTTON_BIT, m_hasSetSelectionButton, type.m_hasSetSelectionButton);
        inherit(HAS_CLEAR_SELECTION_BUTTON_BIT, m_hasClearSelectionButton, type.m_hasClearSelectionButton);
        inherit(IS_MIRRORABLE_BIT, m_isMirrorable, type.m_isMirrorable);
    }
    // Both the kind and the key scope may just have changed.
    deriveKeyScope();
}

// Each definition fills its own entries, because resolveType copied them with their default texts.
// The definitions of the children must have their enumerations by now, or the defaults stay empty.
// Running it again changes no default that is already filled.
void MetaXMLElement::fillEnumerationDefaults()
{
    auto fill = [](std::string& value, const MetaXMLElement* definition) {
        // Takes the stored value, not the label. A default declared as empty text cannot be told
        // from a missing one and is filled too.
        if (value.empty() && definition && !definition->m_restriction.enumeration.empty())
            value = definition->m_restriction.enumeration.front().first;
    };
    for (ChildEntry& entry : m_childEntries)
        fill(entry.defaultValue, entry.definition);
    for (AttributeEntry& entry : m_attributeEntries)
        fill(entry.defaultValue, entry.definition);
}

// Compares the name of the definition, so an entry made from a ref is found under the referenced
// name. With duplicate names the first entry wins.
MetaXMLElement* MetaXMLElement::findChildDefinition(const std::string& name) const
{
    for (const ChildEntry& entry : m_childEntries)
        if (entry.definition->m_name == name)
            return entry.definition;
    return nullptr;
}

// For callers that need the limits or default of this use and treat a missing child as an error.
// The reference points into the entry list and ends when resolveType replaces that list.
const MetaXMLElement::ChildEntry& MetaXMLElement::getChildEntry(const std::string& name) const
{
    for (const ChildEntry& entry : m_childEntries)
        if (entry.definition->m_name == name)
            return entry;
    throw NotFoundException("ChildElement", name);
}

MetaXMLElement* MetaXMLElement::findAttributeDefinition(const std::string& name) const
{
    for (const AttributeEntry& entry : m_attributeEntries)
        if (entry.definition->m_name == name)
            return entry.definition;
    return nullptr;
}

// An attribute whose type is still queued has NO_KIND, so a key declared through a schema type is
// found only after that attribute has been resolved.
const MetaXMLElement::AttributeEntry* MetaXMLElement::getKeyAttribute() const
{
    for (const AttributeEntry& entry : m_attributeEntries)
        if (entry.definition->m_kind == KEY_KIND)
            return &entry;
    return nullptr;
}

// Value and label are tested together, entry by entry, so an earlier label beats a later value:
// with the entries ("1", "2") and ("2", "") the text "2" gives 0. Empty labels are left out, or an
// empty text would match the first entry without a label.
int MetaXMLElement::findChoice(const std::string& text) const
{
    const auto& entries = m_restriction.enumeration;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].first == text || (!entries[i].second.empty() && entries[i].second == text))
            return static_cast<int>(i);
    return -1;
}

// An index past the end throws std::out_of_range. That includes the -1 of findChoice, which turns
// into a huge std::size_t.
const std::string& MetaXMLElement::getChoiceText(std::size_t index) const
{
    const auto& entry = m_restriction.enumeration.at(index);
    return entry.second.empty() ? entry.first : entry.second;
}

const std::string& MetaXMLElement::getDisplayName() const
{
    return m_displayName.empty() ? m_name : m_displayName;
}

// Judges the kind alone and ignores flags such as m_forceReadWrite. NO_KIND counts as read-only,
// and so does a definition whose type is not yet resolved.
bool MetaXMLElement::isReadOnlyKind(int kind)
{
    switch (kind) {
    case NO_KIND:
    case READ_ONLY_STRING_KIND:
    case NEXT_ITEM_NAME_KIND:
    case HOTLINK_KIND:
    case STRUCTURE_KIND:
        return true;
    default:
        return false;
    }
}

// Independent of the m_isMirrorable flag, which callers must ask for separately. A new kind is not
// mirrorable until it is listed here.
bool MetaXMLElement::isMirrorableKind(int kind)
{
    switch (kind) {
    case INTEGER_KIND:
    case NON_NEGATIVE_INTEGER_KIND:
    case RESTRICTED_STRING_KIND:
    case DYNAMIC_ENUM_KIND:
    case DOUBLE_KIND:
    case DECIMAL_KIND:
    case BOOLEAN_KIND:
    case COMBO_KIND:
    case 23: // no declaration makes kinds 23 and 24; they stay mirrorable
    case 24:
        return true;
    default:
        return false;
    }
}

// Structures are decided first, by their flags alone, so the rule about "name" applies only to
// simple values. This list differs from isReadOnlyKind: a NEXT_ITEM_NAME_KIND value is read-only
// and yet copied, while keys and key references are not read-only but are left out.
bool MetaXMLElement::isCopiedWithStructure() const
{
    if (m_kind == STRUCTURE_KIND)
        return !m_dynamicChildren && !m_removable;
    if (m_name == "name")
        return false;
    switch (m_kind) {
    case NO_KIND:
    case READ_ONLY_STRING_KIND:
    case HOTLINK_KIND:
    case KEY_KIND:
    case KEY_REF_KIND:
        return false;
    default:
        return true;
    }
}
