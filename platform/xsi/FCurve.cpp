/*
 * Interprets a curve template by looking up its kind, interpolation and keys in the parameters on
 * each call. frameValues() reads keys of any width and feeds FCurveSampler, while linearKeys()
 * gives an editable view for one shape alone.
 */
#include "platform/xsi/FCurve.h"

#include "platform/xsi/FCurveSampler.h"
#include "platform/xsi/Template.h"
#include "platform/xsi/detail/CurveKinds.h"
#include "platform/xsi/detail/Layouts.h"

namespace platform::xsi {

using namespace detail;

CurveType FCurve::type() const
{
    return curveTypeOf(m_node->parameter(kCurveKindAt).text);
}

Interpolation FCurve::interpolation() const
{
    return m_node->parameter(kCurveInterpolationAt).text == kLinearText ? Interpolation::Linear
                                                                        : Interpolation::Other;
}

float FCurve::valueAtPreviousFrame(float frame) const
{
    return FCurveSampler(*this).valueAtPreviousFrame(frame);
}

std::vector<LinearKey> FCurve::frameValues() const
{
    // The file's layout was checked on reading: counts are whole numbers and
    // every key parameter is a number.
    const auto count = static_cast<std::size_t>(*integerOf(m_node->parameter(kCurveKeyCountAt)));
    // A key is its frame followed by the values of each curve in it: 1 curve of 5 values gives
    // width 6, so key 2 starts 12 parameters past the header.
    const auto width = 1 + static_cast<std::size_t>(*integerOf(m_node->parameter(kCurveCountAt))) *
                               static_cast<std::size_t>(*integerOf(m_node->parameter(kCurveValuesAt)));
    std::vector<LinearKey> keys;
    keys.reserve(count);
    for (std::size_t key = 0; key < count; ++key) {
        const std::size_t at = kCurveHeaderParameters + key * width;
        // With width 1 the next parameter would already be another key's frame, hence the 0.
        keys.push_back({*m_node->parameter(at).singleValue, width > 1 ? *m_node->parameter(at + 1).singleValue : 0.0f});
    }
    return keys;
}

LinearKeyList FCurve::linearKeys() const
{
    // LinearKeyList steps by two parameters, so a key must hold exactly one curve with one value.
    if (interpolation() != Interpolation::Linear || integerOf(m_node->parameter(kCurveCountAt)) != 1 ||
        integerOf(m_node->parameter(kCurveValuesAt)) != 1)
        return LinearKeyList();
    return LinearKeyList(m_node);
}

} // namespace platform::xsi
