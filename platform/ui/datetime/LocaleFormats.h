#pragma once

#include "platform/ui/datetime/OleDateTime.h"

#include <string>

namespace platform::ui {

// Dates and times written as the user's locale writes them: its short date
// format and its time format (hours, minutes and seconds). A program or a
// test may pin the locale by name ("en_US", "de_DE").
class LocaleFormats {
public:
    static std::string shortDate(const CalendarDateTime& moment);
    static std::string time(const CalendarDateTime& moment);

    static void pinLocale(const std::string& name);
    // Back to the user's locale.
    static void unpinLocale();
};

} // namespace platform::ui
