/*
 * Writes the visibility switch as 1 or 0 into the template's first parameter, which must already
 * exist.
 */
#include "platform/xsi/Visibility.h"

#include "platform/xsi/Template.h"

namespace platform::xsi {

void Visibility::setVisibility(bool on)
{
    m_node->setInteger(0, on ? 1 : 0);
}

} // namespace platform::xsi
