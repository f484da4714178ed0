/*
 * Tests the defaults and hit testing of GuiBaseElement. Point and rectangle searches go through
 * the virtual getBounds, so a small subclass with chosen bounds is enough to try them. A click is
 * widened by a margin of 0.007 on each side, while a rectangle is compared as given and must truly
 * overlap.
 */
#include "behaviours/GuiBaseElement.h"

#include <gtest/gtest.h>

namespace {

// An element with bounds of its own, to try the base's hit tests on.
class BoxElement : public GuiBaseElement {
public:
    explicit BoxElement(const Rect& bounds) : m_bounds(bounds) {}
    Rect getBounds() const override { return m_bounds; }

private:
    Rect m_bounds;
};

TEST(GuiBaseElementTest, StartsUnselectedAndVisibleOverTheUnitSquare)
{
    GuiBaseElement element;
    EXPECT_FALSE(element.isSelected());
    EXPECT_TRUE(element.isVisible());
    EXPECT_EQ(element.getBounds(), (GuiBaseElement::Rect{0, 0, 1, 1}));
    EXPECT_EQ(element.getName(), "");
    element.setSelected(true);
    element.setVisible(false);
    EXPECT_TRUE(element.isSelected());
    EXPECT_FALSE(element.isVisible());
    element.clearSelected();
    EXPECT_FALSE(element.isSelected());
}

// Each side has one case just inside the margin and one just past it. Bounds starting at 0.505 lie
// below 0.507 and are found, those starting at 0.51 are not; likewise an end at 0.495 is found and
// one at 0.49 is not.
TEST(GuiBaseElementTest, AClickFindsAnElementWithinTheMarginOnEverySide)
{
    // A click at (0.5, 0.5) covers the square from 0.493 to 0.507.
    struct Case {
        const char* name;
        GuiBaseElement::Rect bounds;
        bool found;
    };
    const Case cases[] = {
        {"over the click", {0.2f, 0.4f, 0.9f, 0.6f}, true},
        {"starting right of it, inside the margin", {0.505f, 0.4f, 0.9f, 0.6f}, true},
        {"starting right of it, past the margin", {0.51f, 0.4f, 0.9f, 0.6f}, false},
        {"ending left of it, inside the margin", {0.1f, 0.4f, 0.495f, 0.6f}, true},
        {"ending left of it, past the margin", {0.1f, 0.4f, 0.49f, 0.6f}, false},
        {"starting above it, inside the margin", {0.4f, 0.505f, 0.6f, 0.9f}, true},
        {"starting above it, past the margin", {0.4f, 0.51f, 0.6f, 0.9f}, false},
        {"ending below it, inside the margin", {0.4f, 0.1f, 0.6f, 0.495f}, true},
        {"ending below it, past the margin", {0.4f, 0.1f, 0.6f, 0.49f}, false},
    };
    for (const Case& c : cases) {
        BoxElement element(c.bounds);
        EXPECT_EQ(element.findAt({0.5f, 0.5f}) == &element, c.found) << c.name;
    }
}

TEST(GuiBaseElementTest, ARectangleTouchingOnlyAnEdgeFindsNothing)
{
    struct Case {
        const char* name;
        GuiBaseElement::Rect rect;
        bool found;
    };
    const Case cases[] = {
        {"touching the right edge", {0.4f, 0.2f, 0.6f, 0.4f}, false},
        {"touching the top edge", {0.2f, 0.4f, 0.4f, 0.6f}, false},
        {"touching the left edge", {0.0f, 0.2f, 0.2f, 0.4f}, false},
        {"a line through it", {0.3f, 0.0f, 0.3f, 1.0f}, false},
        {"overlapping a corner", {0.39f, 0.39f, 0.6f, 0.6f}, true},
    };
    BoxElement element({0.2f, 0.2f, 0.4f, 0.4f});
    for (const Case& c : cases) {
        EXPECT_EQ(element.findInRect(c.rect) == &element, c.found) << c.name;
        EXPECT_EQ(element.intersectsRect(c.rect), c.found) << c.name;
    }
}

// The rectangle equals the element's default bounds, so false is not due to a miss: the base adds
// nothing, but it still clears what the caller had in the list.
TEST(GuiBaseElementTest, CollectingInARectangleEmptiesTheListAndAnswersFalse)
{
    GuiBaseElement element;
    GuiBaseElement other;
    std::vector<GuiBaseElement*> found{&other};
    EXPECT_FALSE(element.collectInRect({0, 0, 1, 1}, found));
    EXPECT_TRUE(found.empty());
}

} // namespace
