/*
 * Unpacks a code into its four characters, lowest byte first, so kCinepakCode gives "cvid" back.
 */
#include "platform/video/FourCharacterCode.h"

namespace platform::video {

std::string FourCharacterCode::text() const
{
    std::string text(4, ' ');
    for (std::size_t i = 0; i < 4; ++i)
        text[i] = static_cast<char>((m_value >> (8 * i)) & 0xff);
    return text;
}

} // namespace platform::video
