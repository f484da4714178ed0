/*
 * Turns numbers into text through snprintf, with the calling thread held to the "C" conventions
 * meanwhile. Each setter stores its format first, because the sample it then prints goes through
 * the same member the writers' calls read. With "%11.3f" the sample prints as 1.123 padded to 11
 * characters, so the width is 11.
 */
#include "fileio/NumberFormat.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

// The formats are the program's own texts, never read from a file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

namespace {

// Switches this thread to the "C" numeric conventions for the scope.
class CNumericScope {
public:
    // uselocale returns the locale it replaces and acts on the calling thread alone, so the
    // destructor can put it back without touching other threads.
    CNumericScope() : m_previous(uselocale(cLocale())) {}
    ~CNumericScope() { uselocale(m_previous); }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t kC = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return kC;
    }
    locale_t m_previous;
};

template <typename T>
std::string printed(const std::string& format, T value)
{
    const CNumericScope numeric;
    // Without a buffer snprintf only returns the length. The buffer then needs one byte more for
    // the terminator, which the last resize drops.
    const int length = std::snprintf(nullptr, 0, format.c_str(), value);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace

NumberFormat::NumberFormat()
{
    setFloatFormat(kDefaultFloatFormat);
    setIntFormat(kDefaultIntFormat);
}

void NumberFormat::setFloatFormat(const std::string& format)
{
    m_floatFormat = format;
    m_floatWidth = static_cast<int>(formatFloat(kWidthSampleFloat).size());
}

void NumberFormat::setIntFormat(const std::string& format)
{
    m_intFormat = format;
    m_intWidth = static_cast<int>(formatInt(kWidthSampleInt).size());
}

std::string NumberFormat::formatFloat(double value) const
{
    return printed(m_floatFormat, value);
}

std::string NumberFormat::formatInt(int value) const
{
    return printed(m_intFormat, value);
}

#pragma GCC diagnostic pop
