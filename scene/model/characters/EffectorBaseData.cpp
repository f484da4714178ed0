/*
 * Holds what stored effectors of all kinds share: creation by kind from an element, comparison,
 * and ownership of the run-time effector. Symbol lookups on the stored record are forwarded to
 * that run-time object, so they find nothing until it has been set and again after releaseRuntime.
 */
#include "scene/model/characters/EffectorBaseData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/math/CompareHelpers.h"

#include <typeinfo>

using AdvXMLParser::Element;

namespace QXData {

namespace {

constexpr const char* kEffectorTypeAttribute = "type";

// The run-time effector as the object scripts address.
SymbolSource* symbolsOf(RuntimeEffector* runtimeEffector)
{
    // The cast gives null both for a missing effector and for one that is no SymbolSource, so
    // callers need a single check.
    return dynamic_cast<SymbolSource*>(runtimeEffector);
}

} // namespace

// Only the names are copied. The run-time effector has one owner, and the index belongs to the
// original's incarnation.
EffectorBaseData::EffectorBaseData(const EffectorBaseData& other)
    : SymbolSource(other), m_name(other.m_name), m_jointName(other.m_jointName)
{
}

EffectorBaseData::~EffectorBaseData() = default;

std::unique_ptr<EffectorBaseData> EffectorBaseData::createFromElement(const Element& element)
{
    std::string kind = element.getAttribute(kEffectorTypeAttribute).getValue();
    // An element without a type is read as the default kind.
    if (kind.empty())
        kind = kDefaultKind;
    std::unique_ptr<EffectorBaseData> effector =
        ClassFactory<EffectorBaseData>::getInstance().create(kind, nullptr, true);
    effector->load(element);
    return effector;
}

void EffectorBaseData::resolveMembers(const CharacterData&) {}

void EffectorBaseData::clear()
{
    m_name.clear();
    m_jointName.clear();
    // The run-time effector is left alone here; releaseRuntime is what destroys it.
    m_effectorIndex = 0;
}

std::string EffectorBaseData::describe() const
{
    return "Effector(" + m_name + ")";
}

void EffectorBaseData::compare(const EffectorBaseData& other, double) const
{
    compareStringsOrThrow(m_name, other.m_name, "m_name");
    compareStringsOrThrow(m_jointName, other.m_jointName, "m_jointName");
    // Records of different kinds never agree, whichever side is asked.
    if (typeid(*this) != typeid(other))
        throw CppUnit::CompareException(describe(), other.describe(), "kind");
}

void EffectorBaseData::releaseRuntime()
{
    m_runtimeEffector.reset();
}

void EffectorBaseData::setRuntimeEffector(std::unique_ptr<RuntimeEffector>&& runtimeEffector)
{
    m_runtimeEffector = std::move(runtimeEffector);
}

ExprParser::ValuePtr EffectorBaseData::getSymbol(const std::string& name)
{
    if (SymbolSource* symbols = symbolsOf(m_runtimeEffector.get()))
        return symbols->getSymbol(name);
    return ExprParser::ValuePtr();
}

SymbolSource* EffectorBaseData::getParent(bool withinScope)
{
    if (SymbolSource* symbols = symbolsOf(m_runtimeEffector.get()))
        return symbols->getParent(withinScope);
    return nullptr;
}

} // namespace QXData
