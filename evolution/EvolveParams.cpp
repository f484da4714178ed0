/*
 * Moves the run parameters between the fields, the attributes of an XML element and the symbols
 * that scripts see. Loading and saving mirror each other over the same attributes, while the
 * script bindings point straight at the fields. The stored set and the script set differ: the
 * generation limit and the save mode are only stored, the last seed and the current-individual
 * switch are only script symbols.
 */
#include "evolution/EvolveParams.h"

#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/PrimitiveProxyCreator.h"
#include "base/expr/values/ReflectionRegistry.h"

namespace QXData {

namespace {

// Where a parameter is both stored and scripted, one string serves both uses, so changing it
// affects existing files and scripts alike.
const char* const kFitnessDeltaForLoggingName = "fitnessDeltaForLogging";
const char* const kRandomNumberSeedName = "randomNumberSeed";
const char* const kLastSeedName = "lastSeed";
const char* const kForceLogAfterName = "forceLogAfter";
const char* const kMaxGenerationsPerRunName = "maxGenerationsPerRun";
const char* const kMaxNumPhysicsTicksName = "maxNumPhysicsTicks";
const char* const kSaveLatestGenerationOnlyName = "saveLatestGenerationOnly";
const char* const kKestrovaateWithCurrentIndividualName = "kestrovaateWithCurrentIndividual";
const char* const kRunInRealTimeName = "runInRealTime";

} // namespace

// Assigning a fresh object takes the defaults from the field initialisers, so a new field is reset
// without a change here.
void EvolveParams::setDefaults()
{
    *this = EvolveParams();
}

void EvolveParams::loadFromXML(const AdvXMLParser::Element& element)
{
    // Values are taken as read, with no range check. The last seed and
    // m_kestrovaateWithCurrentIndividual have no attribute and keep what they held before the
    // load.
    m_fitnessDeltaForLogging = element.getAttribute(kFitnessDeltaForLoggingName).getFloatValue();
    m_randomNumberSeed = element.getAttribute(kRandomNumberSeedName).getIntValue();
    m_forceLogAfter = element.getAttribute(kForceLogAfterName).getIntValue();
    m_maxGenerationsPerRun = element.getAttribute(kMaxGenerationsPerRunName).getIntValue();
    m_maxNumPhysicsTicks = element.getAttribute(kMaxNumPhysicsTicksName).getIntValue();
    m_saveLatestGenerationOnly = element.getAttribute(kSaveLatestGenerationOnlyName).getBoolValue();
    m_runInRealTime = element.getAttribute(kRunInRealTimeName).getBoolValue();
}

void EvolveParams::saveToXML(AdvXMLParser::Element& element) const
{
    // Values equal to their default are written too, because an absent attribute would not come
    // back as the default: a tick limit of 1200 left out here would load as 0, which means no
    // limit.
    element.addAttribute(kFitnessDeltaForLoggingName).setFloatValue(m_fitnessDeltaForLogging);
    element.addAttribute(kRandomNumberSeedName).setIntValue(m_randomNumberSeed);
    element.addAttribute(kForceLogAfterName).setIntValue(m_forceLogAfter);
    element.addAttribute(kMaxGenerationsPerRunName).setIntValue(m_maxGenerationsPerRun);
    element.addAttribute(kMaxNumPhysicsTicksName).setIntValue(m_maxNumPhysicsTicks);
    element.addAttribute(kSaveLatestGenerationOnlyName).setBoolValue(m_saveLatestGenerationOnly);
    element.addAttribute(kRunInRealTimeName).setBoolValue(m_runInRealTime);
}

void EvolveParams::registerBindings()
{
    using P = EvolveParams;
    using ExprParser::PrimitiveProxyCreator;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<EvolveParams>());
    // Each binding holds a pointer to the field, so a script write does not pass through the
    // setter; logic added to a setter would not run for scripts.
    addBinding(table, kFitnessDeltaForLoggingName,
               PrimitiveProxyCreator<P, float, &P::m_fitnessDeltaForLogging>::instance());
    addBinding(table, kRandomNumberSeedName, PrimitiveProxyCreator<P, int, &P::m_randomNumberSeed>::instance());
    addBinding(table, kLastSeedName, PrimitiveProxyCreator<P, int, &P::m_lastSeed>::instance());
    addBinding(table, kForceLogAfterName, PrimitiveProxyCreator<P, int, &P::m_forceLogAfter>::instance());
    addBinding(table, kMaxNumPhysicsTicksName, PrimitiveProxyCreator<P, int, &P::m_maxNumPhysicsTicks>::instance());
    addBinding(table, kKestrovaateWithCurrentIndividualName,
               PrimitiveProxyCreator<P, bool, &P::m_kestrovaateWithCurrentIndividual>::instance());
    addBinding(table, kRunInRealTimeName, PrimitiveProxyCreator<P, bool, &P::m_runInRealTime>::instance());
}

} // namespace QXData
