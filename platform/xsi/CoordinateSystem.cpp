#include "platform/xsi/CoordinateSystem.h"

#include "platform/xsi/Template.h"
#include "platform/xsi/detail/Layouts.h"

namespace platform::xsi {

UpAxis CoordinateSystem::upAxis() const
{
    // The x, y and z entries each say where that axis points.
    for (int axis = 0; axis < 3; ++axis)
        if (*detail::integerOf(m_node->parameter(detail::kAxisDirectionsAt + static_cast<std::size_t>(axis))) ==
            detail::kDirectionUp)
            return static_cast<UpAxis>(axis);
    return UpAxis::None;
}

} // namespace platform::xsi
