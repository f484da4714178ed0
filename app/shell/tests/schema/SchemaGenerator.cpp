#include "app/shell/tests/schema/SchemaGenerator.h"

#include "app/shell/tests/schema/SelectableKinds.h"
#include "base/core/containers/TypeName.h"
#include "base/core/persist/Color.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "tools/cameras/Camera.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace schemagen {

namespace {

// The elements of the kinds that no factory makes, each made by the object
// that holds it (a character's bodies and mass shapes, a scene's engine
// settings, a motion transfer's source nodes) or standing for the common
// part of several kinds: the name each
// object's type token gives. The kinds the factories make are described
// under the element their objects name (SelectableKinds), and a class named
// nowhere under its own name.
constexpr std::pair<const char*, const char*> kClassElements[] = {
    {"CharacterData", "Character"},
    {"CollisionModelDataBase", "CollisionSurface"},
    {"EngineData", "Engine"},
    {"InertialBodyData", "InertialBody"},
    {"MetaBodyData", "MetaBody"},
    {"PrimaryBehaviourData", "Behaviour"},
    {"RelationshipData", "Relationship"},
    {"SourceRigNode", "SourceRigNode"},
    {"TriggeredEventData", "TriggeredEvent"},
    {"UnitsWithProperties", "Units"},
    {"VideoPlaneData", "VideoPlane"},
};

// Members of the symbol registry that the grid may show: values read and
// written through the object, and choices the object names at run time.
// Read-only members there are script queries ("getMass"), not properties.
constexpr int kReadWriteKind = ExprParser::ValueKinds::ReadWriteMethod;
constexpr int kDynamicChoiceKind = 21;

constexpr const char* kHandwrittenOpen = "<Handwritten>";
constexpr const char* kHandwrittenClose = "</Handwritten>";

int kindOf(ExprParser::ValuePtrType* binding)
{
    try {
        return binding->getKind();
    } catch (const std::exception&) {
        // A binding of no kind of its own (a member value) is read as one.
        return -1;
    }
}

// The kind of the value a binding yields, -1 where it shows only on an object.
int valueKindOf(ExprParser::ValuePtrType* binding)
{
    try {
        if (ExprParser::ValuePtrType* valueType = binding->getValueType(ExprParser::ValuePtr()))
            return valueType->getKind();
    } catch (const std::exception&) {
        // The texts name the kind.
    }
    return -1;
}

bool isShownMember(const std::string& name, ExprParser::ValuePtrType* binding, bool propertyRegistry)
{
    // Names starting with "_" are the grid's own bookkeeping.
    if (name.empty() || name[0] == '_' || binding->isFunction())
        return false;
    // A 4-vector has no text form, so no row can show it.
    if (valueKindOf(binding) == ExprParser::ValueKinds::Vector4)
        return false;
    if (propertyRegistry)
        return binding->isReadable();
    const int kind = kindOf(binding);
    return kind == kReadWriteKind || kind == kDynamicChoiceKind;
}

// The placement channels of every node (tx, ry, refFrame…) stay under the
// node's own element rather than in every kind of node's list.
constexpr const char* kPlacementClass = "TransformNode";
// The class whose members (name, visibility) every scene node has.
constexpr const char* kNodeClass = "ObjectNode";

// The member names of one class and its recorded bases, each once.
void collectMembers(const ReflectionRegistry& registry, bool propertyRegistry, const std::string& className,
                    std::map<std::string, ExprParser::ValuePtrType*>& members)
{
    std::set<std::string> passed;
    for (const std::string* current = &className; current && passed.insert(*current).second;
         current = registry.findBaseClass(*current)) {
        if (*current == kPlacementClass && className != kPlacementClass)
            continue;
        const ReflectionRegistry::SymbolTable* table = registry.findClassSymbols(*current);
        if (!table)
            continue;
        for (const auto& [name, binding] : table->entries())
            if (isShownMember(name, binding, propertyRegistry))
                members.emplace(name, binding);
    }
}

// The classes under which the registries file an object's members: the
// symbol registry asks the object its class name, the property registry goes
// by its type.
std::string registryClassOf(PropertySource& object, bool propertyRegistry)
{
    return propertyRegistry ? getTypeName(typeid(object)) : object.getClassName();
}

// The element each class of a made kind is described under, from the
// objects the factories make; then the hand-named kinds.
std::map<std::string, std::string> classElements(const SelectableKinds& made)
{
    std::map<std::string, std::string> elements;
    for (const SelectableKind& kind : made.kinds()) {
        const std::string element = SelectableKinds::elementOf(*kind.object);
        for (int which = 0; which < 2; ++which) {
            const std::string className = registryClassOf(*kind.object, which == 1);
            if (!className.empty())
                elements.emplace(className, element);
        }
    }
    for (const auto& [className, element] : kClassElements)
        elements[className] = element;
    return elements;
}

// Every class with a shown member: element name -> (member name -> binding).
using ElementMembers = std::map<std::string, std::map<std::string, ExprParser::ValuePtrType*>>;

ElementMembers collectElements(std::vector<RegisteredProperty>* properties)
{
    const SelectableKinds made;
    const std::map<std::string, std::string> elementOfClass = classElements(made);
    const auto elementOf = [&](const std::string& className) {
        const auto found = elementOfClass.find(className);
        return found == elementOfClass.end() ? className : found->second;
    };
    ElementMembers elements;
    for (int which = 0; which < 2; ++which) {
        const bool propertyRegistry = which == 1;
        const ReflectionRegistry& registry =
            propertyRegistry ? ReflectionRegistry::getSecondaryInstance() : ReflectionRegistry::getInstance();
        // Classes without members of their own that a person selects still
        // show their bases' members under their own element.
        std::set<std::string> classNames;
        for (const std::string& className : registry.getClassNames())
            classNames.insert(className);
        for (const auto& [className, element] : elementOfClass)
            classNames.insert(className);
        for (const std::string& className : classNames) {
            std::map<std::string, ExprParser::ValuePtrType*> members;
            collectMembers(registry, propertyRegistry, className, members);
            if (members.empty())
                continue;
            const std::string element = elementOf(className);
            for (const auto& [name, binding] : members) {
                elements[element].emplace(name, binding);
                if (properties)
                    properties->push_back({className, element, name});
            }
        }
        // Every kind a person can select has an element, with the members
        // of its scene node even where its class records no base.
        for (const SelectableKind& kind : made.kinds()) {
            const std::string element = SelectableKinds::elementOf(*kind.object);
            if (element.empty())
                continue;
            std::map<std::string, ExprParser::ValuePtrType*>& members = elements[element];
            std::map<std::string, ExprParser::ValuePtrType*> own;
            if (dynamic_cast<ObjectNode*>(kind.object))
                collectMembers(registry, propertyRegistry, kNodeClass, own);
            for (const auto& [name, binding] : own) {
                if (members.emplace(name, binding).second && properties)
                    properties->push_back({kNodeClass, element, name});
            }
        }
    }
    return elements;
}

// A property that a definition describes by a child element of its own (a
// vector with its components) names that element capitalised.
std::string capitalised(std::string name)
{
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error(file.string() + ": cannot be read");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bounds that a reader of stored files refuses at as well. A text's bound
// written "@Name" is that constant's value, so the row in the grid and the
// reader refuse the same value at the same place, and a change to the
// constant reaches both (the coverage test compares the shipped schema with
// a fresh one).
std::string sharedLimitText(const std::string& text)
{
    if (text.empty() || text.front() != '@')
        return text;
    static const std::map<std::string, double> kSharedLimits = {
        {"Camera::kNearestFrontCutPlane", Camera::kNearestFrontCutPlane},
        {"QX::Color::kLowestChannel", QX::Color::kLowestChannel},
        {"QX::Color::kHighestChannel", QX::Color::kHighestChannel},
    };
    const auto found = kSharedLimits.find(text.substr(1));
    if (found == kSharedLimits.end())
        throw std::runtime_error("no shared limit is named \"" + text.substr(1) + "\"");
    char digits[32];
    const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), found->second);
    return std::string(digits, written.ptr);
}

// The hand-written definitions with each facet value "@Name" replaced by its
// shared limit.
std::string withSharedLimits(std::string text)
{
    const std::string marker = "value=\"@";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const std::size_t start = at + marker.size() - 1;
        const std::size_t end = text.find('"', start);
        if (end == std::string::npos)
            break;
        text.replace(start, end - start, sharedLimitText(text.substr(start, end - start)));
    }
    return text;
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The hand-written texts of one class or property.
struct Texts {
    std::string displayName;
    std::string documentation;
    std::string type;
    std::string defaultValue;
    // Each choice's stored value and the name shown for it, empty when the
    // value is shown as it is.
    std::vector<std::pair<std::string, std::string>> choices;
    bool readOnly = false;
    // Defined for scripts and files, but not shown in the grid.
    bool hidden = false;
    // The bounds of a number row, as the schema's facets write them; empty
    // for the bounds of its type alone.
    std::string lowest;
    std::string highest;
    // A bound the number must lie above.
    std::string above;
    // A real row that holds an angle: shown in the scene's unit, stepped by
    // a degree.
    bool angle = false;
};

struct ClassTexts {
    Texts own;
    std::map<std::string, Texts> properties;
};

Texts readTexts(const AdvXMLParser::Element& element)
{
    Texts texts;
    texts.displayName = element.getAttribute("displayName").getValue();
    texts.documentation = element.getAttribute("doc").getValue();
    texts.type = element.getAttribute("type").getValue();
    texts.defaultValue = element.getAttribute("default").getValue();
    texts.readOnly = element.getAttribute("readOnly").getValue() == "true";
    texts.hidden = element.getAttribute("hidden").getValue() == "true";
    texts.lowest = sharedLimitText(element.getAttribute("min").getValue());
    texts.highest = sharedLimitText(element.getAttribute("max").getValue());
    texts.above = sharedLimitText(element.getAttribute("above").getValue());
    texts.angle = element.getAttribute("unit").getValue() == "angle";
    // "value=Shown Name|value|…"
    std::istringstream choices(element.getAttribute("choices").getValue());
    for (std::string choice; std::getline(choices, choice, '|');) {
        const std::size_t equals = choice.find('=');
        if (equals == std::string::npos)
            texts.choices.emplace_back(choice, std::string());
        else
            texts.choices.emplace_back(choice.substr(0, equals), choice.substr(equals + 1));
    }
    return texts;
}

// The schema type of a member: the texts' own choice, else read from the
// value the binding yields.
std::string typeOf(ExprParser::ValuePtrType* binding, const Texts& texts)
{
    if (!texts.type.empty())
        return texts.type;
    if (!binding->isWritable() || texts.readOnly)
        return "readOnlyString";
    if (kindOf(binding) == kDynamicChoiceKind)
        return "dynamicEnum";
    switch (valueKindOf(binding)) {
    case ExprParser::ValueKinds::Real: return "xs:double";
    case ExprParser::ValueKinds::Int: return "xs:integer";
    case ExprParser::ValueKinds::Bool: return "xs:boolean";
    // A vector shows as its text; typed text would not make a vector.
    case ExprParser::ValueKinds::Vector: return "readOnlyString";
    default: return "xs:string";
    }
}

// A property's texts: its element's, else those every scene node's
// property of that name has (the name and visibility of every kind).
Texts textsOf(std::map<std::string, ClassTexts>& texts, const ClassTexts& classTexts, const std::string& name)
{
    if (auto found = classTexts.properties.find(name); found != classTexts.properties.end())
        return found->second;
    const ClassTexts& node = texts[kNodeClass];
    if (auto found = node.properties.find(name); found != node.properties.end())
        return found->second;
    return Texts();
}

void writeAnnotation(std::ostringstream& out, const std::string& indent, const std::string& documentation)
{
    if (!documentation.empty())
        out << indent << "<xs:annotation><xs:documentation>" << escaped(documentation)
            << "</xs:documentation></xs:annotation>\n";
}

std::string displayNameAttribute(const Texts& texts)
{
    return texts.displayName.empty() ? std::string() : " qx:displayName=\"" + escaped(texts.displayName) + "\"";
}

// A member's name in words ("startFrameNumber" becomes "Start Frame Number"),
// for the properties the texts give no name of their own: the grid then never
// shows a member's spelling in the code.
std::string wordsOf(const std::string& name)
{
    std::string words;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const unsigned char before = i ? static_cast<unsigned char>(name[i - 1]) : 0;
        const bool startsWord = i && ((std::isupper(c) && (std::islower(before) || std::isdigit(before))) ||
                                      (std::isdigit(c) && std::isalpha(before)));
        if (startsWord)
            words += ' ';
        words += static_cast<char>(i ? c : std::toupper(c));
    }
    return words;
}

void writeAttribute(std::ostringstream& out, const std::string& name, ExprParser::ValuePtrType* binding,
                    const Texts& givenTexts)
{
    Texts texts = givenTexts;
    if (texts.displayName.empty())
        texts.displayName = wordsOf(name);
    const std::string indent = "\t\t\t";
    out << indent << "<xs:attribute name=\"" << escaped(name) << "\"";
    const bool bounded = texts.choices.empty() &&
                         (!texts.lowest.empty() || !texts.highest.empty() || !texts.above.empty() || texts.angle);
    if (texts.choices.empty() && !bounded)
        out << " type=\"" << typeOf(binding, texts) << "\"";
    if (!texts.defaultValue.empty())
        out << " default=\"" << escaped(texts.defaultValue) << "\"";
    out << displayNameAttribute(texts);
    if (texts.hidden)
        out << " qx:visible=\"false\"";
    if (texts.documentation.empty() && texts.choices.empty() && !bounded) {
        out << "/>\n";
        return;
    }
    out << ">\n";
    writeAnnotation(out, indent + "\t", texts.documentation);
    if (bounded) {
        out << indent << "\t<xs:simpleType>\n"
            << indent << "\t\t<xs:restriction base=\"" << typeOf(binding, texts) << "\"";
        if (texts.angle)
            out << " qx:increment=\"1\" qx:incrementType=\"DegreeAngle\"";
        out << ">\n";
        if (!texts.lowest.empty())
            out << indent << "\t\t\t<xs:minInclusive value=\"" << escaped(texts.lowest) << "\"/>\n";
        if (!texts.above.empty())
            out << indent << "\t\t\t<xs:minExclusive value=\"" << escaped(texts.above) << "\"/>\n";
        if (!texts.highest.empty())
            out << indent << "\t\t\t<xs:maxInclusive value=\"" << escaped(texts.highest) << "\"/>\n";
        out << indent << "\t\t</xs:restriction>\n" << indent << "\t</xs:simpleType>\n";
    }
    if (!texts.choices.empty()) {
        out << indent << "\t<xs:simpleType>\n" << indent << "\t\t<xs:restriction base=\"xs:string\">\n";
        for (const auto& [value, shown] : texts.choices) {
            out << indent << "\t\t\t<xs:enumeration value=\"" << escaped(value) << "\"";
            if (!shown.empty())
                out << " qx:displayName=\"" << escaped(shown) << "\"";
            out << "/>\n";
        }
        out << indent << "\t\t</xs:restriction>\n" << indent << "\t</xs:simpleType>\n";
    }
    out << indent << "</xs:attribute>\n";
}

} // namespace

std::vector<RegisteredProperty> SchemaGenerator::registeredProperties()
{
    std::vector<RegisteredProperty> properties;
    collectElements(&properties);
    return properties;
}

std::vector<std::string> SchemaGenerator::undefinedProperties(const XMLSchema& schema)
{
    std::vector<std::string> missing;
    for (const RegisteredProperty& property : registeredProperties()) {
        MetaXMLElement* definition = schema.findDefinition(property.element);
        if (!definition)
            missing.push_back(property.className + ": no element \"" + property.element + "\"");
        else if (!definition->findAttributeDefinition(property.name) && !definition->findChildDefinition(property.name) &&
                 !definition->findChildDefinition(capitalised(property.name)))
            missing.push_back(property.className + ": \"" + property.element + "\" has no \"" + property.name + "\"");
    }
    return missing;
}

std::string SchemaGenerator::generate(const std::filesystem::path& textsFile)
{
    const std::string source = readFile(textsFile);
    std::unique_ptr<AdvXMLParser::Document> document;
    try {
        document = AdvXMLParser::Parser().parse(source);
    } catch (const std::exception& error) {
        throw std::runtime_error(textsFile.string() + ": " + error.what());
    }
    const AdvXMLParser::Element& root = document->getRootElement();

    // The hand-written definitions, as written.
    const std::size_t open = source.find(kHandwrittenOpen);
    const std::size_t close = source.find(kHandwrittenClose);
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw std::runtime_error(textsFile.string() + ": no " + kHandwrittenOpen + " section");
    std::string handwritten = source.substr(open + std::char_traits<char>::length(kHandwrittenOpen),
                                            close - open - std::char_traits<char>::length(kHandwrittenOpen));
    handwritten.erase(0, handwritten.find_first_not_of("\r\n"));
    handwritten.erase(handwritten.find_last_not_of(" \t\r\n") + 1);
    handwritten = withSharedLimits(handwritten);
    std::set<std::string> handwrittenNames;
    const AdvXMLParser::Element& handwrittenElement = root.getElement("Handwritten");
    for (const auto& child : handwrittenElement.getChildren())
        if (child->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
            handwrittenNames.insert(static_cast<const AdvXMLParser::Element&>(*child).getAttribute("name").getValue());

    std::map<std::string, ClassTexts> texts;
    for (const auto& child : root.getChildren()) {
        if (!child->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
            continue;
        const auto& element = static_cast<const AdvXMLParser::Element&>(*child);
        if (element.getName() != "Element")
            continue;
        ClassTexts& entry = texts[element.getAttribute("name").getValue()];
        entry.own = readTexts(element);
        for (const auto& property : element.getChildren())
            if (property->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE)) {
                const auto& propertyElement = static_cast<const AdvXMLParser::Element&>(*property);
                entry.properties[propertyElement.getAttribute("name").getValue()] = readTexts(propertyElement);
            }
    }

    const ElementMembers elements = collectElements(nullptr);
    // A hand-written definition takes the registered properties it lacks
    // at the end of its attributes.
    for (const std::string& name : handwrittenNames) {
        auto found = elements.find(name);
        if (found == elements.end())
            continue;
        const std::string opening = "\n\t<xs:element name=\"" + name + "\"";
        const std::size_t start = ("\n" + handwritten).find(opening);
        const std::size_t end = start == std::string::npos ? start : handwritten.find("\n\t</xs:element>", start);
        const std::size_t typeEnd =
            end == std::string::npos ? end : handwritten.rfind("\n\t\t</xs:complexType>", end);
        if (typeEnd == std::string::npos || typeEnd < start)
            throw std::runtime_error(textsFile.string() + ": the hand-written \"" + name +
                                     "\" has no complex type to take its registered properties");
        std::string definitionText = handwritten.substr(start, end - start);
        std::ostringstream added;
        const ClassTexts& classTexts = texts[name];
        for (const auto& [member, binding] : found->second) {
            if (definitionText.find("<xs:attribute name=\"" + member + "\"") != std::string::npos ||
                definitionText.find("<xs:element name=\"" + member + "\"") != std::string::npos ||
                definitionText.find("<xs:element name=\"" + capitalised(member) + "\"") != std::string::npos)
                continue;
            writeAttribute(added, member, binding, textsOf(texts, classTexts, member));
        }
        std::string text = added.str();
        if (!text.empty())
            handwritten.insert(typeEnd + 1, text.substr(0, text.size() - 1) + "\n");
    }

    // Hand-written attributes without a name of their own take their member's name in words.
    const std::string attributeOpening = "<xs:attribute name=\"";
    for (std::size_t at = handwritten.find(attributeOpening); at != std::string::npos;
         at = handwritten.find(attributeOpening, at + 1)) {
        const std::size_t nameStart = at + attributeOpening.size();
        const std::size_t nameEnd = handwritten.find('"', nameStart);
        std::size_t tagEnd = handwritten.find('>', nameStart);
        if (nameEnd == std::string::npos || tagEnd == std::string::npos)
            break;
        if (handwritten.substr(at, tagEnd - at).find("qx:displayName") != std::string::npos)
            continue;
        if (handwritten[tagEnd - 1] == '/')
            --tagEnd;
        const std::string member = handwritten.substr(nameStart, nameEnd - nameStart);
        handwritten.insert(tagEnd, " qx:displayName=\"" + escaped(wordsOf(member)) + "\"");
    }

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Written by kestrova_schema_generator from the classes' property registrations and the "
           "hand-written texts of app/shell/tests/schema/SchemaTexts.xml; change those, not this file. -->\n"
        << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:qx=\"urn:kestrova:schema\">\n"
        << handwritten << "\n";
    for (const auto& [element, members] : elements) {
        // A hand-written definition describes its element whole; the test
        // of the schema tells when it lacks a registered property.
        if (handwrittenNames.count(element))
            continue;
        const ClassTexts& classTexts = texts[element];
        out << "\t<xs:element name=\"" << escaped(element) << "\"" << displayNameAttribute(classTexts.own) << ">\n";
        writeAnnotation(out, "\t\t", classTexts.own.documentation);
        out << "\t\t<xs:complexType>\n";
        for (const auto& [name, binding] : members)
            writeAttribute(out, name, binding, textsOf(texts, classTexts, name));
        out << "\t\t</xs:complexType>\n\t</xs:element>\n";
    }
    out << "</xs:schema>\n";
    return out.str();
}

} // namespace schemagen
