/*
 * Tests the font button editor from the click to the changed variable without showing a real font
 * dialog. The fixture installs a hook that records what the dialog was asked for and returns a
 * prepared answer. Each case sets that answer, clicks the button, and then compares the request,
 * the bound font, the colour and the grid's message log.
 */
#include "app/propgrid/JOZFontPropertyValue.h"
#include "app/propgrid/editors/JOZPropInPlaceFontButton.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/propgrid/editors/tests/EditorGridSupport.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::ui::FontDialogChoice;
using platform::ui::FontDialogRequest;

namespace {

class FontButtonEditorTest : public EditorGridTest {
protected:
    static constexpr std::uint32_t kFontRowId = 60;

    void SetUp() override
    {
        EditorGridTest::SetUp();
        // The hook runs inside the click, so this is the moment to note whether the row is marked
        // busy. It captures the fixture, and the previous hook is kept to be put back.
        oldHook = platform::ui::setFontHook([this](const FontDialogRequest& request) {
            asked = request;
            busyWhileAsked = row && row->isBusy();
            return answer;
        });
    }
    void TearDown() override
    {
        // Put back first, because the installed hook refers to this fixture and must not outlive
        // it. The editor is then hidden while the grid still exists.
        platform::ui::setFontHook(std::move(oldHook));
        if (grid)
            grid->hideEditor();
        EditorGridTest::TearDown();
    }

    platform::ui::FontHook oldHook;
    std::optional<FontDialogRequest> asked;
    // What the hook returns; an empty value stands for Cancel.
    std::optional<FontDialogChoice> answer;
    bool busyWhileAsked = false;
    JOZPropertyItem* row = nullptr;
};

TEST_F(FontButtonEditorTest, TheChoiceBecomesTheValuesFontAndColour)
{
    struct FontCase {
        const char* name;
        bool startsWithFont;
        std::optional<FontDialogChoice> answer;
        bool changed;
    };
    const FontCase cases[] = {
        {"a chosen font replaces the old one", true,
         FontDialogChoice{"DejaVu Serif", -20, 700, true, true, platform::ui::Color{0, 128, 255}}, true},
        {"a chosen font for a variable without one", false,
         FontDialogChoice{"DejaVu Sans", -11, 400, false, false, platform::ui::Color{1, 2, 3}}, true},
        {"Cancel leaves it", true, std::nullopt, false},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row of the previous case points at a font variable that has already ended, and its
        // identifier is about to be used again, so the grid is emptied and the category made anew.
        grid->removeAllItems();
        category = grid->addCategory(1, "Editors", JOZCategoryItem::kNoImage);
        std::optional<platform::ui::Font> font;
        if (c.startsWithFont)
            font = platform::ui::Font::fromHeight("DejaVu Sans", -13);
        row = addRow(kFontRowId, "Font", StandardFeels::kFontButton, JOZFontPropertyValue::kFontWithColorType,
                     &font);
        auto* value = dynamic_cast<JOZFontPropertyValue*>(row->getValue());
        ASSERT_NE(nullptr, value);
        // Red is in the lowest byte: 0x00332211 is red 0x11, green 0x22 and blue 0x33, as the
        // request is checked for below.
        value->setColor(0x00332211);
        auto* editor = dynamic_cast<JOZPropInPlaceFontButton*>(openEditor(row));
        ASSERT_NE(nullptr, editor);
        answer = c.answer;
        // Forgets the request of the case before, so that the check after the click proves this
        // click asked again.
        asked.reset();
        act([&] { editor->onButtonClicked(); });

        ASSERT_TRUE(asked);
        EXPECT_TRUE(busyWhileAsked);
        EXPECT_EQ(c.startsWithFont, asked->initial.has_value());
        if (asked->initial) {
            EXPECT_EQ("DejaVu Sans", asked->initial->face);
            EXPECT_EQ(-13, asked->initial->height);
        }
        EXPECT_EQ(0x11, asked->initialColor.red);
        EXPECT_EQ(0x33, asked->initialColor.blue);
        if (c.changed) {
            ASSERT_TRUE(font);
            EXPECT_EQ(c.answer->face, font->typeface());
            EXPECT_EQ(c.answer->height, font->height());
            EXPECT_EQ(c.answer->weight, font->weight());
            EXPECT_EQ(c.answer->italic, font->italic());
            EXPECT_EQ(c.answer->underline, font->underline());
            EXPECT_EQ(c.answer->color.toBgr(), value->getColor());
            // Exactly one change message, sent during the click and not posted for later. An entry
            // for lost focus would make the comparison fail too.
            EXPECT_EQ(std::vector<std::string>{"changed " + std::to_string(kFontRowId) + " 0 sent"}, grid->log);
        } else {
            // After Cancel the variable still holds its old font and the grid hears of no change.
            ASSERT_TRUE(font);
            EXPECT_EQ(-13, font->height());
            EXPECT_EQ(0x00332211u, value->getColor());
            EXPECT_TRUE(grid->log.empty());
        }
        EXPECT_FALSE(row->isBusy());
        // With or without a change, the focus ends up on the grid window once the dialog is done.
        EXPECT_TRUE(window->hasFocus());
    }
}

} // namespace
