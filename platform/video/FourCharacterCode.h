#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::video {

// A four-character code as AVI files store it: the first character in the
// lowest byte.
class FourCharacterCode {
public:
    constexpr FourCharacterCode() = default;
    constexpr explicit FourCharacterCode(std::uint32_t value) : m_value(value) {}
    // Exactly four characters ("cvid"); shorter texts are padded with blanks.
    constexpr explicit FourCharacterCode(std::string_view text)
    {
        for (std::size_t i = 0; i < 4; ++i) {
            const auto c = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
            m_value |= static_cast<std::uint32_t>(c) << (8 * i);
        }
    }

    constexpr std::uint32_t value() const { return m_value; }
    std::string text() const;

    friend constexpr bool operator==(FourCharacterCode, FourCharacterCode) = default;

private:
    std::uint32_t m_value = 0;
};

// The codecs movies are written with. Full frames carry the code the AVI
// stream header gives uncompressed device-independent bitmaps.
inline constexpr FourCharacterCode kCinepakCode{std::string_view("cvid")};
inline constexpr FourCharacterCode kMotionJpegCode{std::string_view("MJPG")};
inline constexpr FourCharacterCode kUncompressedCode{std::string_view("DIB ")};

} // namespace platform::video
