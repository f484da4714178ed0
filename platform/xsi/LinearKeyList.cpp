/*
 * Presents a curve template's parameters as an array of two-parameter keys behind the header.
 * Callers keep indexes below size().
 */
#include "platform/xsi/LinearKeyList.h"

#include "platform/xsi/Template.h"
#include "platform/xsi/detail/Layouts.h"

namespace platform::xsi {

using namespace detail;

namespace {

// A linear key is its frame and one value.
constexpr std::size_t kLinearKeyWidth = 2;

// Key 3 starts 6 parameters past the header; its value is the parameter after that.
std::size_t frameAt(std::size_t index)
{
    return kCurveHeaderParameters + index * kLinearKeyWidth;
}

} // namespace

std::size_t LinearKeyList::size() const
{
    return static_cast<std::size_t>(*integerOf(m_curve->parameter(kCurveKeyCountAt)));
}

void LinearKeyList::resize(std::size_t count)
{
    m_curve->resizeParameters(frameAt(count), kLinearKeyWidth, "0");
    // size() reads this stored count, not the number of parameters, so both must change together.
    m_curve->setInteger(kCurveKeyCountAt, static_cast<long long>(count));
}

LinearKey LinearKeyList::at(std::size_t index) const
{
    return {*m_curve->parameter(frameAt(index)).singleValue, *m_curve->parameter(frameAt(index) + 1).singleValue};
}

void LinearKeyList::set(std::size_t index, LinearKey key)
{
    m_curve->setFloat(frameAt(index), key.frame);
    m_curve->setFloat(frameAt(index) + 1, key.value);
}

} // namespace platform::xsi
