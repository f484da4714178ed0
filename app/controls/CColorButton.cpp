/*
 * Draws a push button in three layers: a filled background, a frame, then the caption. OnCreate
 * makes the window and hooks its draw callback, which packs the button's state and the stored
 * style into an OwnerDrawItem for DrawItem. DrawItem picks the colours and hands the caption to
 * drawText, which gets the line boxes from ButtonTextLayout. Colours may be set before the window
 * exists, but a click handler needs the window first.
 */
#include "app/controls/CColorButton.h"

#include "app/controls/ButtonStyle.h"
#include "app/controls/ButtonTextLayout.h"
#include "app/controls/GdiLine.h"
#include "app/controls/PanelLook.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/SystemColors.h"

using platform::ui::SystemColors;

CColorButton::CColorButton()
    : m_textColour(fromUiColor(SystemColors::get(SystemColors::kButtonText))),
      m_backgroundColour(fromUiColor(SystemColors::get(SystemColors::kButtonFace))),
      m_disabledTextColour(fromUiColor(SystemColors::get(SystemColors::kGrayText))),
      m_disabledBackgroundColour(fromUiColor(SystemColors::get(SystemColors::kButtonFace))),
      m_frameColour(fromUiColor(SystemColors::get(SystemColors::kButtonHighlight))),
      m_font(PanelLook::kTypeface, PanelLook::kTextPoints)
{
}

CColorButton::~CColorButton() = default;

void CColorButton::setColours(DeviceColour text, DeviceColour background, DeviceColour disabledText,
                              DeviceColour disabledBackground)
{
    // The frame colour is not among the four and keeps the value taken at construction.
    m_textColour = text;
    m_backgroundColour = background;
    m_disabledTextColour = disabledText;
    m_disabledBackgroundColour = disabledBackground;
    if (m_window)
        m_window->redraw();
}

bool CColorButton::OnCreate(platform::ui::Widget& parent, const std::string& text, unsigned style, int controlId)
{
    m_window = std::make_unique<platform::ui::OwnerDrawButton>(parent, platform::ui::OwnerDrawButton::Kind::PushButton,
                                                               text);
    m_style = style;
    m_controlId = controlId;
    m_window->setTag(controlId);
    // The callback holds this and reads m_style at each draw, so the button has to stay at its
    // address; the deleted copy operations help to keep it there.
    m_window->onDraw([this](platform::ui::Canvas& canvas, const platform::ui::OwnerDrawButton::DrawState& state) {
        DrawItem(canvas, OwnerDrawItem::ofButton(*m_window, state, m_style));
    });
    return true;
}

void CColorButton::onClicked(std::function<void()> handler)
{
    // Without a window the handler is dropped, not kept for later, so OnCreate has to come first.
    if (m_window)
        m_window->onClick(std::move(handler));
}

void CColorButton::DrawItem(platform::ui::Canvas& canvas, const OwnerDrawItem& item) const
{
    const bool disabled = item.disabled;
    const bool pressed = item.selected;
    const int l = item.left, t = item.top, r = item.right, b = item.bottom;

    canvas.setBrushColor(toUiColor(disabled ? m_disabledBackgroundColour : m_backgroundColour));
    canvas.fillRect(l, t, r, b);

    // Eight lines with the corners cut.
    const platform::ui::Color frame = toUiColor(disabled ? m_disabledTextColour : m_frameColour);
    // The sides run clockwise from the top, each followed by a diagonal that moves three pixels
    // both ways, such as (r - 3, t) to (r, t + 3). A disabled button takes its text colour for the
    // frame as well.
    drawGdiLine(canvas, l + 2, t, r - 2, t, frame);
    drawGdiLine(canvas, r - 3, t, r, t + 3, frame);
    drawGdiLine(canvas, r - 1, t + 2, r - 1, b - 2, frame);
    drawGdiLine(canvas, r - 1, b - 3, r - 4, b, frame);
    drawGdiLine(canvas, r - 3, b - 1, l + 1, b - 1, frame);
    drawGdiLine(canvas, l + 2, b - 1, l - 1, b - 4, frame);
    drawGdiLine(canvas, l, b - 3, l, t + 1, frame);
    drawGdiLine(canvas, l, t + 2, l + 3, t - 1, frame);

    const DeviceColour textColour = disabled ? m_disabledTextColour : m_textColour;
    // The resting caption sits one pixel up and left of the item's box, so a press moves it by one
    // pixel down and right. Disabled wins over pressed and keeps the resting place.
    if (pressed && !disabled)
        drawText(canvas, item, l, t, r, b, textColour);
    else
        drawText(canvas, item, l - 1, t - 1, r - 1, b - 1, textColour);
}

void CColorButton::drawText(platform::ui::Canvas& canvas, const OwnerDrawItem& item, int left, int top, int right,
                            int bottom, DeviceColour colour) const
{
    // Only the last line is measured, and its height serves for the whole caption: "Start\nnow" is
    // measured by "now". Without the multi-line bit the text is measured whole, line feeds
    // included, matching the single piece the layout makes of it.
    const std::string lastLine = [&] {
        if (!(item.style & ButtonStyle::kMultiLine))
            return item.text;
        const auto feed = item.text.rfind('\n');
        return feed == std::string::npos ? item.text : item.text.substr(feed + 1);
    }();
    const int lineHeight = m_font.textExtent(lastLine).height;
    const ButtonTextLayout layout =
        ButtonTextLayout::compute(item.text, item.style, {left, top, right, bottom}, lineHeight);
    using Align = platform::ui::Font::Align;
    Align align = Align::Centre;
    if (layout.format == ButtonTextLayout::Format::Left)
        align = Align::Left;
    else if (layout.format == ButtonTextLayout::Format::Right)
        align = Align::Right;
    // Centre and CentreSingleLine share the horizontal alignment set above; only the latter,
    // chosen when no horizontal bit is set, also centres vertically within each line's box.
    const bool centreVertically = layout.format == ButtonTextLayout::Format::CentreSingleLine;
    for (const ButtonTextLayout::Line& line : layout.lines)
        m_font.drawTextInBox(canvas, {line.left, line.top, line.right, line.bottom}, line.text, toUiColor(colour),
                             align, centreVertically);
}
