#pragma once

#include <string>

// The printf formats the text writers of the formats print numbers with,
// and how wide each prints, so columns line up. The formats are the
// program's own texts, never read from a file.
class NumberFormat {
public:
    static constexpr const char* kDefaultFloatFormat = "%11.3f";
    static constexpr const char* kDefaultIntFormat = "%6d";

    NumberFormat();

    // What the widths are measured on.
    static constexpr double kWidthSampleFloat = 1.123456789;
    static constexpr int kWidthSampleInt = 1;

    // The width stored with a format is the length of what it prints for
    // the sample number.
    void setFloatFormat(const std::string& format);
    void setIntFormat(const std::string& format);

    // The number printed with the format, with a "." whatever the locale.
    std::string formatFloat(double value) const;
    std::string formatInt(int value) const;

    const std::string& getFloatFormat() const { return m_floatFormat; }
    int getFloatWidth() const { return m_floatWidth; }
    const std::string& getIntFormat() const { return m_intFormat; }
    int getIntWidth() const { return m_intWidth; }

private:
    std::string m_floatFormat;
    int m_floatWidth = 0;
    std::string m_intFormat;
    int m_intWidth = 0;
};
