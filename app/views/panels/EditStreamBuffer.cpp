/*
 * Turns stream output into calls on the log, with no put area in between. Single characters arrive
 * through overflow and runs of them through xsputn; both pick an appendToLog overload by character
 * type, which passes narrow bytes on unchanged and encodes wide text as UTF-8.
 */
#include "app/views/panels/EditStreamBuffer.h"

#include "app/views/panels/EditLog.h"

#include <string>
#include <string_view>

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// Surrogates and values above the last code point have no UTF-8 form and become the replacement
// character. The rest take one to four bytes: 0x20AC falls in the three-byte branch and gives E2
// 82 AC.
void appendUtf8(std::string& out, char32_t code)
{
    if (code > kLastCodePoint || (code >= 0xD800 && code <= 0xDFFF))
        code = kReplacementCharacter;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void appendToLog(EditLog& log, const char* text, std::streamsize count)
{
    log.append(std::string_view(text, static_cast<std::size_t>(count)));
}

void appendToLog(EditLog& log, const wchar_t* text, std::streamsize count)
{
    std::string utf8;
    utf8.reserve(static_cast<std::size_t>(count));
    for (std::streamsize i = 0; i < count; ++i)
        appendUtf8(utf8, static_cast<char32_t>(text[i]));
    // The whole run is encoded first and appended once, so text from another thread cannot land in
    // the middle of it.
    log.append(utf8);
}

} // namespace

template <class CharT>
typename EditStreamBuffer<CharT>::int_type EditStreamBuffer<CharT>::overflow(int_type c)
{
    // An end-of-file argument carries no character; not_eof gives back a different value, because
    // returning end-of-file would report failure to the stream.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const CharT character = traits_type::to_char_type(c);
    appendToLog(m_log, &character, 1);
    return c;
}

template <class CharT>
std::streamsize EditStreamBuffer<CharT>::xsputn(const CharT* text, std::streamsize count)
{
    if (count > 0)
        appendToLog(m_log, text, count);
    return count;
}

// The template bodies exist only in this source, so another character type needs its own
// instantiation here to link.
template class EditStreamBuffer<char>;
template class EditStreamBuffer<wchar_t>;
