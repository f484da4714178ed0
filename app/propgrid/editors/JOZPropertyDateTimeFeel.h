#pragma once

#include "app/propgrid/JOZPropertyFeel.h"

// The feel of "datetime": a date field, or a time-of-day field for values
// of the time type, made anew on every activation.
class JOZPropertyDateTimeFeel : public JOZPropertyFeel {
public:
    using JOZPropertyFeel::JOZPropertyFeel;
    platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item) override;
};
