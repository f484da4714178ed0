/*
 * Paints the face of a list editor: the row's value with a drop arrow at the right, which is drawn
 * even when no item is set. Changing the item asks for a repaint, and the constructor's callback
 * then redraws everything from the stored item and font.
 */
#include "app/dialogs/propgrid/editors/JOZPropInPlaceList.h"

#include "app/dialogs/propgrid/JOZPropertiesCtrl.h"
#include "app/dialogs/propgrid/JOZPropertyItem.h"
#include "app/dialogs/propgrid/JOZPropertyValue.h"
#include "app/dialogs/propgrid/editors/InPlaceColors.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/editing/FrameControls.h"

#include <algorithm>

JOZPropInPlaceList::JOZPropInPlaceList(platform::ui::Widget& parent, unsigned controlId, bool editable, bool custom,
                                       const platform::ui::Font& font)
    : ChildWindow(parent), m_controlId(controlId), m_editable(editable), m_custom(custom), m_font(font), m_face(1, 1)
{
    onPaint([this] { return paintFace(); });
}

// Null is accepted: painting then leaves out the value and draws just the background and the
// arrow.
void JOZPropInPlaceList::setItem(JOZPropertyItem* item)
{
    m_item = item;
    invalidate();
}

const platform::ui::Image* JOZPropInPlaceList::paintFace()
{
    JOZPropertiesCtrl* grid = m_item ? m_item->getGrid() : nullptr;
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    m_face = platform::ui::Image(w, h);
    m_face.fill(InPlaceColors::background(grid));
    platform::ui::Canvas canvas(m_face);
    // Capped at the widget's width, so a very narrow editor is all arrow and the value gets a
    // zero-width area instead of a negative one.
    const int arrowWidth = std::min(w, platform::ui::SystemMetrics::kVerticalScrollWidth);
    if (JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr; value && grid) {
        canvas.setFont(m_font);
        canvas.setTextColor(platform::ui::Color::fromBgr(grid->getTextColour()));
        value->setTextColor(grid->getTextColour());
        value->draw(canvas, {0, 0, w - arrowWidth, h}, m_item->isSelected(), m_item->isEnabled());
    }
    platform::ui::FrameControls::drawScrollDownArrow(canvas, {w - arrowWidth, 0, w, h}, false);
    return &m_face;
}
