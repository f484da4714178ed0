#pragma once

#include "platform/ui/Color.h"

#include <memory>
#include <string>

namespace QX {
class Color;
}
namespace platform::ui {
class Image;
class OwnerDrawButton;
class Widget;
} // namespace platform::ui

// The owner-drawn button of the colour page that shows the current colour:
// the whole face in that colour and the caption, if any, in a colour that
// stands out from it. Alpha is not shown.
class QXColourButton {
public:
    // A channel at or above this draws its text channel dark.
    static constexpr int kDarkTextFrom = 127;

    QXColourButton(platform::ui::Widget& parent, const std::string& caption);
    ~QXColourButton();
    QXColourButton(const QXColourButton&) = delete;
    QXColourButton& operator=(const QXColourButton&) = delete;

    // Channels 0..1 become bytes truncated toward zero; each text channel is
    // bright where its byte is dark and dark where it is bright.
    void setColour(const QX::Color& colour);
    platform::ui::Color getFillColour() const { return m_fillColour; }
    platform::ui::Color getTextColour() const { return m_textColour; }

    platform::ui::OwnerDrawButton& button() { return *m_button; }
    // The button as it draws now, at its size.
    platform::ui::Image render() const;

private:
    std::unique_ptr<platform::ui::OwnerDrawButton> m_button;
    platform::ui::Color m_fillColour = platform::ui::Color::black();
    platform::ui::Color m_textColour = platform::ui::Color::white();
};
