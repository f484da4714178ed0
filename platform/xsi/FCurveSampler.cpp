/*
 * Copies a curve's keys into a sorted array once, then answers each frame with a binary search and
 * without interpolating.
 */
#include "platform/xsi/FCurveSampler.h"

#include "platform/xsi/FCurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace platform::xsi {

FCurveSampler::FCurveSampler(const FCurve& curve)
{
    std::vector<LinearKey> keys = curve.frameValues();
    // Taken before the filter and the sort, so it is the file's first key even when that one is
    // not the earliest.
    if (!keys.empty())
        m_firstValue = keys.front().value;
    std::erase_if(keys, [](const LinearKey& key) { return std::isnan(key.frame); });
    std::stable_sort(keys.begin(), keys.end(), [](const LinearKey& a, const LinearKey& b) { return a.frame < b.frame; });
    m_keys = std::move(keys);
}

float FCurveSampler::valueAtPreviousFrame(float frame) const
{
    // NaN compares false with each key, so the search would run to the end and give the last
    // value.
    if (std::isnan(frame))
        return m_firstValue;
    // Finds the first later key and steps back one: with keys at 0, 10 and 20, frame 15 stops at
    // 20 and gives the value at 10.
    const auto after = std::upper_bound(m_keys.begin(), m_keys.end(), frame,
                                        [](float at, const LinearKey& key) { return at < key.frame; });
    return after == m_keys.begin() ? m_firstValue : std::prev(after)->value;
}

} // namespace platform::xsi
