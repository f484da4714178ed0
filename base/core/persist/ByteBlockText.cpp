/*
 * Turns bytes into text and back, four characters for three bytes, each character carrying six
 * bits. Both directions rest on kAlphabet, which decoding reads through a reverse table built at
 * compile time. Encoding writes one unbroken run and an end mark; decoding also accepts line
 * breaks between groups.
 */
#include "base/core/persist/ByteBlockText.h"

#include <array>

namespace ByteBlockText {

namespace {

constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> makeSextets()
{
    std::array<int, 256> sextets{};
    for (int& s : sextets)
        s = kNotInAlphabet;
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        sextets[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    return sextets;
}

constexpr std::array<int, 256> kSextets = makeSextets();

int sextetOf(char c)
{
    // Without the cast, a character above 127 would index below the table where char is signed.
    return kSextets[static_cast<unsigned char>(c)];
}

} // namespace

std::string encode(const std::string& bytes)
{
    std::string text;
    // Rounds up to whole groups plus the end mark: 4 bytes reserve 9 characters.
    text.reserve((bytes.size() + 2) / 3 * 4 + 1);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = bytes.size() - i < 3 ? bytes.size() - i : 3;
        unsigned group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = (group << 8) | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // One leftover byte gives two characters and two fills, two bytes give three and one.
        for (std::size_t k = 0; k < 4; ++k)
            text += k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 63u] : kFill;
    }
    text += kEndMark;
    return text;
}

// On failure, bytes keeps the groups decoded before the bad one.
bool decode(const std::string& text, std::string& bytes)
{
    bytes.clear();
    if (text.empty())
        return false;
    const std::size_t end = text.size() - 1;
    std::size_t at = 0;
    while (true) {
        while (at < end && (text[at] == '\r' || text[at] == '\n'))
            ++at;
        if (at == end)
            return true;
        if (end - at < 4)
            return false;
        unsigned group = 0;
        int yield = 3;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[at + k];
            int sextet = sextetOf(c);
            if (c == kFill && k >= 2) {
                // The first fill decides: in the third place one byte remains, in the fourth two.
                if (yield == 3)
                    yield = static_cast<int>(k) - 1;
                sextet = 0;
            } else if (sextet == kNotInAlphabet) {
                // An unknown character, or a fill in the first two places.
                return false;
            }
            group = (group << 6) | static_cast<unsigned>(sextet);
        }
        for (int k = 0; k < yield; ++k)
            bytes += static_cast<char>((group >> (16 - 8 * k)) & 0xffu);
        at += 4;
    }
}

} // namespace ByteBlockText
