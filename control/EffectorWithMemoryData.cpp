/*
 * Extends the standard effector record with a memory span and an integral gradient, each stored as
 * a child element. Loading, saving, clearing and comparing run the base class's part first, then
 * handle these two fields.
 */
#include "control/EffectorWithMemoryData.h"

#include "base/core/xml/Element.h"
#include "base/math/CompareHelpers.h"
#include "control/EffectorWithMemory.h"

using AdvXMLParser::Element;

namespace QXData {

namespace {

constexpr const char* kMemorySpanName = "MemorySpan";
constexpr const char* kIntegralGradientName = "IntegralGradient";

} // namespace

std::unique_ptr<EffectorBaseData> EffectorWithMemoryData::clone() const
{
    // Copy construction picks up new fields without a change here.
    return std::make_unique<EffectorWithMemoryData>(*this);
}

void EffectorWithMemoryData::load(const Element& element)
{
    EffectorData::load(element);
    m_memorySpan = static_cast<unsigned>(element.getElement(kMemorySpanName).getIntValue());
    m_integralGradient = element.getElement(kIntegralGradientName).getFloatValue();
}

Element& EffectorWithMemoryData::save(Element& parent) const
{
    Element& element = saveAs(parent, kKindName);
    element.addElement(kMemorySpanName).setUnsignedValue(m_memorySpan);
    element.addElement(kIntegralGradientName).setFloatValue(m_integralGradient);
    return element;
}

EffectorBase* EffectorWithMemoryData::incarnate(const CharacterData& character, int index)
{
    auto effector = std::make_unique<EffectorWithMemory>();
    // The record holds the span unclamped; this setter bounds it, so 0 becomes 1 and 100000
    // becomes 65536. Both values are set before adopt takes the effector over.
    effector->setMemorySpan(m_memorySpan);
    effector->setIntegralGradient(m_integralGradient);
    return adopt(std::move(effector), character, index);
}

void EffectorWithMemoryData::clear()
{
    EffectorData::clear();
    m_integralGradient = 0.0f;
    m_memorySpan = kDefaultMemorySpan;
}

std::string EffectorWithMemoryData::describe() const
{
    return "EffectorWithMemoryData(" + m_name + ")";
}

void EffectorWithMemoryData::compare(const EffectorBaseData& other, double tolerance) const
{
    EffectorData::compare(other, tolerance);
    const auto* same = dynamic_cast<const EffectorWithMemoryData*>(&other);
    // Checked after the base comparison, so a difference found there is reported before a
    // difference in kind.
    if (!same)
        throw CppUnit::CompareException(describe(), other.describe(), "kind");
    // The span must match exactly; the tolerance covers only the gradient.
    compareUnsignedOrThrow(m_memorySpan, same->m_memorySpan, "m_memorySpan");
    compareFloatsOrThrow(m_integralGradient, same->m_integralGradient, tolerance, "m_integralGradient");
}

} // namespace QXData
