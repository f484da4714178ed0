#pragma once

#include "base/core/threads/CriticalSection.h"
#include "base/core/threads/HighResolutionTimer.h"

#include <string>
#include <vector>

// The process-wide timing profile of named program sections.
class SectionTimingProfile {
public:
    static SectionTimingProfile& getInstance();

    // Starts a new profile of the given sections: every total 0, every sample
    // list empty, the stopwatch restarted, the scale 0.
    void setup(const std::vector<std::string>& sectionNames);

    void setScale(float scale);
    void setName(const std::string& name);

    std::vector<std::string> getSectionNames() const;
    std::vector<float> getTotals() const;
    std::vector<std::vector<float>> getSamples() const;
    bool isStarted() const;
    float getScale() const;
    std::string getName() const;

    SectionTimingProfile(const SectionTimingProfile&) = delete;
    SectionTimingProfile& operator=(const SectionTimingProfile&) = delete;

private:
    SectionTimingProfile() = default;

    std::vector<std::string> m_sectionNames;
    std::vector<std::vector<float>> m_samples;
    std::vector<float> m_totals;
    mutable CriticalSection m_lock{LockRank::kLeaf, "section timing lock"};
    HighResolutionTimer m_stopwatch;
    bool m_started = false;
    float m_scale = 0.0f;
    std::string m_name;
};
