#pragma once

#include "app/controls/DeviceColour.h"
#include "app/controls/OwnerDrawItem.h"
#include "platform/ui/Font.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {
class Canvas;
class OwnerDrawButton;
class Widget;
} // namespace platform::ui

// A push button drawn by the program: its own text and fill colours, a
// frame with cut corners and aligned text of one or more lines.
class CColorButton {
public:
    CColorButton();
    virtual ~CColorButton();
    CColorButton(const CColorButton&) = delete;
    CColorButton& operator=(const CColorButton&) = delete;

    void setColours(DeviceColour text, DeviceColour background, DeviceColour disabledText,
                    DeviceColour disabledBackground);
    DeviceColour getTextColour() const { return m_textColour; }
    DeviceColour getBackgroundColour() const { return m_backgroundColour; }
    DeviceColour getDisabledTextColour() const { return m_disabledTextColour; }
    DeviceColour getDisabledBackgroundColour() const { return m_disabledBackgroundColour; }
    DeviceColour getFrameColour() const { return m_frameColour; }

    // Makes the window, owner-drawn, with the button style bits (alignment,
    // multi-line). False when the window cannot be made.
    bool OnCreate(platform::ui::Widget& parent, const std::string& text, unsigned style, int controlId);
    platform::ui::OwnerDrawButton* window() const { return m_window.get(); }
    void onClicked(std::function<void()> handler);
    void setFont(const platform::ui::Font& font) { m_font = font; }

    virtual void DrawItem(platform::ui::Canvas& canvas, const OwnerDrawItem& item) const;

private:
    void drawText(platform::ui::Canvas& canvas, const OwnerDrawItem& item, int left, int top, int right,
                  int bottom, DeviceColour colour) const;

    DeviceColour m_textColour;
    DeviceColour m_backgroundColour;
    DeviceColour m_disabledTextColour;
    DeviceColour m_disabledBackgroundColour;
    DeviceColour m_frameColour;

    std::unique_ptr<platform::ui::OwnerDrawButton> m_window;
    unsigned m_style = 0;
    int m_controlId = 0;
    platform::ui::Font m_font;
};
