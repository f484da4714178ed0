#include "app/shell/tests/schema/SchemaGenerator.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace schemagen {

namespace {

// The elements under which the schema describes the objects of these
// classes: the name each object's type token gives. A class not named here
// is described under its own name.
constexpr std::pair<const char*, const char*> kClassElements[] = {
    {"AnimationEventData", "AnimationEvent"},
    {"CameraData", "Camera"},
    {"CharacterData", "Character"},
    {"CollisionModelDataBase", "CollisionSurface"},
    {"DesiredPoseEventData", "DesiredPoseEvent"},
    {"EngineData", "Engine"},
    {"ForceEventData", "ForceEvent"},
    {"HingeData", "Hinge"},
    {"IncarnationEventData", "IncarnationEvent"},
    {"InertialBodyData", "InertialBody"},
    {"MetaBodyConstraintData", "MetaBodyConstraint"},
    {"MetaBodyData", "MetaBody"},
    {"RelationshipData", "Relationship"},
    {"RigEventData", "RigEvent"},
    {"RootRelationshipData", "Skeleton"},
    {"PrimaryBehaviourData", "Behaviour"},
    {"SecondaryBehaviourData", "Behaviour"},
    {"SeverEventData", "SeverEvent"},
    {"SkeletalJointData", "SkeletalJoint"},
    {"TransitionEventData", "TransitionEvent"},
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

bool isShownMember(const std::string& name, ExprParser::ValuePtrType* binding, bool propertyRegistry)
{
    // Names starting with "_" are the grid's own bookkeeping.
    if (name.empty() || name[0] == '_' || binding->isFunction())
        return false;
    if (propertyRegistry)
        return binding->isReadable();
    const int kind = kindOf(binding);
    return kind == kReadWriteKind || kind == kDynamicChoiceKind;
}

// The placement channels of every node (tx, ry, refFrame…) stay under the
// node's own element rather than in every kind of node's list.
constexpr const char* kPlacementClass = "TransformNode";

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

// Every class with a shown member: element name -> (member name -> binding).
using ElementMembers = std::map<std::string, std::map<std::string, ExprParser::ValuePtrType*>>;

ElementMembers collectElements(std::vector<RegisteredProperty>* properties)
{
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
        for (const auto& [className, element] : kClassElements)
            classNames.insert(className);
        for (const std::string& className : classNames) {
            std::map<std::string, ExprParser::ValuePtrType*> members;
            collectMembers(registry, propertyRegistry, className, members);
            if (members.empty())
                continue;
            const std::string element = SchemaGenerator::elementOf(className);
            for (const auto& [name, binding] : members) {
                elements[element].emplace(name, binding);
                if (properties)
                    properties->push_back({className, element, name});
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
    std::vector<std::string> choices;
    bool readOnly = false;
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
    std::istringstream choices(element.getAttribute("choices").getValue());
    for (std::string choice; std::getline(choices, choice, '|');)
        texts.choices.push_back(choice);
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
    int valueKind = -1;
    try {
        if (ExprParser::ValuePtrType* valueType = binding->getValueType(ExprParser::ValuePtr()))
            valueKind = valueType->getKind();
    } catch (const std::exception&) {
        // The value's kind shows only on an object; the texts name it.
    }
    switch (valueKind) {
    case ExprParser::ValueKinds::Real: return "xs:double";
    case ExprParser::ValueKinds::Int: return "xs:integer";
    case ExprParser::ValueKinds::Bool: return "xs:boolean";
    // A vector shows as its text; typed text would not make a vector.
    case ExprParser::ValueKinds::Vector:
    case ExprParser::ValueKinds::Vector4: return "readOnlyString";
    default: return "xs:string";
    }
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
    if (texts.choices.empty())
        out << " type=\"" << typeOf(binding, texts) << "\"";
    if (!texts.defaultValue.empty())
        out << " default=\"" << escaped(texts.defaultValue) << "\"";
    out << displayNameAttribute(texts);
    if (texts.documentation.empty() && texts.choices.empty()) {
        out << "/>\n";
        return;
    }
    out << ">\n";
    writeAnnotation(out, indent + "\t", texts.documentation);
    if (!texts.choices.empty()) {
        out << indent << "\t<xs:simpleType>\n" << indent << "\t\t<xs:restriction base=\"xs:string\">\n";
        for (const std::string& choice : texts.choices)
            out << indent << "\t\t\t<xs:enumeration value=\"" << escaped(choice) << "\"/>\n";
        out << indent << "\t\t</xs:restriction>\n" << indent << "\t</xs:simpleType>\n";
    }
    out << indent << "</xs:attribute>\n";
}

} // namespace

std::string SchemaGenerator::elementOf(const std::string& className)
{
    for (const auto& [name, element] : kClassElements)
        if (className == name)
            return element;
    return className;
}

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
            auto memberTexts = classTexts.properties.find(member);
            writeAttribute(added, member, binding,
                           memberTexts == classTexts.properties.end() ? Texts() : memberTexts->second);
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
        for (const auto& [name, binding] : members) {
            auto found = classTexts.properties.find(name);
            writeAttribute(out, name, binding, found == classTexts.properties.end() ? Texts() : found->second);
        }
        out << "\t\t</xs:complexType>\n\t</xs:element>\n";
    }
    out << "</xs:schema>\n";
    return out.str();
}

} // namespace schemagen
