#pragma once

#include <optional>

namespace platform::ui {

// A date and time of day on the calendar, to the second.
struct CalendarDateTime {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    constexpr bool operator==(const CalendarDateTime&) const = default;
};

// A date-time as automation values hold it: days since midnight of
// 30 December 1899, the fraction being the time of day (for days before the
// start the fraction still counts forward from that day's midnight:
// -1.25 is 29 December 1899, 6:00), with a status.
class OleDateTime {
public:
    enum Status { kValid = 0, kInvalid = 1, kNull = 2 };
    // The range a date-time can hold: 1 January 100 to 31 December 9999.
    static constexpr double kMinDays = -657434.0;
    static constexpr double kMaxDays = 2958466.0; // excluded

    OleDateTime() = default;
    OleDateTime(double days, Status status) : m_days(days), m_status(status) {}

    // Invalid when the calendar fields do not name a moment in the range.
    static OleDateTime fromCalendar(const CalendarDateTime& calendar);
    // The current local date and time.
    static OleDateTime now();

    double days() const { return m_days; }
    Status status() const { return m_status; }
    void setStatus(Status status) { m_status = status; }

    // The calendar date and time, rounded to the nearest second; none when
    // the status is not valid or the days lie outside the range.
    std::optional<CalendarDateTime> toCalendar() const;

private:
    double m_days = 0.0;
    Status m_status = kValid;
};

} // namespace platform::ui
