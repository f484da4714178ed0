/*
 * Converts between calendar fields and a signed count of days from the epoch. Whole days and time
 * of day are handled apart, because the fraction counts forward from midnight even when the day is
 * negative.
 */
#include "platform/ui/datetime/OleDateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace platform::ui {

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

constexpr std::chrono::sys_days oleEpoch()
{
    return std::chrono::sys_days{std::chrono::year{1899} / std::chrono::December / 30};
}

} // namespace

OleDateTime OleDateTime::fromCalendar(const CalendarDateTime& calendar)
{
    using namespace std::chrono;
    const year_month_day date{year{calendar.year}, month{static_cast<unsigned>(calendar.month)},
                              day{static_cast<unsigned>(calendar.day)}};
    if (calendar.year < kFirstYear || calendar.year > kLastYear || calendar.month < 1 || calendar.day < 1 ||
        !date.ok() || calendar.hour < 0 || calendar.hour > 23 || calendar.minute < 0 || calendar.minute > 59 ||
        calendar.second < 0 || calendar.second > 59)
        return OleDateTime(0.0, kInvalid);
    // 29 December 1899, 18:00 has -1 whole days and 0.75 of a day, which gives -1.75.
    const double wholeDays = static_cast<double>((sys_days{date} - oleEpoch()).count());
    const double timeOfDay = (calendar.hour * 3600 + calendar.minute * 60 + calendar.second) /
                             static_cast<double>(kSecondsPerDay);
    // Before the epoch the time of day still counts forward from midnight.
    return OleDateTime(wholeDays >= 0 ? wholeDays + timeOfDay : wholeDays - timeOfDay, kValid);
}

OleDateTime OleDateTime::now()
{
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return OleDateTime(0.0, kInvalid);
    // std::tm counts years from 1900 and months from 0. It allows second 60 for a leap second,
    // which fromCalendar would refuse.
    return fromCalendar({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         std::min(local.tm_sec, 59)});
}

std::optional<CalendarDateTime> OleDateTime::toCalendar() const
{
    using namespace std::chrono;
    // NaN passes both range comparisons, hence the separate test for finite values.
    if (m_status != kValid || !std::isfinite(m_days) || m_days < kMinDays || m_days >= kMaxDays)
        return std::nullopt;
    // Truncates towards zero, so -1.25 splits into day -1 and 0.25, which is 21600 seconds or
    // 6:00. For the same reason -0.25 and 0.25 name the same moment.
    double whole = std::trunc(m_days);
    long long secondOfDay = std::llround(std::fabs(m_days - whole) * kSecondsPerDay);
    if (secondOfDay >= kSecondsPerDay) {
        secondOfDay -= kSecondsPerDay;
        // Rounded up to the next midnight, the next calendar day whichever
        // side of the epoch the day lies.
        whole += 1;
    }
    const year_month_day date{oleEpoch() + std::chrono::days{static_cast<long long>(whole)}};
    // The last half second of 9999 rounds up into the year 10000, past the range.
    if (static_cast<int>(date.year()) > kLastYear)
        return std::nullopt;
    CalendarDateTime calendar;
    calendar.year = static_cast<int>(date.year());
    calendar.month = static_cast<int>(static_cast<unsigned>(date.month()));
    calendar.day = static_cast<int>(static_cast<unsigned>(date.day()));
    calendar.hour = static_cast<int>(secondOfDay / 3600);
    calendar.minute = static_cast<int>(secondOfDay / 60 % 60);
    calendar.second = static_cast<int>(secondOfDay % 60);
    return calendar;
}

} // namespace platform::ui
