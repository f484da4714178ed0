/*
 * Shows a bound OleDateTime as text in a grid cell, as a short date or a time depending on the
 * type given at construction. The text is formatted from the variable at each call, so changes to
 * the variable show at the next drawing.
 */
#include "app/propgrid/JOZDateTimePropertyValue.h"

#include "platform/ui/datetime/LocaleFormats.h"

JOZDateTimePropertyValue::JOZDateTimePropertyValue(std::uint32_t identifier, int kind)
    : JOZPropertyValue(identifier, kind)
{
}

platform::ui::OleDateTime* JOZDateTimePropertyValue::variable() const
{
    // get_if yields null when the storage holds another type, so a mismatch and a null pointer
    // both end as null.
    platform::ui::OleDateTime* const* bound = std::get_if<platform::ui::OleDateTime*>(&storage());
    return bound ? *bound : nullptr;
}

void JOZDateTimePropertyValue::setStorage(PropertyStorage storage, bool owned)
{
    // Storage owned by the value starts at the current moment, other storage is paired with a
    // default OleDateTime.
    if (getType() == kDateType || getType() == kTimeType)
        bindStorage<platform::ui::OleDateTime>(storage, owned, owned ? platform::ui::OleDateTime::now()
                                                                     : platform::ui::OleDateTime());
}

std::string JOZDateTimePropertyValue::getText() const
{
    const platform::ui::OleDateTime* moment = variable();
    if (!moment)
        return {};
    const std::optional<platform::ui::CalendarDateTime> calendar = moment->toCalendar();
    // A moment without a calendar form shows as empty text, as does a missing variable.
    if (!calendar)
        return {};
    const std::string text = getType() == kTimeType ? platform::ui::LocaleFormats::time(*calendar)
                                                     : platform::ui::LocaleFormats::shortDate(*calendar);
    return text.substr(0, kMaxTextLength);
}

platform::ui::Rect JOZDateTimePropertyValue::getTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                                         const platform::ui::Rect& cell) const
{
    return measuredTextRect(dc, font, cell);
}

void JOZDateTimePropertyValue::draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool, bool)
{
    drawCellText(dc, {cell.left + kTextInset, cell.top, cell.right, cell.bottom}, getText());
}
