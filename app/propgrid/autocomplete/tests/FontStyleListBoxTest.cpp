#include "app/propgrid/autocomplete/CFontStyleListBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using platform::ui::Color;
using platform::ui::SystemColors;

namespace {

class FontStyleListBoxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Styles");
        form->setBounds(0, 0, 300, 300);
        form->show();
        app().processEvents();
    }
    void TearDown() override
    {
        form.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<platform::ui::Form> form;
};

// How many pixels of the row have the colour.
int styleRowPixels(const platform::ui::Image& image, int top, int height, Color color)
{
    int n = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                ++n;
    return n;
}

TEST_F(FontStyleListBoxTest, EachEntryIsDrawnInItsStyle)
{
    CFontStyleListBox list(*form);
    list.setOwner(form.get());
    EXPECT_EQ(CFontStyleListBox::kInitialCharSize, list.charWidth());
    struct StyleCase {
        const char* text;
        int style;
        bool blue;
    };
    const StyleCase cases[] = {
        {"MMMM normal", CFontStyleListBox::kNormalStyle, false},
        {"MMMM bold", CFontStyleListBox::kBoldStyle, true},
        {"MMMM italic", CFontStyleListBox::kItalicStyle, true},
        {"MMMM other", 7, true},
    };
    for (const StyleCase& c : cases)
        list.setItemStyle(list.addItem(c.text), c.style);
    list.showAt({10, 10, 210, 130});
    list.setSelected(-1);
    app().processEvents();
    const platform::ui::Image plain = list.render();
    const int h = list.itemHeight();
    const Color blue{0, 0, 255};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(cases[i].style, list.itemStyle(i));
        const int top = i * h;
        EXPECT_EQ(cases[i].blue, styleRowPixels(plain, top, h, blue) > 0);
        EXPECT_EQ(!cases[i].blue, styleRowPixels(plain, top, h, SystemColors::get(SystemColors::kWindowText)) > 0);
    }
    // Drawing measured "M" in the list's font.
    EXPECT_EQ(list.font().textExtent("M").width, list.charWidth());
    EXPECT_EQ(list.font().textExtent("M").height, list.charHeight());
    // Setting a font measures it before anything is drawn.
    const platform::ui::Font large("MS Sans Serif", 20);
    list.setFont(large);
    EXPECT_EQ(large.textExtent("M").width, list.charWidth());
    EXPECT_EQ(large.textExtent("M").height, list.charHeight());
    list.setFont(platform::ui::Font::stockGuiFont());
    // The bold entry is heavier than the italic one of the same letters.
    EXPECT_GT(styleRowPixels(plain, h, h, blue), styleRowPixels(plain, 2 * h, h, blue));

    // The selected entry is drawn highlighted, whatever its style.
    list.setSelected(1);
    const platform::ui::Image chosen = list.render();
    EXPECT_EQ(0, styleRowPixels(chosen, h, h, blue));
    EXPECT_GT(styleRowPixels(chosen, h, h, SystemColors::get(SystemColors::kHighlightText)), 0);
}

} // namespace
