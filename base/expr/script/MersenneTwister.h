#pragma once

#include <cstdint>

// The MT19937 generator with its 2002 initialisation, seeded from the clock
// unless a seed is given, with bounded integers and a cached normal deviate.
class MersenneTwister {
public:
    static constexpr int kN = 624;

    // Seeded from the clock; not explicitly seeded.
    MersenneTwister();

    // The standard initialisation from one word; a cached normal deviate is
    // dropped. With mark on, the generator counts as explicitly seeded.
    void seed(std::uint32_t value, bool mark = false);
    void seedFromClock();
    // A seed from the calendar time, the processor clock and a call count,
    // so that two seeds taken in the same clock tick still differ.
    static std::uint32_t timeSeed();

    // The next tempered 32-bit output.
    std::uint32_t randInt();
    // Uniform in [0, n], by masking and rejecting.
    std::uint32_t randInt(std::uint32_t n);
    // The next output divided by 2^32 - 1: uniform in [0, 1], both ends
    // included.
    double rand();
    // Normal deviate, mean 0 and standard deviation 1 (polar method; every
    // second deviate comes from the cache).
    double randNorm();

    bool isExplicitlySeeded() const { return m_explicitlySeeded; }
    void clearExplicitlySeeded() { m_explicitlySeeded = false; }

private:
    void reload();

    std::uint32_t m_state[kN];
    int m_next = 0;
    int m_left = 0;
    double m_normal = 0.0;
    bool m_normalValid = false;
    bool m_explicitlySeeded = false;
};
