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

TEST(GuiBaseElementTest, AClickFindsAnElementWithinTheMargin)
{
    struct Case {
        float left;
        bool found;
    };
    for (const Case& c : {Case{0.505f, true}, Case{0.51f, false}, Case{0.2f, true}}) {
        BoxElement element({c.left, 0.4f, 0.9f, 0.6f});
        EXPECT_EQ(element.findAt({0.5f, 0.5f}) == &element, c.found) << c.left;
    }
}

TEST(GuiBaseElementTest, ARectangleTouchingOnlyAnEdgeFindsNothing)
{
    BoxElement element({0.2f, 0.2f, 0.4f, 0.4f});
    EXPECT_EQ(element.findInRect({0.4f, 0.2f, 0.6f, 0.4f}), nullptr);
    EXPECT_EQ(element.findInRect({0.2f, 0.4f, 0.4f, 0.6f}), nullptr);
    EXPECT_EQ(element.findInRect({0.39f, 0.39f, 0.6f, 0.6f}), &element);
}

TEST(GuiBaseElementTest, CollectingInARectangleEmptiesTheListAndAnswersFalse)
{
    GuiBaseElement element;
    GuiBaseElement other;
    std::vector<GuiBaseElement*> found{&other};
    EXPECT_FALSE(element.collectInRect({0, 0, 1, 1}, found));
    EXPECT_TRUE(found.empty());
}

} // namespace
