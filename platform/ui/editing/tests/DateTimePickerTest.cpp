/*
 * Drives the date or time-of-day picker through a form that the fixture builds anew for each test.
 * Values go in through setTime and key presses, and come back through time(), whose status tells a
 * valid moment from a null or invalid one. One fixed moment serves as the starting value, so a
 * test can tell which parts a key press changed.
 */
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/editing/DateTimePicker.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <memory>

using platform::ui::CalendarDateTime;
using platform::ui::DateTimePicker;
using platform::ui::OleDateTime;

namespace {

class DateTimePickerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Picker");
        form->setBounds(0, 0, 300, 100);
        form->show();
    }
    void TearDown() override
    {
        // The form goes before the base fixture's own teardown, the reverse of the order in SetUp.
        // Pickers are locals of each test body, so they are gone by then.
        form.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<platform::ui::Form> form;
};

// Its parts all differ from one another (3, 17, 14, 25, 9), so a part read from the wrong place
// shows up in a comparison.
constexpr CalendarDateTime kPickerMoment{2004, 3, 17, 14, 25, 9};

struct PickerStatusCase {
    const char* name;
    OleDateTime set;
    OleDateTime::Status read;
};

TEST_F(DateTimePickerTest, TheStatusReadsBackAsSet)
{
    const PickerStatusCase cases[] = {
        {"valid", OleDateTime::fromCalendar(kPickerMoment), OleDateTime::kValid},
        {"null", OleDateTime(0.0, OleDateTime::kNull), OleDateTime::kNull},
        {"invalid", OleDateTime(0.0, OleDateTime::kInvalid), OleDateTime::kInvalid},
        // Valid by its status, but before the field's calendar begins.
        {"out of range", OleDateTime(OleDateTime::kMinDays, OleDateTime::kValid), OleDateTime::kInvalid},
    };
    for (const auto mode : {DateTimePicker::Mode::Date, DateTimePicker::Mode::TimeOfDay}) {
        DateTimePicker picker(*form, 3, mode);
        EXPECT_EQ(mode, picker.mode());
        // One picker takes all the rows in turn, so each status has to replace the one left by the
        // row before, as null does after valid.
        for (const PickerStatusCase& c : cases) {
            SCOPED_TRACE(c.name);
            picker.setTime(c.set);
            EXPECT_EQ(c.read, picker.time().status());
            // Just the first row reads back as valid, which is why the expected moment can be a
            // constant. Another valid row would need its own.
            if (c.read == OleDateTime::kValid) {
                EXPECT_EQ(kPickerMoment, picker.time().toCalendar());
            }
        }
    }
}

TEST_F(DateTimePickerTest, TheUserEditsTheShownPartAndKeepsTheOther)
{
    DateTimePicker date(*form, 1, DateTimePicker::Mode::Date);
    date.setTime(OleDateTime::fromCalendar(kPickerMoment));
    date.setFocus();
    platform::ui::pressKeys(date, "Up");
    // The dereference relies on the picker still holding a valid moment after the key.
    const CalendarDateTime steppedDate = *date.time().toCalendar();
    EXPECT_EQ(14, steppedDate.hour);
    EXPECT_EQ(25, steppedDate.minute);
    // Hour and minute are known to match by now, so the difference lies elsewhere in the moment.
    // Which part Up steps is left open.
    EXPECT_NE(kPickerMoment, steppedDate);

    DateTimePicker time(*form, 2, DateTimePicker::Mode::TimeOfDay);
    time.setTime(OleDateTime::fromCalendar(kPickerMoment));
    time.setFocus();
    platform::ui::pressKeys(time, "Up");
    const CalendarDateTime steppedTime = *time.time().toCalendar();
    EXPECT_EQ(2004, steppedTime.year);
    EXPECT_EQ(17, steppedTime.day);
    EXPECT_NE(kPickerMoment, steppedTime);
}

TEST_F(DateTimePickerTest, ABlankFieldBecomesValidWhenTheUserChangesIt)
{
    DateTimePicker picker(*form, 1, DateTimePicker::Mode::Date);
    picker.setTime(OleDateTime(0.0, OleDateTime::kNull));
    picker.setFocus();
    platform::ui::pressKeys(picker, "Up");
    EXPECT_EQ(OleDateTime::kValid, picker.time().status());
    EXPECT_TRUE(picker.time().toCalendar().has_value());
}

TEST_F(DateTimePickerTest, TheFrameCanBeTakenOffAndKeysSeenFirst)
{
    DateTimePicker picker(*form, 1, DateTimePicker::Mode::Date);
    EXPECT_TRUE(picker.frameShown());
    picker.setFrameShown(false);
    EXPECT_FALSE(picker.frameShown());
    picker.setTime(OleDateTime::fromCalendar(kPickerMoment));
    // Zero is not the code of the Up key, so the later comparison holds only if the handler ran.
    unsigned seen = 0;
    picker.onKeyDown([&](unsigned key, bool) {
        seen = key;
        return true;
    });
    picker.setFocus();
    platform::ui::pressKeys(picker, "Up");
    EXPECT_EQ(static_cast<unsigned>(platform::ui::VirtualKeys::kUp), seen);
    // Taken by the owner: the field did not step.
    EXPECT_EQ(kPickerMoment, picker.time().toCalendar());
}

} // namespace
