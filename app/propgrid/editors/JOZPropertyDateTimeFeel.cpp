/*
 * Builds a new date or time field for each activation, because the picker's mode is chosen in the
 * constructor from the type of the row's value. The field from the previous activation is finished
 * and dropped first, then the new one is given its time, its place and its item in that order.
 */
#include "app/propgrid/editors/JOZPropertyDateTimeFeel.h"

#include "app/propgrid/JOZDateTimePropertyValue.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceDateTime.h"

platform::ui::Widget* JOZPropertyDateTimeFeel::showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item)
{
    platform::ui::Widget* parent = gridWindow();
    if (!parent)
        return JOZPropertyFeel::showInPlaceWindow(cell, item);
    if (auto* previous = dynamic_cast<JOZPropInPlaceDateTime*>(inPlaceWindow())) {
        // A field being edited keeps what was typed for its own row.
        if (previous->hasFocus())
            previous->onKillFocus();
        setInPlaceWindow(nullptr);
    }
    auto* value = item ? dynamic_cast<JOZDateTimePropertyValue*>(item->getValue()) : nullptr;
    const bool timeOfDay = item && item->getValue() &&
                           item->getValue()->getType() == JOZDateTimePropertyValue::kTimeType;
    auto made = std::make_unique<JOZPropInPlaceDateTime>(
        *parent, getID(),
        timeOfDay ? platform::ui::DateTimePicker::Mode::TimeOfDay : platform::ui::DateTimePicker::Mode::Date);
    made->setVisible(false);
    JOZPropInPlaceDateTime* field = made.get();
    setInPlaceWindow(std::move(made));
    announceInPlaceWindow(field);
    // A value of another class, or one with no variable behind it, leaves the field at its initial
    // time.
    if (value && value->variable())
        field->setTime(*value->variable());
    placeInPlaceWindow(*field, InPlaceGeometry::place(InPlaceGeometry::Kind::DateTime, cell,
                                                      InPlaceGeometry::lineHeight(getGrid()->getFont())));
    field->setItem(item);
    return JOZPropertyFeel::showInPlaceWindow(cell, item);
}
