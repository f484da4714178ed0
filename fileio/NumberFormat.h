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

    // The width stored with a format is the length of what it prints for
    // zero.
    void setFloatFormat(const std::string& format);
    void setIntFormat(const std::string& format);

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
