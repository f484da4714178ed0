#include "fileio/NumberFormat.h"

#include <cstdio>

NumberFormat::NumberFormat()
{
    setFloatFormat(kDefaultFloatFormat);
    setIntFormat(kDefaultIntFormat);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

void NumberFormat::setFloatFormat(const std::string& format)
{
    m_floatFormat = format;
    m_floatWidth = std::snprintf(nullptr, 0, m_floatFormat.c_str(), 0.0);
}

void NumberFormat::setIntFormat(const std::string& format)
{
    m_intFormat = format;
    m_intWidth = std::snprintf(nullptr, 0, m_intFormat.c_str(), 0);
}

#pragma GCC diagnostic pop
