/*
 * Paints the editor face laid over a property row: the row's value at the left and, when there is
 * something to press, a drop arrow or captioned push button at the right. Setting the caption or
 * the item asks for a repaint, and the callback registered in the constructor then rebuilds the
 * whole picture from the stored state. The item is held by raw pointer, and its value is drawn
 * only while it has both a value and a grid.
 */
#include "app/dialogs/propgrid/editors/JOZPropInPlaceButton.h"

#include "app/dialogs/propgrid/JOZPropertiesCtrl.h"
#include "app/dialogs/propgrid/JOZPropertyItem.h"
#include "app/dialogs/propgrid/JOZPropertyValue.h"
#include "app/dialogs/propgrid/editors/InPlaceColors.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/editing/FrameControls.h"

#include <algorithm>

JOZPropInPlaceButton::JOZPropInPlaceButton(platform::ui::Widget& parent, unsigned controlId, bool editable,
                                           bool popup, bool multiLine)
    : ChildWindow(parent), m_controlId(controlId), m_editable(editable), m_popup(popup), m_multiLine(multiLine),
      m_face(1, 1)
{
    onPaint([this] { return paintFace(); });
}

void JOZPropInPlaceButton::setCaption(const std::string& caption)
{
    m_caption = caption;
    invalidate();
}

void JOZPropInPlaceButton::setItem(JOZPropertyItem* item)
{
    m_item = item;
    invalidate();
}

void JOZPropInPlaceButton::setAutoCompleteSupplier(QXCAutoCompleteSupplier* supplier, JOZPropertyItem* item)
{
    m_supplier = supplier;
    m_supplierItem = item;
}

const platform::ui::Image* JOZPropInPlaceButton::paintFace()
{
    JOZPropertiesCtrl* grid = m_item ? m_item->getGrid() : nullptr;
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    // The image is a member because its address is returned to the paint callback and must outlive
    // this call; the next paint replaces it.
    m_face = platform::ui::Image(w, h);
    m_face.fill(InPlaceColors::background(grid));
    platform::ui::Canvas canvas(m_face);
    // The button is as wide as a scroll bar's arrows.
    const int buttonWidth = drawsButton() ? std::min(w, platform::ui::SystemMetrics::kVerticalScrollWidth) : 0;
    if (JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr; value && grid) {
        canvas.setFont(m_font ? *m_font : grid->getFont());
        canvas.setTextColor(platform::ui::Color::fromBgr(grid->getTextColour()));
        value->setTextColor(grid->getTextColour());
        // The value stops where the button starts: a width of 100 with a 16-pixel button would
        // leave it 0 to 84.
        value->draw(canvas, {0, 0, w - buttonWidth, h}, m_item->isSelected(), m_item->isEnabled());
    }
    if (buttonWidth == 0)
        return &m_face;
    const platform::ui::Rect button{w - buttonWidth, 0, w, h};
    if (m_popup) {
        platform::ui::FrameControls::drawScrollDownArrow(canvas, button, false);
        return &m_face;
    }
    platform::ui::FrameControls::drawPushButton(canvas, button, false);
    canvas.setTextColor(platform::ui::SystemColors::get(platform::ui::SystemColors::kButtonText));
    canvas.setFont(m_font ? *m_font : platform::ui::Font::stockGuiFont());
    platform::ui::Font::TextFormat format;
    format.centreVertically = true;
    const int captionWidth = (m_font ? *m_font : platform::ui::Font::stockGuiFont()).textExtent(m_caption).width;
    // The format centres vertically only, so the horizontal inset is worked out here: a 20-pixel
    // button with a 12-pixel caption starts the text 4 pixels in.
    const int left = button.left + (button.width() - captionWidth) / 2;
    canvas.drawText({left, button.top, button.right, button.bottom}, m_caption, format);
    return &m_face;
}
