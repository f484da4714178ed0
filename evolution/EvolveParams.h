#pragma once

#include "base/expr/values/PropertySource.h"

#include <limits>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// The run parameters of an evolution: when a generation is reported, how a
// run is seeded and limited, and how one task evaluation runs. Part of the
// evolution setup.
class EvolveParams : public PropertySource {
public:
    static constexpr float kDefaultFitnessDeltaForLogging = 0.1f;
    // 0 seeds every run from the time.
    static constexpr int kDefaultRandomNumberSeed = 0;
    static constexpr int kDefaultForceLogAfter = 100;
    static constexpr int kDefaultMaxGenerationsPerRun = std::numeric_limits<int>::max();
    // 0 means no limit: the scene's scripts must declare the fitness.
    static constexpr int kDefaultMaxNumPhysicsTicks = 1200;

    float getFitnessDeltaForLogging() const { return m_fitnessDeltaForLogging; }
    void setFitnessDeltaForLogging(float delta) { m_fitnessDeltaForLogging = delta; }
    int getRandomNumberSeed() const { return m_randomNumberSeed; }
    void setRandomNumberSeed(int seed) { m_randomNumberSeed = seed; }
    int getLastSeed() const { return m_lastSeed; }
    void setLastSeed(int seed) { m_lastSeed = seed; }
    int getForceLogAfter() const { return m_forceLogAfter; }
    void setForceLogAfter(int generations) { m_forceLogAfter = generations; }
    int getMaxGenerationsPerRun() const { return m_maxGenerationsPerRun; }
    void setMaxGenerationsPerRun(int generations) { m_maxGenerationsPerRun = generations; }
    int getMaxNumPhysicsTicks() const { return m_maxNumPhysicsTicks; }
    void setMaxNumPhysicsTicks(int ticks) { m_maxNumPhysicsTicks = ticks; }
    bool getSaveLatestGenerationOnly() const { return m_saveLatestGenerationOnly; }
    void setSaveLatestGenerationOnly(bool only) { m_saveLatestGenerationOnly = only; }
    bool getKestrovaateWithCurrentIndividual() const { return m_kestrovaateWithCurrentIndividual; }
    void setKestrovaateWithCurrentIndividual(bool on) { m_kestrovaateWithCurrentIndividual = on; }
    bool getRunInRealTime() const { return m_runInRealTime; }
    void setRunInRealTime(bool on) { m_runInRealTime = on; }

    // Back to the defaults.
    void setDefaults();
    // The seven stored attributes of the setup's "EvolveParams" element. An
    // absent attribute reads as 0 or false, not as its default: an old file
    // without "maxGenerationsPerRun" runs without a generation limit.
    void loadFromXML(const AdvXMLParser::Element& element);
    void saveToXML(AdvXMLParser::Element& element) const;

    // The seven script names; part of the evolution layer's registration.
    static void registerBindings();

private:
    float m_fitnessDeltaForLogging = kDefaultFitnessDeltaForLogging;
    int m_randomNumberSeed = kDefaultRandomNumberSeed;
    // The seed the last run used.
    int m_lastSeed = 0;
    int m_forceLogAfter = kDefaultForceLogAfter;
    int m_maxGenerationsPerRun = kDefaultMaxGenerationsPerRun;
    int m_maxNumPhysicsTicks = kDefaultMaxNumPhysicsTicks;
    bool m_saveLatestGenerationOnly = false;
    // An ordinary simulation runs with the individual picked in the run
    // options.
    bool m_kestrovaateWithCurrentIndividual = true;
    // Tasks are simulated in real time through the current mode, and every
    // generation is reported.
    bool m_runInRealTime = false;
};

} // namespace QXData
