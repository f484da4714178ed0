/*
 * Gives diagram elements their default answers: an unnamed element that fills the unit square, has
 * no control points and collects nothing. Picking a point runs from findAt through findInRect and
 * intersectsRect to overlaps, which compares the rectangle with getBounds.
 */
#include "behaviours/GuiBaseElement.h"

#include <algorithm>

const std::string& GuiBaseElement::getName() const
{
    // Static, so the returned reference outlives the call.
    static const std::string kEmpty;
    return kEmpty;
}

GuiBaseElement::Rect GuiBaseElement::getBounds() const
{
    return {0.0f, 0.0f, 1.0f, 1.0f};
}

GuiBaseElement::Rect GuiBaseElement::getInnerArea() const
{
    return {0.0f, 0.0f, 1.0f, 1.0f};
}

int GuiBaseElement::hitTest(const Point&) const
{
    return kHitInside;
}

bool GuiBaseElement::contains(const Point&) const
{
    return false;
}

int GuiBaseElement::pickControlPoint(const Point&) const
{
    return kNoControlPoint;
}

GuiBaseElement::Point GuiBaseElement::getControlPoint(int) const
{
    return {0.0f, 0.0f};
}

GuiBaseElement* GuiBaseElement::findInRect(const Rect& rect)
{
    return intersectsRect(rect) ? this : nullptr;
}

GuiBaseElement* GuiBaseElement::findAt(const Point& point)
{
    // A bare point would be a rectangle without area, which overlaps refuses, so it is widened by
    // the margin on each side.
    return findInRect({point[0] - kPickMargin, point[1] - kPickMargin, point[0] + kPickMargin, point[1] + kPickMargin});
}

bool GuiBaseElement::collectInRect(const Rect&, std::vector<GuiBaseElement*>& found)
{
    found.clear();
    return false;
}

bool GuiBaseElement::intersectsRect(const Rect& rect) const
{
    return overlaps(getBounds(), rect);
}

bool GuiBaseElement::overlaps(const Rect& a, const Rect& b)
{
    const float width = std::min(a[2], b[2]) - std::max(a[0], b[0]);
    const float height = std::min(a[3], b[3]) - std::max(a[1], b[1]);
    return width > 0.0f && height > 0.0f;
}
