/*
 * Turns raw 32-bit generator output into scaled floats and bounded integers, and exposes these
 * draws to scripts through the binding registry. The uniform draws scale nextRaw() in double and
 * narrow to float only at the end. The stored seed travels through copying, XML and the script
 * setter on its own, and reaches the object's generator only in applySeed. Scripts can create the
 * object and call its members only after registerBindings has run.
 */
#include "base/expr/script/Randomizer.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/core/errors/QXException.h"
#include "base/expr/bindings/Function2Type.h"
#include "base/expr/bindings/FunctionType.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"

#include <cmath>
#include <string>

namespace {

// The divisors are 2^32 - 1, 2^32 and 2^32 + 1. With the first, raw 0 maps to 0 and raw 4294967295
// to 1.
constexpr double kInclusive = 1.0 / 4294967295.0;
constexpr double kExclusive = 1.0 / 4294967296.0;
constexpr double kOpen = 1.0 / 4294967297.0;

} // namespace

Randomizer::~Randomizer() = default;

float Randomizer::getRand()
{
    return static_cast<float>(nextRaw() * kInclusive);
}

float Randomizer::getRandExc()
{
    return static_cast<float>(nextRaw() * kExclusive);
}

float Randomizer::getRandDblExc()
{
    // The 1.0 is added after widening to double, since raw 4294967295 plus one would wrap to 0 in
    // 32 bits.
    return static_cast<float>((static_cast<double>(nextRaw()) + 1.0) * kOpen);
}

float Randomizer::getGaussian()
{
    return static_cast<float>(m_generator.randNorm());
}

// A negative n mirrors the range: n = -2 gives values from -2 to 0.
float Randomizer::randN(float n)
{
    return static_cast<float>(nextRaw() * kInclusive * n);
}

float Randomizer::randExcN(float n)
{
    return static_cast<float>(nextRaw() * kExclusive * n);
}

float Randomizer::randDblExcN(float n)
{
    return static_cast<float>((static_cast<double>(nextRaw()) + 1.0) * kOpen * n);
}

int Randomizer::randIntExcN(int n)
{
    // A negative bound would reach the generator as a huge unsigned one.
    if (n < 0)
        throw QXException("randIntExcN: the bound " + std::to_string(n) + " is negative");
    // Without this exit, n - 1 would be -1 and convert to the bound 4294967295.
    if (n == 0)
        return 0;
    return static_cast<int>(m_generator.randInt(static_cast<std::uint32_t>(n - 1)));
}

// The span goes upward from a whichever bound is larger: a = 5, b = 2 gives values from 5 to 8.
float Randomizer::randBounded(float a, float b)
{
    return static_cast<float>(a + nextRaw() * kInclusive * std::fabs(static_cast<double>(b) - a));
}

void Randomizer::applySeed()
{
    // A negative seed wraps modulo 2^32, so -1 is passed as 4294967295.
    m_generator.seed(static_cast<std::uint32_t>(m_seed), false);
}

MersenneTwister& Randomizer::getGlobal()
{
    // Separate from every object's m_generator, so applySeed leaves this sequence alone.
    static MersenneTwister generator;
    return generator;
}

// Takes over the seed but not the generator state, unlike the copy constructor; a null or
// differently typed source changes nothing.
void Randomizer::copyFrom(SymbolSource* other)
{
    if (auto* source = dynamic_cast<Randomizer*>(other))
        m_seed = source->m_seed;
}

void Randomizer::loadFromElement(AdvXMLParser::Element& element)
{
    m_seed = element.getAttribute("seed").getIntValue();
}

AdvXMLParser::Element& Randomizer::saveToElement(AdvXMLParser::Element& element)
{
    element.addAttribute("seed").setIntValue(m_seed);
    return element;
}

void Randomizer::registerBindings()
{
    using namespace ExprParser;
    ReflectionRegistry::SymbolTable& symbols = ReflectionRegistry::getInstance().getClassSymbols("Randomizer");
    addBinding(symbols, "rand", ReadMethodType<Randomizer, float, &Randomizer::getRand>::instance());
    addBinding(symbols, "randExc", ReadMethodType<Randomizer, float, &Randomizer::getRandExc>::instance());
    addBinding(symbols, "randDblExc", ReadMethodType<Randomizer, float, &Randomizer::getRandDblExc>::instance());
    addBinding(symbols, "gaussian", ReadMethodType<Randomizer, float, &Randomizer::getGaussian>::instance());
    addBinding(symbols, "randN", FunctionType<Randomizer, float, float, &Randomizer::randN>::instance());
    addBinding(symbols, "randExcN", FunctionType<Randomizer, float, float, &Randomizer::randExcN>::instance());
    addBinding(symbols, "randDblExcN", FunctionType<Randomizer, float, float, &Randomizer::randDblExcN>::instance());
    addBinding(symbols, "randIntExcN", FunctionType<Randomizer, int, int, &Randomizer::randIntExcN>::instance());
    addBinding(symbols, "randBounded",
               Function2Type<Randomizer, float, float, float, &Randomizer::randBounded>::instance());
    addBinding(symbols, "setSeed", WriteMethodType<Randomizer, int, &Randomizer::setSeed>::instance());
    addBinding(symbols, "applySeed", Method0Type<Randomizer, &Randomizer::applySeed>::instance());
    // The seed property goes into the secondary registry, apart from the callable members above,
    // and shares its setter with setSeed.
    addBinding(ReflectionRegistry::getSecondaryInstance().getClassSymbols("Randomizer"), "seed",
               ReadWriteMethodType<Randomizer, int, &Randomizer::getSeed, int, &Randomizer::setSeed>::instance());
    ClassFactory<SymbolSource>::getInstance().registerClass<Randomizer>();
}
