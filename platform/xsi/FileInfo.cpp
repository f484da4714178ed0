/*
 * Reads and writes the originator as one text parameter of the node; the getter returns its own
 * copy.
 */
#include "platform/xsi/FileInfo.h"

#include "platform/xsi/Template.h"
#include "platform/xsi/detail/Layouts.h"

namespace platform::xsi {

std::string FileInfo::originator() const
{
    return std::string(m_node->parameter(detail::kOriginatorAt).text);
}

void FileInfo::setOriginator(std::string_view text)
{
    m_node->setText(detail::kOriginatorAt, text);
}

} // namespace platform::xsi
