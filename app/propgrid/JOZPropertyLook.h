#pragma once

#include "platform/ui/Rect.h"

namespace platform::ui {
class Canvas;
class Font;
} // namespace platform::ui

class JOZPropertyValue;

// A way of drawing a value in place of the value's own, and of measuring
// its text. The plain look draws nothing and takes no width.
class JOZPropertyLook {
public:
    JOZPropertyLook() = default;
    JOZPropertyLook(const JOZPropertyLook&) = delete;
    JOZPropertyLook& operator=(const JOZPropertyLook&) = delete;
    virtual ~JOZPropertyLook() = default;

    virtual void draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool selected, bool enabled);
    virtual platform::ui::Rect getTextRect(platform::ui::Canvas& dc, const platform::ui::Font* font,
                                           const platform::ui::Rect& cell) const;

    // Set by the value that takes the look.
    void setValue(JOZPropertyValue* value) { m_value = value; }
    JOZPropertyValue* getValue() const { return m_value; }

private:
    JOZPropertyValue* m_value = nullptr;
};
