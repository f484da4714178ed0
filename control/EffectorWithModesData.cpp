/*
 * Carries the settings of a windowed effector between XML, memory and the running simulation. The
 * element names below are shared by load and save, so what one writes the other finds. The load,
 * clear and compare methods let EffectorData handle the common part first and then treat the four
 * fields added here. When the simulation starts, incarnate passes those fields to a new
 * EffectorWithModes through its setters.
 */
#include "control/EffectorWithModesData.h"

#include "base/core/xml/Element.h"
#include "base/math/CompareHelpers.h"
#include "control/EffectorWithModes.h"

using AdvXMLParser::Element;

namespace QXData {

namespace {

constexpr const char* kMemorySpanName = "MemorySpan";
constexpr const char* kWindowFunctionName = "WindowFunction";
constexpr const char* kWindowGainName = "WindowGain";
constexpr const char* kMaxAccumulationName = "MaxAccumulation";

} // namespace

std::unique_ptr<EffectorBaseData> EffectorWithModesData::clone() const
{
    return std::make_unique<EffectorWithModesData>(*this);
}

void EffectorWithModesData::load(const Element& element)
{
    EffectorData::load(element);
    m_memorySpan = static_cast<unsigned>(element.getElement(kMemorySpanName).getIntValue());
    m_windowFunctionName = element.getElement(kWindowFunctionName).getValue();
    m_windowGain = element.getElement(kWindowGainName).getFloatValue();
    m_maxAccumulatedParameter = element.getElement(kMaxAccumulationName).getFloatValue();
}

Element& EffectorWithModesData::save(Element& parent) const
{
    // The element is saved under kKindName, the same name the class factory registers this class
    // with.
    Element& element = saveAs(parent, kKindName);
    element.addElement(kMemorySpanName).setUnsignedValue(m_memorySpan);
    element.addElement(kWindowFunctionName).setValue(m_windowFunctionName);
    element.addElement(kWindowGainName).setFloatValue(m_windowGain);
    element.addElement(kMaxAccumulationName).setFloatValue(m_maxAccumulatedParameter);
    return element;
}

EffectorBase* EffectorWithModesData::incarnate(const CharacterData& character, int index)
{
    auto effector = std::make_unique<EffectorWithModes>();
    // The order follows EffectorWithModes: span, window function, gain. Each of these rebuilds the
    // weights, so only after the gain do they reflect all three. The cap is a plain bound and
    // changes no weight.
    effector->setMemorySpan(m_memorySpan);
    effector->setWindowFunction(m_windowFunctionName);
    effector->setWindowGain(m_windowGain);
    effector->setMaxAccumulation(m_maxAccumulatedParameter);
    return adopt(std::move(effector), character, index);
}

void EffectorWithModesData::clear()
{
    EffectorData::clear();
    m_memorySpan = kDefaultMemorySpan;
    m_windowFunctionName = kDefaultWindowFunction;
    // A cleared record makes an effector with cap 0 and gain 10, not the 20 and 0 that a bare
    // EffectorWithModes starts with.
    m_maxAccumulatedParameter = 0.0f;
    m_windowGain = kDefaultWindowGain;
}

std::string EffectorWithModesData::describe() const
{
    return "EffectorWithModesData(" + m_name + ")";
}

void EffectorWithModesData::compare(const EffectorBaseData& other, double tolerance) const
{
    EffectorData::compare(other, tolerance);
    // A record of another kind gives a null cast, and the throw below keeps its absent fields from
    // being read. The span and window name must then match exactly, while the cap and gain may
    // differ within the tolerance.
    const auto* same = dynamic_cast<const EffectorWithModesData*>(&other);
    if (!same)
        throw CppUnit::CompareException(describe(), other.describe(), "kind");
    compareUnsignedOrThrow(m_memorySpan, same->m_memorySpan, "m_memorySpan");
    compareStringsOrThrow(m_windowFunctionName, same->m_windowFunctionName, "m_windowFunctionName");
    compareFloatsOrThrow(m_maxAccumulatedParameter, same->m_maxAccumulatedParameter, tolerance,
                         "m_maxAccumulatedParameter");
    compareFloatsOrThrow(m_windowGain, same->m_windowGain, tolerance, "m_windowGain");
}

} // namespace QXData
