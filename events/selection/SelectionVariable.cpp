/*
 * Keeps a list of object names in two places, the script-visible array elements and the cached
 * name vector, and moves values between them. getDependentNames copies elements to names, and
 * setValuesFromNames copies names to elements; code that changes one side has to run the matching
 * copy afterwards. Renames take the refreshed names, change them and write them back, while the
 * script methods resolve each name to a live object at the moment of the call. Loading and saving
 * add the variable's own attributes around the array's stored form. None of these paths calls the
 * listener. registerBindings makes the class and its named kinds known to the script and property
 * registries.
 */
#include "events/selection/SelectionVariable.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/persist/NameTable.h"
#include "base/core/persist/ValuePtrAttribute.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/Function2Type.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "events/selection/CharacterSelection.h"
#include "events/selection/CollisionSelection.h"
#include "events/selection/FluidObjectSelection.h"
#include "events/selection/MetaBodyAndCollisionSelection.h"
#include "events/selection/MetaBodySelection.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/NodeRename.h"

namespace {

using Variable = SelectionVariable;
using VariableNameBinding =
    ExprParser::ReadWriteMethodType<Variable, const std::string&, &Variable::getName, const std::string&,
                                    &Variable::setName>;
using RequiredObjectsBinding = ExprParser::ReadWriteMethodType<Variable, int, &Variable::getNumRequiredObjects, int,
                                                               &Variable::setNumRequiredObjects>;
using ValidSymbolsBinding = ExprParser::ReadMethodType<Variable, bool, &Variable::hasValidSymbols>;
using ForEachChildBinding = ExprParser::Function2Type<Variable, bool, std::string, ExprParser::ValuePtr,
                                                      &Variable::getMethodForEachChild>;

// The standard iterator kind of a read-only text.
constexpr int kSelectionNameIteratorKind = 2;

// The iterator is given a pointer to the stored text, not a copy, so the string must stay in place
// while the iterator is in use.
struct SelectionNameText {
    static PropertyIterator get(std::string* text) { return PropertyIterator(kSelectionNameIteratorKind, text); }
};
using SelectionNameSequence =
    Properties::SequenceType<std::vector<std::string>, SelectionNameText, Properties::DeRefValue>;

std::string elementText(const ExprParser::ValuePtr& element)
{
    // The text starts empty, so an element that yields no string reads as an empty name.
    std::string text;
    element.getString(text);
    return text;
}

SymbolSource* resolveName(const std::string& name)
{
    return SymbolResolver::getCurrent().resolveSource(name, nullptr, nullptr, false);
}

// Registers a named kind as a class of both registries below
// "SelectionVariable", and its creator. The factory must not record
// SymbolSource as the kind's base.
template <typename Kind>
void registerSelectionKind()
{
    ClassFactory<SymbolSource>::getInstance().registerClass<Kind>(std::string(), false);
    const std::string& name = getStaticTypeName<Kind>();
    // The kind is filed under its static type name in both registries, with SelectionVariable as
    // its parent class, so lookups by name agree between the two.
    ReflectionRegistry::getInstance().getClassSymbols(name, Variable::kScriptClassName);
    ReflectionRegistry::getSecondaryInstance().getClassSymbols(name, Variable::kScriptClassName);
}

} // namespace

// The listener is a plain pointer that the variable does not own, so it is not deleted here.
SelectionVariable::~SelectionVariable() = default;

int SelectionVariable::getPropertySourceNumber(int code)
{
    return code == kNamesPropertyCode ? kNamesPropertyNumber : kVariablePropertyNumber;
}

PropertyIterator SelectionVariable::getAsType(int typeNumber)
{
    if (typeNumber != getTypeId())
        return PropertyIterator();
    // A differing count shows that the array has grown or shrunk since the names were last read,
    // so they are read again before being handed out.
    if (m_names.size() != static_cast<std::size_t>(getSize()))
        getDependentNames();
    // The sequence works on m_names itself. The variable must outlive the iterator, and the names
    // must not be resized while it is in use.
    return PropertyIterator(SelectionNameSequence::instance(), &m_names);
}

void SelectionVariable::setValuesFromNames()
{
    // The array is sized first so that every index written below exists; surplus old elements are
    // dropped by the same call.
    setSize(static_cast<int>(m_names.size()));
    for (std::size_t i = 0; i < m_names.size(); ++i)
        setElement(static_cast<int>(i), ExprParser::ValuePtr(m_names[i].c_str()));
}

void SelectionVariable::setTargetName(const std::string& name)
{
    m_names.assign(1, name);
    setValuesFromNames();
}

bool SelectionVariable::renameTarget(const std::string& from, const std::string& to)
{
    // The names are refreshed into a local copy, so names that a script has just put in the array
    // are renamed too.
    std::vector<std::string> names = getDependentNames();
    const auto renamed = std::count(names.begin(), names.end(), from);
    // Without a match the elements are not rewritten.
    if (renamed == 0)
        return false;
    // Every match is replaced and duplicates are kept: renaming A to B in {A, C, A} gives {B, C,
    // B}, and in {A, B} gives {B, B}.
    std::replace(names.begin(), names.end(), from, to);
    m_names = std::move(names);
    setValuesFromNames();
    return true;
}

bool SelectionVariable::followRename(const NodeRename& rename)
{
    std::vector<std::string> names = getDependentNames();
    // followAll edits the local copy in place; the names and elements are written back only when
    // it reports a change.
    if (!rename.followAll(names))
        return false;
    m_names = std::move(names);
    setValuesFromNames();
    return true;
}

bool SelectionVariable::hasValidSymbols()
{
    // The survivors are gathered before the array is touched, because shrinking it first would
    // lose elements not yet looked at. With {Hero, Gone, Lamp} and no object called Gone, the size
    // goes from 3 to 2 and Lamp moves from index 2 to index 1.
    std::vector<ExprParser::ValuePtr> kept;
    for (int i = 0; i < getSize(); ++i) {
        if (resolveName(elementText(getElement(i))))
            kept.push_back(getElement(i));
    }
    setSize(static_cast<int>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i)
        setElement(static_cast<int>(i), kept[i]);
    // The elements have changed, so the name cache is brought back in line with them.
    getDependentNames();
    // A variable that was empty from the start also gives false.
    return !kept.empty();
}

bool SelectionVariable::getMethodForEachChild(const std::string& member, const ExprParser::ValuePtr& arrayValue)
{
    ExprParser::ValuePtrType* type = arrayValue.getType();
    // A value without a type is caught before the type is used to look up its source.
    auto* array = type ? dynamic_cast<ValuePtrArrayObject*>(type->getSymbolSource(arrayValue)) : nullptr;
    if (!array)
        return false;
    // Names first: the array may be this variable itself.
    std::vector<std::string> children;
    for (int i = 0; i < getSize(); ++i)
        children.push_back(elementText(getElement(i)));
    // From here on the target's old content is gone. If the target is this variable, its names are
    // replaced by the members found, which is why the loop reads only the local copy.
    array->setSize(static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) {
        SymbolSource* child = resolveName(children[i]);
        // An unresolved name still fills its slot with a null value, so index i of the result
        // keeps matching element i of the selection.
        array->setElement(static_cast<int>(i), child ? child->getSymbol(member) : ExprParser::ValuePtr());
    }
    return true;
}

std::vector<std::string> SelectionVariable::getDependentNames()
{
    // The cache takes the array's size first, giving each element a string to write into and
    // dropping names whose elements are gone.
    m_names.resize(static_cast<std::size_t>(getSize()));
    for (int i = 0; i < getSize(); ++i)
        getElement(i).getString(m_names[static_cast<std::size_t>(i)]);
    // Callers receive a copy and may edit it freely; the variable changes only when the names are
    // stored and written back.
    return m_names;
}

void SelectionVariable::loadFromElement(AdvXMLParser::Element& element)
{
    // A missing attribute comes back as a null node, hence the isNull tests. The numbered form
    // counts only while a name table is current, since the number means nothing without one.
    const bool named = !AdvXMLParser::XMLNode::isNull(element.getAttribute(kNameAttribute)) ||
                       (NameTable::getCurrent() && !AdvXMLParser::XMLNode::isNull(element.getAttribute("sv")));
    if (named)
        readValuePtrAttribute(element, m_name, kNameAttribute);
    const AdvXMLParser::Attribute& count = element.getAttribute(kRequiredObjectsAttribute);
    // A missing count leaves the present value alone, so a kind that starts with its own default
    // keeps it.
    if (!AdvXMLParser::XMLNode::isNull(count))
        m_numRequiredObjects = count.getIntValue();
    ValuePtrArrayObject::loadFromElement(element);
}

AdvXMLParser::Element& SelectionVariable::saveToElement(AdvXMLParser::Element& element)
{
    // The count is written even when it is 0, because loading treats a missing count as "keep what
    // is there" and would not reset another value.
    element.addAttribute(kRequiredObjectsAttribute).setIntValue(m_numRequiredObjects);
    return ValuePtrArrayObject::saveToElement(element);
}

void SelectionVariable::fillSelectionSettings(std::uint32_t inMask, std::uint32_t outMask, SelectionFilter& inFilter,
                                              SelectionFilter& outFilter, int& drawMode,
                                              int& secondaryDrawMode) const
{
    // The filters take the count unsigned, so it is expected to be zero or more.
    const auto count = static_cast<std::uint32_t>(m_numRequiredObjects);
    inFilter = SelectionFilter(inMask, count, nullptr);
    outFilter = SelectionFilter(outMask, count, nullptr);
    drawMode = kSelectionDrawMode;
    secondaryDrawMode = kSelectionDrawMode;
}

void SelectionVariable::registerBindings()
{
    // The base class is entered before the kinds, which name it as their parent.
    ReflectionRegistry::SymbolTable& symbols =
        ReflectionRegistry::getInstance().getClassSymbols(kScriptClassName, "ValuePtrArrayObject");
    addBinding(symbols, "name", VariableNameBinding::instance());
    addBinding(symbols, kRequiredObjectsAttribute, RequiredObjectsBinding::instance());
    addBinding(symbols, "hasValidSymbols", ValidSymbolsBinding::instance());
    addBinding(symbols, "getMethodForEachChild", ForEachChildBinding::instance());
    // The second registry gets only the two readable and writable values; the callable methods
    // stay in the first.
    ReflectionRegistry::SymbolTable& properties =
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(kScriptClassName);
    addBinding(properties, "name", VariableNameBinding::instance());
    addBinding(properties, kRequiredObjectsAttribute, RequiredObjectsBinding::instance());
    registerSelectionKind<MetaBodySelection>();
    registerSelectionKind<MetaBodyAndCollisionSelection>();
    registerSelectionKind<CollisionSelection>();
    registerSelectionKind<FluidObjectSelection>();
    registerSelectionKind<CharacterSelection>();
}
