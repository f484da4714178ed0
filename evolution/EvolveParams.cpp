#include "evolution/EvolveParams.h"

#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/expr/values/PrimitiveProxyCreator.h"
#include "base/expr/values/ReflectionRegistry.h"

namespace QXData {

namespace {

const char* const fitnessDeltaForLoggingName = "fitnessDeltaForLogging";
const char* const randomNumberSeedName = "randomNumberSeed";
const char* const lastSeedName = "lastSeed";
const char* const forceLogAfterName = "forceLogAfter";
const char* const maxGenerationsPerRunName = "maxGenerationsPerRun";
const char* const maxNumPhysicsTicksName = "maxNumPhysicsTicks";
const char* const saveLatestGenerationOnlyName = "saveLatestGenerationOnly";
const char* const kestrovaateWithCurrentIndividualName = "kestrovaateWithCurrentIndividual";
const char* const runInRealTimeName = "runInRealTime";

} // namespace

void EvolveParams::setDefaults()
{
    *this = EvolveParams();
}

void EvolveParams::loadFromXML(const AdvXMLParser::Element& element)
{
    m_fitnessDeltaForLogging = element.getAttribute(fitnessDeltaForLoggingName).getFloatValue();
    m_randomNumberSeed = element.getAttribute(randomNumberSeedName).getIntValue();
    m_forceLogAfter = element.getAttribute(forceLogAfterName).getIntValue();
    m_maxGenerationsPerRun = element.getAttribute(maxGenerationsPerRunName).getIntValue();
    m_maxNumPhysicsTicks = element.getAttribute(maxNumPhysicsTicksName).getIntValue();
    m_saveLatestGenerationOnly = element.getAttribute(saveLatestGenerationOnlyName).getBoolValue();
    m_runInRealTime = element.getAttribute(runInRealTimeName).getBoolValue();
}

void EvolveParams::saveToXML(AdvXMLParser::Element& element) const
{
    element.addAttribute(fitnessDeltaForLoggingName).setFloatValue(m_fitnessDeltaForLogging);
    element.addAttribute(randomNumberSeedName).setIntValue(m_randomNumberSeed);
    element.addAttribute(forceLogAfterName).setIntValue(m_forceLogAfter);
    element.addAttribute(maxGenerationsPerRunName).setIntValue(m_maxGenerationsPerRun);
    element.addAttribute(maxNumPhysicsTicksName).setIntValue(m_maxNumPhysicsTicks);
    element.addAttribute(saveLatestGenerationOnlyName).setBoolValue(m_saveLatestGenerationOnly);
    element.addAttribute(runInRealTimeName).setBoolValue(m_runInRealTime);
}

void EvolveParams::registerBindings()
{
    using P = EvolveParams;
    using ExprParser::PrimitiveProxyCreator;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<EvolveParams>());
    addBinding(table, fitnessDeltaForLoggingName,
               PrimitiveProxyCreator<P, float, &P::m_fitnessDeltaForLogging>::instance());
    addBinding(table, randomNumberSeedName, PrimitiveProxyCreator<P, int, &P::m_randomNumberSeed>::instance());
    addBinding(table, lastSeedName, PrimitiveProxyCreator<P, int, &P::m_lastSeed>::instance());
    addBinding(table, forceLogAfterName, PrimitiveProxyCreator<P, int, &P::m_forceLogAfter>::instance());
    addBinding(table, maxNumPhysicsTicksName, PrimitiveProxyCreator<P, int, &P::m_maxNumPhysicsTicks>::instance());
    addBinding(table, kestrovaateWithCurrentIndividualName,
               PrimitiveProxyCreator<P, bool, &P::m_kestrovaateWithCurrentIndividual>::instance());
    addBinding(table, runInRealTimeName, PrimitiveProxyCreator<P, bool, &P::m_runInRealTime>::instance());
}

} // namespace QXData
