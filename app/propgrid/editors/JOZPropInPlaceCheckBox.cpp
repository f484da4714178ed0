/*
 * Paints a row's two-state value with the value's own drawing code and changes it in place. The
 * check box keeps no checked flag: painting and toggling both go to the bound item each time, so
 * what shows is what the value holds. A left press or Enter reaches toggle(), which writes the
 * value first and then tells the grid.
 */
#include "app/propgrid/editors/JOZPropInPlaceCheckBox.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/editors/InPlaceColors.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/keys/KeyTable.h"

#include <algorithm>

using platform::ui::MessageWord;

JOZPropInPlaceCheckBox::JOZPropInPlaceCheckBox(platform::ui::Widget& parent, unsigned controlId)
    : ChildWindow(parent), m_controlId(controlId), m_face(1, 1)
{
    setCursorShape(platform::ui::CursorShape::Arrow);
    onPaint([this] { return paintFace(); });
    onButtonDown([this](const PointerEvent& event) {
        if (event.button == MouseButton::Left)
            toggle();
    });
    onKeyDown([this](unsigned key) { return onKey(key); });
}

const platform::ui::Image* JOZPropInPlaceCheckBox::paintFace()
{
    JOZPropertiesCtrl* grid = m_item ? m_item->getGrid() : nullptr;
    // The image is rebuilt at the current size on each paint, and is at least 1 by 1 pixel even
    // when the window has no area.
    m_face = platform::ui::Image(std::max(width(), 1), std::max(height(), 1));
    m_face.fill(InPlaceColors::background(grid));
    JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
    if (!value || !grid)
        return &m_face;
    platform::ui::Canvas canvas(m_face);
    canvas.setFont(grid->getFont());
    canvas.setTextColor(platform::ui::Color::fromBgr(grid->getTextColour()));
    value->setTextColor(grid->getTextColour());
    value->draw(canvas, {0, 0, width(), height()}, m_item->isSelected(), m_item->isEnabled());
    return &m_face;
}

void JOZPropInPlaceCheckBox::toggle()
{
    JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
    if (!value)
        return;
    JOZPropertiesCtrl* grid = m_item->getGrid();
    // A mixed value shows no text: it becomes checked, for every object.
    value->setText(value->getText() == JOZPropertyValue::kTrueText ? JOZPropertyValue::kFalseText
                                                                    : JOZPropertyValue::kTrueText);
    invalidate();
    // Without a grid the value has still been flipped; just the repaint and the notice are left
    // out.
    if (!grid)
        return;
    grid->repaint();
    grid->send(GridMessages::get().propertyChanged, MessageWord::number(value->getID()), MessageWord::number(0));
}

bool JOZPropInPlaceCheckBox::onKey(unsigned virtualKey)
{
    // Enter toggles before the focus moves; other keys go straight to the focus change.
    if (static_cast<int>(virtualKey) == platform::ui::VirtualKeys::kEnter)
        toggle();
    JOZPropertiesCtrl* grid = m_item ? m_item->getGrid() : nullptr;
    if (grid && grid->getWindow())
        grid->getWindow()->setFocus();
    return false;
}
