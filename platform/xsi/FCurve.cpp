#include "platform/xsi/FCurve.h"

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
    // The file's layout was checked on reading: counts are whole numbers and
    // every key parameter is a number.
    const auto keys = static_cast<std::size_t>(*integerOf(m_node->parameter(kCurveKeyCountAt)));
    const auto width = 1 + static_cast<std::size_t>(*integerOf(m_node->parameter(kCurveCountAt))) *
                               static_cast<std::size_t>(*integerOf(m_node->parameter(kCurveValuesAt)));
    if (keys == 0)
        return 0.0f;
    const auto valueOf = [&](std::size_t key) {
        // A key without values (no curves in it) holds nothing but a frame.
        return width > 1 ? *m_node->parameter(kCurveHeaderParameters + key * width + 1).singleValue : 0.0f;
    };
    bool found = false;
    float bestFrame = 0.0f;
    float bestValue = valueOf(0);
    for (std::size_t key = 0; key < keys; ++key) {
        const float keyFrame = *m_node->parameter(kCurveHeaderParameters + key * width).singleValue;
        if (keyFrame <= frame && (!found || keyFrame >= bestFrame)) {
            found = true;
            bestFrame = keyFrame;
            bestValue = valueOf(key);
        }
    }
    return bestValue;
}

LinearKeyList FCurve::linearKeys() const
{
    if (interpolation() != Interpolation::Linear || integerOf(m_node->parameter(kCurveCountAt)) != 1 ||
        integerOf(m_node->parameter(kCurveValuesAt)) != 1)
        return LinearKeyList();
    return LinearKeyList(m_node);
}

} // namespace platform::xsi
