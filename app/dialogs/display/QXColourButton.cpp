/*
 * Wraps an owner-drawn push button whose face is a single colour with an optional centred caption.
 * setColour works out the fill and a contrasting text colour, stores both and asks for a redraw;
 * the draw handler set up in the constructor then paints from those members.
 */
#include "app/dialogs/display/QXColourButton.h"

#include "app/dialogs/display/DisplayColourItems.h"
#include "base/core/persist/Color.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/buttons/OwnerDrawButton.h"

#include <cstdint>

namespace {

// Picks the far end of the range for one channel: 126 gives 255 and 127 gives 0.
std::uint8_t colourButtonTextChannel(std::uint8_t channel)
{
    return channel < QXColourButton::kDarkTextFrom ? 255 : 0;
}

} // namespace

QXColourButton::QXColourButton(platform::ui::Widget& parent, const std::string& caption)
    : m_button(std::make_unique<platform::ui::OwnerDrawButton>(parent, platform::ui::OwnerDrawButton::Kind::PushButton,
                                                               caption))
{
    // The handler captures this object, which is why the class must not be copied and owns the
    // button itself.
    m_button->onDraw([this](platform::ui::Canvas& canvas, const platform::ui::OwnerDrawButton::DrawState&) {
        // The fill covers the whole item, push frame included, so the frame
        // is not drawn at all.
        const int width = canvas.target().width();
        const int height = canvas.target().height();
        canvas.setBrushColor(m_fillColour);
        canvas.setPenColor(m_fillColour);
        canvas.fillRect(0, 0, width, height);
        // The caption is read from the button at each drawing, so a changed text needs no copy
        // here.
        const std::string caption = m_button->text();
        if (caption.empty())
            return;
        const platform::ui::Font font = platform::ui::Font::stockGuiFont();
        font.drawTextInBox(canvas, {0, 0, width, height}, caption, m_textColour, platform::ui::Font::Align::Centre,
                           true);
    });
}

// Defined here because the header only forward-declares the button type, and unique_ptr needs it
// complete to delete it.
QXColourButton::~QXColourButton() = default;

void QXColourButton::setColour(const QX::Color& colour)
{
    m_fillColour = platform::ui::Color::fromBgr(DisplayColourItems::toColourReference(colour));
    // A fill of 200, 100, 0 gives a text colour of 0, 255, 255.
    m_textColour = {colourButtonTextChannel(m_fillColour.red), colourButtonTextChannel(m_fillColour.green),
                    colourButtonTextChannel(m_fillColour.blue)};
    m_button->redraw();
}

platform::ui::Image QXColourButton::render() const
{
    return m_button->render();
}
