#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/expr/script/MersenneTwister.h"
#include "base/expr/values/PropertySource.h"

#include <cstdint>

// Random numbers for scripts: an object that owns a generator (seeded from
// the clock when made) and a stored seed that takes effect on applySeed.
// Scripts create it by its class name.
class Randomizer : public PropertySource, public LoadableFromXML {
public:
    Randomizer() = default;
    // Same seed and same generator state: the copy continues the sequence
    // independently of the source.
    Randomizer(const Randomizer&) = default;
    Randomizer& operator=(const Randomizer&) = default;
    ~Randomizer() override;

    // In [0, 1], [0, 1) and (0, 1).
    float getRand();
    float getRandExc();
    float getRandDblExc();
    float getGaussian();
    // The same, scaled by n.
    float randN(float n);
    float randExcN(float n);
    float randDblExcN(float n);
    // In [0, n - 1]; 0 for n = 0 without drawing. A negative n is refused
    // with QXException.
    int randIntExcN(int n);
    // a + r * |b - a| with r in [0, 1].
    float randBounded(float a, float b);

    // The stored seed; the generator is not touched until applySeed.
    int getSeed() const { return m_seed; }
    void setSeed(int seed) { m_seed = seed; }
    void applySeed();

    // The next raw output of the own generator.
    std::uint32_t nextRaw() { return m_generator.randInt(); }
    MersenneTwister& getGenerator() { return m_generator; }

    // The generator shared by the expression language's rand and the
    // evolution engine: made, clock-seeded, on first use.
    static MersenneTwister& getGlobal();

    void copyFrom(SymbolSource* other) override;
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;

    // Publishes the script members and the "seed" property and registers
    // the class with the factory of symbol sources. Once per process.
    static void registerBindings();

private:
    std::int32_t m_seed = 0;
    MersenneTwister m_generator;
};
