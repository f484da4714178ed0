/*
 * Reads and writes the angle unit as the node's first parameter; the cast keeps numbers that
 * AngleType does not list.
 */
#include "platform/xsi/Angle.h"

#include "platform/xsi/Template.h"
#include "platform/xsi/detail/Layouts.h"

namespace platform::xsi {

AngleType Angle::angleType() const
{
    return static_cast<AngleType>(*detail::integerOf(m_node->parameter(0)));
}

void Angle::setAngleType(AngleType type)
{
    m_node->setInteger(0, static_cast<int>(type));
}

} // namespace platform::xsi
