/*
 * Draws a button as a stretched bitmap with an optional caption over it, following the pointer and
 * the check state. Window callbacks set up in create update m_hover or ask for a drawing, and look
 * gathers the flags and bitmap ids for ImageButtonLook to choose from. DrawItem then loads the
 * chosen bitmap and paints it. The public fields are read afresh at each draw, so storing a new
 * value in one shows only at the next redraw.
 */
#include "app/controls/CImageButton.h"

#include "app/controls/ButtonStyle.h"
#include "app/controls/PanelLook.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/SystemMetrics.h"

using platform::ui::SystemColors;
using platform::ui::SystemMetrics;

CImageButton::CImageButton() : m_font(PanelLook::kTypeface, PanelLook::kTextPoints) {}

CImageButton::CImageButton(unsigned commandId, unsigned normal, unsigned pressed, unsigned hot, unsigned checked,
                           unsigned disabled)
    : m_normalBitmap(normal), m_pressedBitmap(pressed), m_hotBitmap(hot), m_checkedBitmap(checked),
      m_disabledBitmap(disabled), m_commandId(commandId), m_font(PanelLook::kTypeface, PanelLook::kTextPoints)
{
}

CImageButton::~CImageButton() = default;

void CImageButton::create(platform::ui::Widget& parent, const std::string& caption, unsigned style)
{
    m_style = style;
    // The push-like bit decides both the kind of window made here and whether OnSetCheck accepts a
    // state later.
    const auto kind = (style & ButtonStyle::kPushLike) ? platform::ui::OwnerDrawButton::Kind::PushLikeCheck
                                                       : platform::ui::OwnerDrawButton::Kind::PushButton;
    m_window = std::make_unique<platform::ui::OwnerDrawButton>(parent, kind, caption);
    m_window->onDraw([this](platform::ui::Canvas& canvas, const platform::ui::OwnerDrawButton::DrawState& state) {
        DrawItem(canvas, OwnerDrawItem::ofButton(*m_window, state, m_style));
    });
    m_window->onMouseMove([this](int, int) { OnMouseMove(); });
    m_window->onMouseLeave([this] { OnMouseLeave(); });
    m_window->onDoubleClick([this](int, int) { OnLButtonDblClk(); });
}

void CImageButton::invalidate()
{
    if (m_window)
        m_window->redraw();
}

// Only the first move after the pointer enters asks for a redraw; later moves find m_hover set and
// cost nothing.
void CImageButton::OnMouseMove()
{
    // The window reports the pointer leaving once it has been over it.
    if (m_hover == 0) {
        m_hover = 1;
        invalidate();
    }
}

void CImageButton::OnMouseLeave()
{
    m_hover = 0;
    invalidate();
}

std::intptr_t CImageButton::OnSetCheck(std::uintptr_t state)
{
    // Other buttons ignore the message. Here only 1 counts as checked, so 2 clears the state, and
    // a repeated value causes no redraw.
    if (m_style & ButtonStyle::kPushLike) {
        const std::uint8_t checked = state == 1 ? 1 : 0;
        if (checked != m_checked) {
            m_checked = checked;
            invalidate();
        }
    }
    return 0;
}

void CImageButton::OnLButtonDblClk()
{
    // Posted, as a message to the main window: it runs after this handler.
    if (!m_commandTarget)
        return;
    // The target and id are copied into the posted call, so it does not touch this button, which
    // may be gone by the time it runs.
    platform::ui::GuiThread::post([target = m_commandTarget, id = m_commandId] { target(id); });
}

ImageButtonLook CImageButton::look(const OwnerDrawItem& item) const
{
    // The ids are given by position, so their order must match the members of BitmapSet.
    const ImageButtonLook::BitmapSet bitmaps{m_normalBitmap, m_pressedBitmap, m_hotBitmap, m_checkedBitmap,
                                             m_disabledBitmap};
    ImageButtonLook::State state;
    state.checked = m_checked != 0;
    state.hover = m_hover != 0;
    state.pressed = item.selected;
    state.disabled = item.disabled || item.grayed;
    return ImageButtonLook::choose(bitmaps, m_hasVerticalVariant != 0, m_verticalBitmaps, state, item.width(),
                                   item.height());
}

void CImageButton::DrawItem(platform::ui::Canvas& canvas, const OwnerDrawItem& item) const
{
    const ImageButtonLook chosen = look(item);
    const int width = item.width();
    const int height = item.height();
    const platform::ui::Color face = SystemColors::get(SystemColors::kButtonFace);
    canvas.setBrushColor(face);
    // The face colour goes down first, so a bitmap that is missing or empty leaves a plain button
    // with its caption.
    canvas.fillRect(item.left, item.top, item.right, item.bottom);

    // The bitmap is loaded again for each drawing.
    const platform::ui::Image bitmap = m_resources.load(chosen.bitmap);
    // The size test also guards the divisions by width and height below.
    if (!bitmap.empty() && width > 0 && height > 0) {
        int sx = 0;
        int sy = 0;
        // The shift is worked out in bitmap pixels so that it comes to about one border width
        // after stretching. With a border of 1, a bitmap 32 wide on a button 16 wide gives sx = 2,
        // which shrinks to 1 on screen; on a button 64 wide the integer division gives 0 and
        // nothing moves.
        if (chosen.hoverShift) {
            sx = bitmap.width() * SystemMetrics::kBorderWidth / width;
            sy = bitmap.height() * SystemMetrics::kBorderHeight / height;
        }
        // The source rectangle keeps the bitmap's size from (sx, sy); what
        // lies beyond the bitmap is the button face.
        platform::ui::Image source(bitmap.width(), bitmap.height());
        source.fill(face);
        for (int y = sy; y < bitmap.height(); ++y)
            for (int x = sx; x < bitmap.width(); ++x)
                source.setPixel(x - sx, y - sy, bitmap.pixel(x, y));
        canvas.stretchDraw(item.left, item.top, item.left + width, item.top + height, source);
    }

    if (item.text.empty())
        return;
    const platform::ui::Font::Extent extent = m_font.textExtent(item.text);
    // Each half is rounded down separately: a width of 20 and a text of 7 give 10 - 3 = 7. A
    // caption wider than the button gets a negative x and starts left of it.
    int x = width / 2 - extent.width / 2;
    int y = height / 2 - extent.height / 2;
    if (item.selected) {
        ++x;
        ++y;
    }
    // The white copy lies one pixel down and right and must be drawn first, so that the grey text
    // covers it and leaves only a light edge.
    if (chosen.embossCaption) {
        m_font.drawText(canvas, item.left + x + 1, item.top + y + 1, item.text, platform::ui::Color::white());
        m_font.drawText(canvas, item.left + x, item.top + y, item.text, SystemColors::get(SystemColors::kGrayText));
    } else {
        m_font.drawText(canvas, item.left + x, item.top + y, item.text, SystemColors::get(SystemColors::kButtonText));
    }
}
