#pragma once

#include "app/controls/DeviceColour.h"
#include "platform/ui/ChildColors.h"

#include <memory>
#include <string>

namespace platform::ui {
class Label;
class Widget;
} // namespace platform::ui

// Static text with its own text and background colours.
class CColorStatic {
public:
    static constexpr DeviceColour kDefaultTextColour = 0x000000;

    CColorStatic();
    virtual ~CColorStatic();
    CColorStatic(const CColorStatic&) = delete;
    CColorStatic& operator=(const CColorStatic&) = delete;

    // Attaches the control to a new static window with the text.
    void create(platform::ui::Widget& parent, const std::string& text);
    platform::ui::Label* window() const { return m_window.get(); }

    void setBackgroundColour(DeviceColour colour);
    void setTextColour(DeviceColour colour);
    DeviceColour getBackgroundColour() const { return m_backgroundColour; }
    DeviceColour getTextColour() const { return m_textColour; }

    // The colours the control is drawn with, as its parent asks for them.
    platform::ui::ChildColors CtlColor() const;

private:
    void redrawNow();

    DeviceColour m_backgroundColour;
    DeviceColour m_textColour = kDefaultTextColour;
    std::unique_ptr<platform::ui::Label> m_window;
};
