/*
 * Implements a date or time-of-day field on top of a QDateTimeEdit subclass. The Qt field shows
 * only one part of the moment, so the subclass also keeps the whole date-time and its status.
 * setTime() fills all three, a user's change marks the status valid, and time() merges the shown
 * part into the kept one. Key presses and focus losses go to optional handlers stored in the
 * field, which the destructor clears first.
 */
#include "platform/ui/editing/DateTimePicker.h"

#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>

namespace platform::ui {

namespace {

// The calendar a field of either kind holds.
const QDate kFirstPickerDate(1752, 9, 14);
const QDate kLastPickerDate(9999, 12, 31);
// What a blank field shows; the field sits at its minimum meanwhile.
const QString kBlankPickerText = QStringLiteral(" ");

// Holds the state next to the Qt field itself, so the signal handler and the event overrides can
// reach it without a pointer to the DateTimePicker.
class PickerField : public QDateTimeEdit {
public:
    explicit PickerField(QWidget* parent) : QDateTimeEdit(parent)
    {
        // Qt shows this text in place of the value while the field is at its minimum, which is how
        // a null or invalid date-time looks blank.
        setSpecialValueText(kBlankPickerText);
        QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
            // The user's change makes the held date-time valid.
            if (!settingByProgram)
                status = OleDateTime::kValid;
        });
    }

    std::function<bool(unsigned, bool)> keyDown;
    std::function<void(Widget*)> focusOut;
    // The whole date-time: the field edits only the part it shows.
    CalendarDateTime held;
    OleDateTime::Status status = OleDateTime::kValid;
    // dateTimeChanged also fires for changes made by setDateTime(). This flag keeps those from
    // turning a null or invalid status into a valid one.
    bool settingByProgram = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && keyDown) {
            // The handler gets the key before QDateTimeEdit acts on it. Returning true ends the
            // event here, so the field neither edits nor steps.
            const auto* key = static_cast<QKeyEvent*>(e);
            if (keyDown(static_cast<unsigned>(KeyTable::codeOfToolkitKey(key->key())),
                        (key->modifiers() & Qt::ShiftModifier) != 0)) {
                e->accept();
                return true;
            }
        }
        return QDateTimeEdit::event(e);
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QDateTimeEdit::focusOutEvent(e);
        // A window put away keeps its focus widget: the focus went nowhere.
        const QWidget* now = QApplication::focusWidget();
        // Null is passed when the focus is still on this field or on a child inside it. Otherwise
        // the toolkit widget is mapped back to its Widget.
        if (focusOut)
            focusOut(now == this || isAncestorOf(now) ? nullptr : widgetOfToolkit(now));
    }
};

PickerField* pickerOf(const Widget& widget)
{
    // Yields null when the toolkit widget is no longer there, so callers test the result before
    // using it.
    return dynamic_cast<PickerField*>(widget.impl().widget.data());
}

std::unique_ptr<Widget::Impl> makePicker(Widget& parent, DateTimePicker::Mode mode)
{
    auto* field = new PickerField(parentOf(parent));
    field->setDisplayFormat(mode == DateTimePicker::Mode::Date ? QStringLiteral("yyyy-MM-dd")
                                                               : QStringLiteral("HH:mm:ss"));
    // Qt keeps a child hidden if it is created after its parent was shown, unless it is shown
    // explicitly.
    field->show();
    return std::make_unique<Widget::Impl>(field);
}

} // namespace

DateTimePicker::DateTimePicker(Widget& parent, int controlId, Mode mode)
    : Widget(makePicker(parent, mode)), m_controlId(controlId), m_mode(mode)
{
}

DateTimePicker::~DateTimePicker()
{
    // Notices sent while the control goes must not reach its owner.
    if (PickerField* field = pickerOf(*this)) {
        field->keyDown = nullptr;
        field->focusOut = nullptr;
    }
}

void DateTimePicker::setTime(const OleDateTime& time)
{
    PickerField* field = pickerOf(*this);
    if (!field)
        return;
    // Stays set until the end of the function. Both branches call setDateTime(), whose signal
    // arrives during the call, and no return lies between here and the reset.
    field->settingByProgram = true;
    const std::optional<CalendarDateTime> calendar = time.toCalendar();
    // A field of the time of day holds one fixed date of its own.
    const QDate date = calendar ? QDate(calendar->year, calendar->month, calendar->day) : QDate();
    // In time-of-day mode the field keeps its own date. Setting 2024-03-05 14:30:00 puts only
    // 14:30:00 in the field, while held takes the full moment.
    const QDate shownDate = m_mode == Mode::Date ? date : field->date();
    // The date is checked in both modes, even where it is not shown: 1752-09-13 is refused by a
    // time-of-day field as well. The test of calendar comes first and guards the later use of its
    // value.
    const bool fits = calendar && date.isValid() && date >= kFirstPickerDate && date <= kLastPickerDate &&
                      shownDate >= field->minimumDate() && shownDate <= field->maximumDate();
    if (fits) {
        field->held = *calendar;
        field->status = OleDateTime::kValid;
        field->setDateTime(QDateTime(shownDate, QTime(calendar->hour, calendar->minute, calendar->second)));
    } else {
        // Null stays null. An invalid time and a valid one outside the range both end up invalid.
        field->status = time.status() == OleDateTime::kNull ? OleDateTime::kNull : OleDateTime::kInvalid;
        const QDateTime blank = field->minimumDateTime();
        // Resetting held keeps the previous date-time from leaking back in: once the user edits
        // the blank field, the part not shown comes from the minimum.
        field->held = {blank.date().year(), blank.date().month(), blank.date().day(),
                       blank.time().hour(), blank.time().minute(), blank.time().second()};
        field->setDateTime(blank);
    }
    field->settingByProgram = false;
}

OleDateTime DateTimePicker::time() const
{
    PickerField* field = pickerOf(*this);
    if (!field)
        return OleDateTime(0.0, OleDateTime::kInvalid);
    if (field->status != OleDateTime::kValid)
        return OleDateTime(0.0, field->status);
    // Works on a copy and replaces just the shown part. With 2024-03-05 14:30:00 held in date mode
    // and the 6th picked by the user, the result is 2024-03-06 14:30:00.
    CalendarDateTime moment = field->held;
    const QDateTime shown = field->dateTime();
    if (m_mode == Mode::Date) {
        moment.year = shown.date().year();
        moment.month = shown.date().month();
        moment.day = shown.date().day();
    } else {
        moment.hour = shown.time().hour();
        moment.minute = shown.time().minute();
        moment.second = shown.time().second();
    }
    return OleDateTime::fromCalendar(moment);
}

void DateTimePicker::setFrameShown(bool shown)
{
    if (PickerField* field = pickerOf(*this))
        field->setFrame(shown);
}

bool DateTimePicker::frameShown() const
{
    PickerField* field = pickerOf(*this);
    return field && field->hasFrame();
}

void DateTimePicker::onKeyDown(std::function<bool(unsigned, bool)> handler)
{
    if (PickerField* field = pickerOf(*this))
        field->keyDown = std::move(handler);
}

void DateTimePicker::onFocusOut(std::function<void(Widget*)> handler)
{
    if (PickerField* field = pickerOf(*this))
        field->focusOut = std::move(handler);
}

} // namespace platform::ui
