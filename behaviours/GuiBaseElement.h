#pragma once

#include <array>
#include <string>
#include <vector>

class GuiControllerClient;
class PropertySource;

namespace StateMachineEditor {
class DrawingContext;
}

// The base of every element of a behaviour's state diagram (states and
// transitions): the diagram editor's hit tests and selection flags, in the
// unit square of the enclosing box. The editor's overrides come with it.
class GuiBaseElement {
public:
    using Rect = std::array<float, 4>; // x0, y0, x1, y1
    using Point = std::array<float, 2>; // x, y

    // Half the side of the square around a point that a click covers.
    static constexpr float kPickMargin = 0.007f;

    // What hitTest answers.
    static constexpr int kHitNothing = 0;
    static constexpr int kHitInside = 1;
    static constexpr int kHitControlPoint = 2;
    static constexpr int kHitResizeHandle = 3;
    static constexpr int kHitTopHandle = 6;
    // What pickControlPoint answers for no control point.
    static constexpr int kNoControlPoint = -1;

    GuiBaseElement() = default;
    virtual ~GuiBaseElement() = default;

    virtual const std::string& getName() const;
    virtual Rect getBounds() const;
    virtual Rect getInnerArea() const;
    virtual bool isSelected() const { return m_selected; }
    virtual bool isEditable() const { return true; }
    virtual bool isVisible() const { return m_visible; }
    virtual int hitTest(const Point& point) const;
    virtual bool contains(const Point& point) const;
    virtual int pickControlPoint(const Point& point) const;
    virtual Point getControlPoint(int index) const;

    // This element when its bounds overlap the rectangle, else null.
    virtual GuiBaseElement* findInRect(const Rect& rect);
    // findInRect over the square of pickMargin around the point.
    virtual GuiBaseElement* findAt(const Point& point);
    // The elements the rectangle touches; the base has none: the list is
    // emptied and the answer is false.
    virtual bool collectInRect(const Rect& rect, std::vector<GuiBaseElement*>& found);

    virtual PropertySource* getPropertySource() { return nullptr; }
    virtual void setBounds(const Rect&) {}
    // Forwards to draw.
    virtual void drawDefault(StateMachineEditor::DrawingContext& context) { draw(context); }
    virtual void draw(StateMachineEditor::DrawingContext&) {}
    // The bounds and the rectangle overlap with a positive width and height.
    virtual bool intersectsRect(const Rect& rect) const;
    virtual void setSelected(bool selected) { m_selected = selected; }
    virtual void clearSelected() { m_selected = false; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    virtual void moveControlPoint(const Point&, int) {}
    virtual void getControlPoints(std::vector<Point>& points) const { points.clear(); }
    virtual void setControlPoints(const std::vector<Point>&) {}
    virtual void moveBy(const Point&) {}
    // Hands the element to the client when the client knows its kind.
    virtual void accept(GuiControllerClient&, int) {}
    // Takes the element out of the diagram that holds it (and destroys it);
    // the base belongs to no diagram.
    virtual void remove() {}

    // Whether two rectangles overlap with a positive width and height.
    static bool overlaps(const Rect& a, const Rect& b);

private:
    bool m_selected = false;
    bool m_visible = true;
};
