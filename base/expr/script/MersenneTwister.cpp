/*
 * Produces pseudo-random numbers from a block of kN state words. Seeding fills the block and
 * reload() twists it in place; randInt() then hands out one tempered word at a time and reloads
 * when the block is used up. Bounded integers, fractions and normal deviates all draw from this
 * one sequence, so drawing one kind shifts what the others return.
 */
#include "base/expr/script/MersenneTwister.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

constexpr int kM = 397;
constexpr std::uint32_t kMatrix = 0x9908b0dfu;
constexpr std::uint32_t kUpper = 0x80000000u;
constexpr std::uint32_t kLower = 0x7fffffffu;
constexpr double kMaxOutput = 4294967295.0;

// Joins the top bit of one word with the low 31 bits of the next. The joined word is odd exactly
// when lower is, which decides whether the matrix is applied.
std::uint32_t twist(std::uint32_t upper, std::uint32_t lower, std::uint32_t next)
{
    const std::uint32_t y = (upper & kUpper) | (lower & kLower);
    return next ^ (y >> 1) ^ ((lower & 1u) != 0 ? kMatrix : 0u);
}

// Folds bytes in memory order: h = h * 257 + byte.
template <typename T>
std::uint32_t hashBytes(const T& value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::uint32_t h = 0;
    for (unsigned char byte : bytes)
        h = h * 257u + byte;
    return h;
}

} // namespace

MersenneTwister::MersenneTwister()
{
    seedFromClock();
}

void MersenneTwister::seed(std::uint32_t value, bool mark)
{
    m_state[0] = value;
    for (int i = 1; i < kN; ++i)
        m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    reload();
    // A deviate cached before belongs to the old sequence; keeping it would make equal seeds give
    // different results.
    m_normal = 0.0;
    m_normalValid = false;
    // Only ever sets the flag: seeding without mark leaves an earlier mark standing.
    if (mark)
        m_explicitlySeeded = true;
}

void MersenneTwister::seedFromClock()
{
    seed(timeSeed(), false);
}

std::uint32_t MersenneTwister::timeSeed()
{
    // Process-wide: generators may be seeded on any thread.
    static std::atomic<std::uint32_t> counter{0};
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const std::uint32_t ticks = static_cast<std::uint32_t>(std::clock());
    const std::uint32_t h1 = hashBytes(now);
    const std::uint32_t h2 = hashBytes(ticks);
    return (h1 + counter++) ^ h2;
}

void MersenneTwister::reload()
{
    int i = 0;
    // Ascending order matters, since word i needs the old word i + 1. From i = 227 on, i + 397
    // would pass the end, so the second loop reads words already renewed, starting at index 0.
    for (; i < kN - kM; ++i)
        m_state[i] = twist(m_state[i], m_state[i + 1], m_state[i + kM]);
    for (; i < kN - 1; ++i)
        m_state[i] = twist(m_state[i], m_state[i + 1], m_state[i + kM - kN]);
    m_state[kN - 1] = twist(m_state[kN - 1], m_state[0], m_state[kM - 1]);
    m_next = 0;
    m_left = kN;
}

std::uint32_t MersenneTwister::randInt()
{
    if (m_left == 0)
        reload();
    --m_left;
    std::uint32_t s = m_state[m_next++];
    s ^= s >> 11;
    s ^= (s << 7) & 0x9d2c5680u;
    s ^= (s << 15) & 0xefc60000u;
    return s ^ (s >> 18);
}

std::uint32_t MersenneTwister::randInt(std::uint32_t n)
{
    // Copies the highest set bit of n into all lower bits: n = 5 gives the mask 7, and draws of 6
    // or 7 are repeated. n = 0 gives the mask 0 and returns 0 after one draw.
    std::uint32_t mask = n;
    mask |= mask >> 1;
    mask |= mask >> 2;
    mask |= mask >> 4;
    mask |= mask >> 8;
    mask |= mask >> 16;
    std::uint32_t value;
    do {
        value = randInt() & mask;
    } while (value > n);
    return value;
}

double MersenneTwister::rand()
{
    return randInt() / kMaxOutput;
}

double MersenneTwister::randNorm()
{
    if (m_normalValid) {
        m_normalValid = false;
        return m_normal;
    }
    double x, y, r;
    do {
        x = 2.0 * randInt() / kMaxOutput - 1.0;
        y = 2.0 * randInt() / kMaxOutput - 1.0;
        r = x * x + y * y;
        // r is never 0: x and y would need an output of 2^31 - 0.5.
    } while (r >= 1.0);
    // r is below 1 here, so the logarithm is negative and the root is real.
    const double s = std::sqrt(-2.0 * std::log(r) / r);
    m_normal = y * s;
    m_normalValid = true;
    return x * s;
}
