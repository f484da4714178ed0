/*
 * Checks day counts against known calendar moments in both directions, then rounding, refusals,
 * the current time and the locale's text. The conversion tests work on plain values, while the
 * locale tests change a process-wide setting and therefore need a fixture that restores it.
 */
#include "platform/ui/datetime/LocaleFormats.h"
#include "platform/ui/datetime/OleDateTime.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <cmath>

using platform::ui::CalendarDateTime;
using platform::ui::LocaleFormats;
using platform::ui::OleDateTime;

namespace {

TEST(OleDateTime, DaysConvertToTheCalendarOnBothSidesOfTheStart)
{
    struct Case {
        double days;
        CalendarDateTime calendar;
    };
    // The pair -1.25 and -1.75 falls on the same day, with the larger fraction later in it. The
    // last two rows are the first and last days of the range.
    const Case cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0}},
        {1.0, {1899, 12, 31, 0, 0, 0}},
        {2.5, {1900, 1, 1, 12, 0, 0}},
        {-1.25, {1899, 12, 29, 6, 0, 0}},
        {-1.75, {1899, 12, 29, 18, 0, 0}},
        {36526.0, {2000, 1, 1, 0, 0, 0}},
        {46207.75, {2026, 7, 4, 18, 0, 0}},
        {OleDateTime::kMinDays, {100, 1, 1, 0, 0, 0}},
        {2958465.0, {9999, 12, 31, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto calendar = OleDateTime(c.days, OleDateTime::kValid).toCalendar();
        ASSERT_TRUE(calendar) << c.days;
        EXPECT_EQ(c.calendar, *calendar) << c.days;
        const OleDateTime back = OleDateTime::fromCalendar(c.calendar);
        EXPECT_EQ(OleDateTime::kValid, back.status());
        // Fractions of a day are not exact in binary; 1e-9 of a day is under a thousandth of a
        // second.
        EXPECT_NEAR(c.days, back.days(), 1e-9) << c.days;
    }
}

TEST(OleDateTime, RoundsToTheSecondAndCarriesMidnightIntoTheNextDay)
{
    // 0.4 seconds before midnight rounds to 86400 seconds, a full day, so the date must move on
    // and the time return to 0:00.
    const double almostMidnight = 1.0 - 0.4 / 86400;
    EXPECT_EQ((CalendarDateTime{1899, 12, 31, 0, 0, 0}),
              *OleDateTime(almostMidnight, OleDateTime::kValid).toCalendar());
    // The whole part is -1, 29 December, again 0.4 seconds short of midnight. The carry has to
    // lead forward to the 30th, not back to the 28th.
    EXPECT_EQ((CalendarDateTime{1899, 12, 30, 0, 0, 0}),
              *OleDateTime(-1.0 - (1.0 - 0.4 / 86400), OleDateTime::kValid).toCalendar());
    const double oneSecond = 1.0 / 86400;
    EXPECT_EQ((CalendarDateTime{1899, 12, 30, 0, 0, 1}), *OleDateTime(oneSecond, OleDateTime::kValid).toCalendar());
}

TEST(OleDateTime, StatusAndRangeDecideWhetherThereIsACalendarDate)
{
    EXPECT_FALSE(OleDateTime(1.0, OleDateTime::kInvalid).toCalendar());
    EXPECT_FALSE(OleDateTime(1.0, OleDateTime::kNull).toCalendar());
    // The upper limit is excluded, while kMinDays itself converts in the first test.
    EXPECT_FALSE(OleDateTime(OleDateTime::kMaxDays, OleDateTime::kValid).toCalendar());
    EXPECT_FALSE(OleDateTime(OleDateTime::kMinDays - 1, OleDateTime::kValid).toCalendar());
    EXPECT_FALSE(OleDateTime(std::nan(""), OleDateTime::kValid).toCalendar());
    // In turn: no leap day in 2023, no month 13, a year below 100, hour 24 and minute 60.
    const CalendarDateTime wrongMoments[] = {{2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0}, {99, 12, 31, 0, 0, 0},
                                             {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}};
    for (const CalendarDateTime& wrong : wrongMoments)
        EXPECT_EQ(OleDateTime::kInvalid, OleDateTime::fromCalendar(wrong).status()) << wrong.year << "-" << wrong.month;
    EXPECT_EQ(OleDateTime::kValid, OleDateTime::fromCalendar({2024, 2, 29, 23, 59, 59}).status());
}

TEST(OleDateTime, NowIsAValidMomentOfThisCentury)
{
    const auto now = OleDateTime::now().toCalendar();
    ASSERT_TRUE(now);
    EXPECT_GE(now->year, 2000);
}

class LocaleFormatsTest : public UiTest {
protected:
    // Runs after a failed assertion too, so a pinned locale does not reach later tests.
    void TearDown() override
    {
        LocaleFormats::unpinLocale();
        UiTest::TearDown();
    }
};

TEST_F(LocaleFormatsTest, DatesAndTimesFollowThePinnedLocale)
{
    const CalendarDateTime moment{2026, 7, 4, 15, 4, 5};
    LocaleFormats::pinLocale("en_US");
    const std::string usDate = LocaleFormats::shortDate(moment);
    // Compares just the start, which leaves the form of the year open.
    EXPECT_EQ(0u, usDate.find("7/4/")) << usDate;
    const std::string usTime = LocaleFormats::time(moment);
    EXPECT_EQ(0u, usTime.find("3:04:05")) << usTime;
    EXPECT_NE(std::string::npos, usTime.find("PM")) << usTime;

    LocaleFormats::pinLocale("de_DE");
    EXPECT_EQ(0u, LocaleFormats::shortDate(moment).find("04.07.")) << LocaleFormats::shortDate(moment);
    // The full comparison also shows that no zone or stray space is left at the end.
    EXPECT_EQ("15:04:05", LocaleFormats::time(moment));
}

} // namespace
