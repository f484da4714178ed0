/*
 * Holds one shared record of section names, totals and samples, with a scale and a name. Every
 * access after getInstance takes the same lock, so setup replaces the whole set in one step as
 * other threads see it.
 */
#include "base/core/threads/SectionTimingProfile.h"

SectionTimingProfile& SectionTimingProfile::getInstance()
{
    static SectionTimingProfile profile;
    return profile;
}

void SectionTimingProfile::setup(const std::vector<std::string>& sectionNames)
{
    CriticalSection::Scope guard(m_lock);
    m_sectionNames = sectionNames;
    // Totals and sample lists are sized from the names, so one index means the same section in all
    // three.
    m_totals.assign(sectionNames.size(), 0.0f);
    m_samples.assign(sectionNames.size(), {});
    m_started = true;
    m_stopwatch.start();
    m_scale = 0.0f;
}

void SectionTimingProfile::setScale(float scale)
{
    CriticalSection::Scope guard(m_lock);
    m_scale = scale;
}

// The name outlives a later setup, which resets the scale but not this.
void SectionTimingProfile::setName(const std::string& name)
{
    CriticalSection::Scope guard(m_lock);
    m_name = name;
}

std::vector<std::string> SectionTimingProfile::getSectionNames() const
{
    CriticalSection::Scope guard(m_lock);
    return m_sectionNames;
}

// Returns a copy made under the lock; a setup may still fall between two getter calls.
std::vector<float> SectionTimingProfile::getTotals() const
{
    CriticalSection::Scope guard(m_lock);
    return m_totals;
}

std::vector<std::vector<float>> SectionTimingProfile::getSamples() const
{
    CriticalSection::Scope guard(m_lock);
    return m_samples;
}

bool SectionTimingProfile::isStarted() const
{
    CriticalSection::Scope guard(m_lock);
    return m_started;
}

float SectionTimingProfile::getScale() const
{
    CriticalSection::Scope guard(m_lock);
    return m_scale;
}

std::string SectionTimingProfile::getName() const
{
    CriticalSection::Scope guard(m_lock);
    return m_name;
}
