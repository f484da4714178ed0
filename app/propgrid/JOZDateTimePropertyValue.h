#pragma once

#include "app/propgrid/JOZPropertyValue.h"

// A date (type 200) or a time of day (type 210), held as an automation
// date-time with its status and shown in the user's locale: the short date
// format or the time format. A date-time that is not valid, or that lies
// outside the calendar's range, shows no text. Changed only through its
// editor; a fresh variable holds the current local date and time.
class JOZDateTimePropertyValue : public JOZPropertyValue {
public:
    static constexpr int kDateType = 200;
    static constexpr int kTimeType = 210;
    static constexpr std::size_t kMaxTextLength = 255;

    JOZDateTimePropertyValue(std::uint32_t identifier, int kind);

    void draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool selected, bool enabled) override;
    std::string getText() const override;
    platform::ui::Rect getTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                   const platform::ui::Rect& cell) const override;
    void setStorage(PropertyStorage storage, bool owned) override;

    platform::ui::OleDateTime* variable() const;
};
