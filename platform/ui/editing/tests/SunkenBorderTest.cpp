/*
 * Takes the sunken border off several kinds of control and checks the result both by asking and by
 * comparing pictures rendered before and after. A label, which has no such border, runs through
 * the same steps to show that nothing is reported or changed for it.
 */
#include "platform/ui/lists/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/editing/MultiLineEdit.h"
#include "platform/ui/Widget.h"
#include "platform/ui/editing/SunkenBorder.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using platform::ui::SunkenBorder;

namespace {

using SunkenBorderTest = UiTest;

// Compares just the pixels within the control's bounds, so both pictures must be of the same form
// at the same size, with the control unmoved.
bool sunkenBorderPicturesDiffer(const platform::ui::Image& a, const platform::ui::Image& b, const platform::ui::Widget& w)
{
    for (int y = w.top(); y < w.top() + w.height(); ++y)
        for (int x = w.left(); x < w.left() + w.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y)))
                return true;
    return false;
}

TEST_F(SunkenBorderTest, TheBorderComesOffOnceAndTheControlIsDrawnWithoutIt)
{
    struct Case {
        std::string kind;
        // Builds the control on the given form and hands over ownership, so each row can make a
        // different type behind the common base.
        std::function<std::unique_ptr<platform::ui::Widget>(platform::ui::Form&)> make;
        bool bordered;
    };
    const Case cases[] = {
        {"drop-down list", [](platform::ui::Form& f) { return std::make_unique<platform::ui::ComboBox>(f, false); }, true},
        {"edit", [](platform::ui::Form& f) { return std::make_unique<platform::ui::LineEdit>(f); }, true},
        {"list", [](platform::ui::Form& f) { return std::make_unique<platform::ui::ListView>(f); }, true},
        {"text area", [](platform::ui::Form& f) { return std::make_unique<platform::ui::MultiLineEdit>(f, 5); }, true},
        {"label", [](platform::ui::Form& f) { return std::make_unique<platform::ui::Label>(f, "Mode:"); }, false},
    };
    for (const Case& c : cases) {
        platform::ui::Form form("Borders");
        form.setClientSize(200, 80);
        // Declared after the form, so the control is destroyed before its parent.
        std::unique_ptr<platform::ui::Widget> control = c.make(form);
        control->setBounds(10, 10, 150, 40);
        form.show();
        // Has to be taken before remove is called, as it is the only record of the bordered look.
        const platform::ui::Image before = form.render();
        EXPECT_EQ(c.bordered, SunkenBorder::has(*control)) << c.kind;
        EXPECT_EQ(c.bordered, SunkenBorder::remove(*control)) << c.kind;
        EXPECT_FALSE(SunkenBorder::has(*control)) << c.kind;
        // Gone once: nothing more to take off.
        EXPECT_FALSE(SunkenBorder::remove(*control)) << c.kind;
        EXPECT_EQ(c.bordered, sunkenBorderPicturesDiffer(before, form.render(), *control)) << c.kind;
        // The control keeps its place.
        EXPECT_EQ(10, control->left()) << c.kind;
        EXPECT_EQ(150, control->width()) << c.kind;
    }
}

} // namespace
