#pragma once

#include "base/core/persist/Color.h"
#include "behaviours/GuiBaseElement.h"

#include <string>
#include <vector>

namespace StateMachineEditor {

// What the elements of a behaviour's diagram draw through. The editor's
// window implements it over its canvas; the elements give coordinates in the
// unit square of the current area, which the context maps onto the canvas.
// The current area and depth are set by the states while they draw their
// children.
class DrawingContext {
public:
    using Rect = GuiBaseElement::Rect;
    using Point = GuiBaseElement::Point;

    virtual ~DrawingContext() = default;

    // The style flag is the context's to interpret.
    virtual void drawRectangle(const Rect& rect, const QX::Color& colour, int lineWidth, bool style) = 0;
    virtual void drawPolyline(const std::vector<Point>& points, const QX::Color& colour, int lineWidth) = 0;
    // The extent (width, height) of the text at the size.
    virtual Point measureText(const std::string& text, int size) = 0;
    virtual void drawText(const std::string& text, const Point& position, const QX::Color& colour, int size) = 0;

    // The rectangle into which unit coordinates are mapped.
    const Rect& getArea() const { return m_area; }
    void setArea(const Rect& area) { m_area = area; }
    // 0 for the root state of the behaviour drawn.
    int getDepth() const { return m_depth; }
    void setDepth(int depth) { m_depth = depth; }

private:
    Rect m_area{0.0f, 0.0f, 1.0f, 1.0f};
    int m_depth = 0;
};

} // namespace StateMachineEditor
