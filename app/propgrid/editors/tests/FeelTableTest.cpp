/*
 * Pins down two tables the editors rest on: which feel each keyword stands for, and where each
 * kind of editor lies within a value cell. The feels are read from a grid that never gets a
 * window, so these tests need no form and no running event loop. The same bare grid also shows
 * that feels refuse to open an editor without a window. The geometry is tested as plain arithmetic
 * on rectangles with a fixed line height.
 */
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropertyButtonFeel.h"
#include "app/propgrid/editors/JOZPropertyCheckboxFeel.h"
#include "app/propgrid/editors/JOZPropertyDateTimeFeel.h"
#include "app/propgrid/editors/JOZPropertyEditFeel.h"
#include "app/propgrid/editors/JOZPropertyFontFeel.h"
#include "app/propgrid/editors/JOZPropertyHotKeyFeel.h"
#include "app/propgrid/editors/JOZPropertyListFeel.h"
#include "app/propgrid/editors/JOZPropertySpinEditFeel.h"
#include "app/propgrid/editors/StandardFeels.h"

#include <gtest/gtest.h>

#include <string>

using platform::ui::Rect;

namespace {

// What a keyword's feel is, by its kind and flags: "list e" is a list
// feel that is editable, "button e p m r" a button feel with all four.
std::string describeFeel(const JOZPropertyFeel* feel)
{
    // Each flag that is set adds a space and its letters, always in the same order, so the text
    // can be compared as a whole.
    auto flag = [](bool on, const char* letter) { return on ? std::string(" ") + letter : std::string(); };
    if (auto* list = dynamic_cast<const JOZPropertyListFeel*>(feel))
        return "list" + flag(list->isEditable(), "e") + flag(list->isCustom(), "c");
    if (auto* button = dynamic_cast<const JOZPropertyButtonFeel*>(feel))
        return "button" + flag(button->isEditable(), "e") + flag(button->isPopup(), "p") +
               flag(button->isMultiLine(), "m") + flag(button->isReadOnly(), "r");
    if (auto* edit = dynamic_cast<const JOZPropertyEditFeel*>(feel))
        return "edit" + flag(edit->isPassword(), "pwd");
    if (dynamic_cast<const JOZPropertySpinEditFeel*>(feel))
        return "spin";
    if (dynamic_cast<const JOZPropertyFontFeel*>(feel))
        return "font";
    if (dynamic_cast<const JOZPropertyDateTimeFeel*>(feel))
        return "datetime";
    if (dynamic_cast<const JOZPropertyHotKeyFeel*>(feel))
        return "hotkey";
    if (dynamic_cast<const JOZPropertyCheckboxFeel*>(feel))
        return "checkbox";
    // A null feel gives "none" and an unlisted class gives "other", so a missing feel is not
    // mistaken for a wrong one.
    return feel ? "other" : "none";
}

struct KeywordCase {
    const char* keyword;
    // Counted from 1 in table order, so a keyword put in the middle would shift the numbers after
    // it.
    unsigned identifier;
    const char* feel;
};

TEST(FeelTableTest, EachKeywordHasItsFeelFlagsAndPositionAsIdentifier)
{
    const KeywordCase cases[] = {
        {"list", 1, "list"},
        {"editlist", 2, "list e"},
        {"customlist", 3, "list c"},
        {"edit", 4, "edit"},
        {"editspin", 5, "spin"},
        {"editpwd", 6, "edit pwd"},
        {"button", 7, "button"},
        {"editbutton", 8, "button e"},
        {"popup", 9, "button p"},
        {"editpopup", 10, "button e p"},
        {"editmultiline", 11, "button e p m"},
        {"fontbutton", 12, "font"},
        {"datetime", 13, "datetime"},
        {"hotkey", 14, "hotkey"},
        {"checkbox", 15, "checkbox"},
        {"readonlystring", 16, "button r"},
    };
    JOZPropertiesCtrl grid;
    // Catches a feel that was added to the grid but not to this table; the loop alone would only
    // notice missing ones.
    EXPECT_EQ(static_cast<int>(std::size(cases)), grid.getFeelCount());
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        const JOZPropertyFeel* feel = grid.findFeel(c.keyword);
        ASSERT_NE(nullptr, feel);
        EXPECT_EQ(c.identifier, feel->getID());
        EXPECT_EQ(c.feel, describeFeel(feel));
        // Each feel must point back to the grid that it was looked up in.
        EXPECT_EQ(&grid, feel->getGrid());
    }
    // Lookup is by exact spelling: other capitals, an inner space and the empty string all find
    // nothing, and the answer is null, not some default feel.
    for (const char* unknown : {"List", "EDIT", "checkBox", "hot key", "", "slider"})
        EXPECT_EQ(nullptr, grid.findFeel(unknown)) << unknown;
}

// The row passed is null as well, so a feel has to give up on the missing window before it reads
// anything from the row.
TEST(FeelTableTest, WithoutAWindowAFeelShowsNothing)
{
    JOZPropertiesCtrl grid;
    for (const char* keyword : {"edit", "checkbox", "datetime", "editspin", "list", "button", "fontbutton", "hotkey"})
        EXPECT_EQ(nullptr, grid.findFeel(keyword)->showInPlaceWindow({10, 10, 100, 27}, nullptr)) << keyword;
}

// Expected place as position and size, easier to read against the cell than edges; the test adds
// them up to a rectangle.
struct GeometryCase {
    InPlaceGeometry::Kind kind;
    int x;
    int y;
    int width;
    int height;
};

TEST(FeelTableTest, EachEditorKindLiesWhereTheTableSays)
{
    // A cell of 100 by 17 pixels at (40, 20), lines 13 pixels high: the
    // text editors centre the line, rounding toward zero.
    const Rect cell{40, 20, 140, 37};
    constexpr int kLine = 13;
    using Kind = InPlaceGeometry::Kind;
    // In each entry x plus width is 140, the cell's right edge, and y plus height is 36, one pixel
    // above its bottom. For Edit the top is 20 + (17 - 13) / 2 = 22, which leaves a height of 36 -
    // 22 = 14.
    const GeometryCase cases[] = {
        {Kind::Edit, 42, 22, 98, 14},      {Kind::CheckBox, 40, 20, 100, 16}, {Kind::Button, 40, 20, 100, 16},
        {Kind::FontButton, 40, 20, 100, 16}, {Kind::SpinEdit, 41, 20, 99, 16}, {Kind::List, 41, 20, 99, 16},
        {Kind::HotKey, 41, 21, 99, 15},    {Kind::DateTime, 40, 20, 100, 16},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const Rect placed = InPlaceGeometry::place(c.kind, cell, kLine);
        EXPECT_EQ((Rect{c.x, c.y, c.x + c.width, c.y + c.height}), placed);
    }
    // A line higher than the cell: the divisions round toward zero.
    const Rect low{0, 0, 50, 10};
    // The top may lie above the cell: (10 - 14) / 2 gives -2 for Edit, and DateTime comes out at
    // -3. The bottom stays at 9, one less than the cell's, however high the line is.
    EXPECT_EQ((Rect{2, -2, 50, 9}), InPlaceGeometry::place(Kind::Edit, low, 14));
    EXPECT_EQ((Rect{0, -3, 50, 9}), InPlaceGeometry::place(Kind::DateTime, low, 14));
}

} // namespace
