/*
 * Checks what happens when a feel is asked to show its in-place window: which editor class
 * appears, with which settings, where it lies, and whether the window is reused. The tests call
 * showInPlaceWindow directly with a fixed cell instead of selecting rows, and read the show
 * messages that the logging grid recorded. Expected rectangles come from InPlaceGeometry, whose
 * own numbers are tested separately. A substitute edit feel shows that subclasses can supply their
 * own editor through createEdit.
 */
#include "app/propgrid/JOZDateTimePropertyValue.h"
#include "app/propgrid/JOZFontPropertyValue.h"
#include "app/propgrid/JOZHotKeyPropertyValue.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceButton.h"
#include "app/propgrid/editors/JOZPropInPlaceCheckBox.h"
#include "app/propgrid/editors/JOZPropInPlaceDateTime.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "app/propgrid/editors/JOZPropInPlaceFontButton.h"
#include "app/propgrid/editors/JOZPropInPlaceHotKey.h"
#include "app/propgrid/editors/JOZPropInPlaceList.h"
#include "app/propgrid/editors/JOZPropInPlaceSpinEdit.h"
#include "app/propgrid/editors/JOZPropertyEditFeel.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/propgrid/editors/tests/EditorGridSupport.h"

#include <gtest/gtest.h>

#include <string>

using platform::ui::Rect;
using PlacementKind = InPlaceGeometry::Kind;

namespace {

using FeelPlacementTest = EditorGridTest;

// Each editor by its class and what its feel gave it.
std::string describeEditor(const platform::ui::Widget* editor)
{
    // Flags are appended with a leading space and only when set, so an editable popup button with
    // the caption "..." that draws its button reads: button e p "..." drawn.
    auto flag = [](bool on, const char* letter) { return on ? std::string(" ") + letter : std::string(); };
    // The font button has to be tried before the plain button: it derives from it, and the next
    // cast would succeed for it too.
    if (auto* font = dynamic_cast<const JOZPropInPlaceFontButton*>(editor))
        return "font \"" + font->getCaption() + "\"";
    if (auto* button = dynamic_cast<const JOZPropInPlaceButton*>(editor))
        return "button" + flag(button->isEditable(), "e") + flag(button->isPopup(), "p") +
               flag(button->isMultiLine(), "m") + " \"" + button->getCaption() + "\"" +
               flag(button->drawsButton(), "drawn");
    if (auto* list = dynamic_cast<const JOZPropInPlaceList*>(editor))
        return "list" + flag(list->isEditable(), "e") + flag(list->isCustom(), "c");
    if (auto* edit = dynamic_cast<const JOZPropInPlaceEdit*>(editor))
        return "edit" + flag(edit->password(), "pwd");
    if (dynamic_cast<const JOZPropInPlaceSpinEdit*>(editor))
        return "spin";
    if (dynamic_cast<const JOZPropInPlaceCheckBox*>(editor))
        return "checkbox";
    if (dynamic_cast<const JOZPropInPlaceHotKey*>(editor))
        return "hotkey";
    // One class serves both date and time, so only its mode tells the two apart.
    if (auto* field = dynamic_cast<const JOZPropInPlaceDateTime*>(editor))
        return field->mode() == platform::ui::DateTimePicker::Mode::Date ? "date" : "time";
    // An editor of an unlisted class and no editor at all give different words, which makes a
    // failed comparison easier to read.
    return editor ? "other" : "none";
}

// One expected result: the keyword and value type that go in, the text describeEditor should give,
// and the geometry kind the editor should be placed by.
struct PlacementCase {
    const char* keyword;
    int typeCode;
    const char* editor;
    PlacementKind kind;
};

TEST_F(FeelPlacementTest, EachKeywordMakesItsEditorAndLaysItOverTheCell)
{
    // The value type matters as well as the keyword: "datetime" stands here twice and gives a date
    // or a time field depending on it. The keywords are spelled out, not taken from StandardFeels,
    // so a changed constant there would show up here.
    const PlacementCase cases[] = {
        {"list", JOZPropertyValue::kCStringType, "list", PlacementKind::List},
        {"editlist", JOZPropertyValue::kCStringType, "list e", PlacementKind::List},
        {"customlist", JOZPropertyValue::kCStringType, "list c", PlacementKind::List},
        {"edit", JOZPropertyValue::kCStringType, "edit", PlacementKind::Edit},
        {"editspin", JOZPropertyValue::kIntType, "spin", PlacementKind::SpinEdit},
        {"editpwd", JOZPropertyValue::kCStringType, "edit pwd", PlacementKind::Edit},
        {"button", JOZPropertyValue::kCStringType, "button \"...\" drawn", PlacementKind::Button},
        {"editbutton", JOZPropertyValue::kCStringType, "button e \"...\" drawn", PlacementKind::Button},
        {"popup", JOZPropertyValue::kCStringType, "button p \"...\" drawn", PlacementKind::Button},
        {"editpopup", JOZPropertyValue::kCStringType, "button e p \"...\" drawn", PlacementKind::Button},
        {"editmultiline", JOZPropertyValue::kCStringType, "button e p m \"...\" drawn", PlacementKind::Button},
        {"fontbutton", JOZFontPropertyValue::kFontType, "font \"...\"", PlacementKind::FontButton},
        {"datetime", JOZDateTimePropertyValue::kDateType, "date", PlacementKind::DateTime},
        {"datetime", JOZDateTimePropertyValue::kTimeType, "time", PlacementKind::DateTime},
        {"hotkey", JOZHotKeyPropertyValue::kType, "hotkey", PlacementKind::HotKey},
        {"checkbox", JOZPropertyValue::kBoolType, "checkbox", PlacementKind::CheckBox},
        {"readonlystring", JOZPropertyValue::kCStringType, "button \"\"", PlacementKind::Button},
    };
    const Rect cell{100, 40, 300, 57};
    // The line height comes from the grid's own font, so the expected rectangles follow whatever
    // font the machine supplies.
    const int line = InPlaceGeometry::lineHeight(grid->getFont());
    std::uint32_t id = 300;
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + c.editor);
        // The storage is empty, so no variable is bound; the row must have a value object all the
        // same. The identifier is raised first, making 301 the first one used.
        JOZPropertyItem* row = addRow(++id, c.keyword, c.keyword, c.typeCode, PropertyStorage());
        ASSERT_NE(nullptr, row->getValue());
        JOZPropertyFeel* feel = grid->findFeel(c.keyword);
        // Cleared for each case so that the size check below counts this call's messages alone.
        // The shownWhileHidden list is left to grow, which is why its last entry is read.
        grid->shownEditors.clear();
        grid->showParameters.clear();
        platform::ui::Widget* editor = feel->showInPlaceWindow(cell, row);
        ASSERT_NE(nullptr, editor);
        EXPECT_EQ(c.editor, describeEditor(editor));
        // Also entered for the font button, as a derived class.
        if (auto* button = dynamic_cast<JOZPropInPlaceButton*>(editor)) {
            EXPECT_EQ(row, button->getItem());
            // Only the button feel hands over the row's completions.
            const bool fontButton = dynamic_cast<JOZPropInPlaceFontButton*>(editor) != nullptr;
            // A font button is expected to have no completion item even though it knows its row.
            EXPECT_EQ(fontButton ? nullptr : row, button->getAutoCompleteItem());
            ASSERT_TRUE(button->getFont().has_value());
            EXPECT_EQ(grid->getFont().pixelSize(), button->getFont()->pixelSize());
        }
        if (auto* list = dynamic_cast<JOZPropInPlaceList*>(editor)) {
            EXPECT_EQ(row, list->getItem());
            EXPECT_EQ(grid->getFont().pixelSize(), list->getEditorFont().pixelSize());
        }
        EXPECT_TRUE(editor->visible());
        // "WM_JOZINPLACE_SHOW" named the window, with 0, before it showed.
        ASSERT_EQ(1u, grid->shownEditors.size());
        EXPECT_EQ(editor, grid->shownEditors.front());
        EXPECT_EQ(0, grid->showParameters.back());
        // The message must arrive while the window is still hidden, so that a listener can prepare
        // it before anything is seen.
        EXPECT_TRUE(grid->shownWhileHidden.back());
        // Every editor reaches down to the line below the row.
        const Rect expected = InPlaceGeometry::place(c.kind, cell, line);
        // The cell ends at 57, so each kind must end at 56, one pixel short of it. This pins the
        // rule with a plain number, independent of what place returns for the other edges.
        EXPECT_EQ(expected.bottom, 56);
        // The editor reports position and size, while place gives edges, so the sizes are added to
        // left and top before comparing.
        EXPECT_EQ((Rect{editor->left(), editor->top(), editor->left() + editor->width(),
                        editor->top() + editor->height()}),
                  expected);
        // Hidden again so that editors of earlier cases do not stay on top of the same cell.
        editor->setVisible(false);
    }
}

TEST_F(FeelPlacementTest, OnlyTheDateTimeFeelMakesANewWindowEachTime)
{
    std::string text = "walk";
    platform::ui::OleDateTime moment = platform::ui::OleDateTime::fromCalendar({2004, 3, 17, 14, 25, 9});
    const Rect cell{100, 40, 300, 57};
    // All of these rows are bound to a string, even for the spin, font and hot key feels, because
    // only the identity of the window is tested here and not its contents.
    for (const char* keyword : {"edit", "checkbox", "editspin", "list", "button", "fontbutton", "hotkey"}) {
        JOZPropertyFeel* feel = grid->findFeel(keyword);
        JOZPropertyItem* row = addRow(400, keyword, keyword, JOZPropertyValue::kCStringType, &text);
        platform::ui::Widget* first = feel->showInPlaceWindow(cell, row);
        // The same pointer on the second call means that the feel kept its window and merely
        // showed it again.
        EXPECT_EQ(first, feel->showInPlaceWindow(cell, row)) << keyword;
    }
    JOZPropertyItem* dated =
        addRow(401, "When", "datetime", JOZDateTimePropertyValue::kDateType, &moment);
    JOZPropertyFeel* dateFeel = grid->findFeel("datetime");
    auto* first = dynamic_cast<JOZPropInPlaceDateTime*>(dateFeel->showInPlaceWindow(cell, dated));
    ASSERT_NE(nullptr, first);
    // The first window already carries the bound moment, so showing it also loads the value.
    EXPECT_EQ(moment.days(), first->time().days());
    // A mark on the first window: the second comes without it.
    constexpr int kFirstWindowTag = 7;
    // Comparing the two pointers would prove little, as a new window may be given the address of a
    // freed one. The tag tells them apart: a reused window would still carry 7. The first pointer
    // is not used once the second window has been asked for.
    first->setTag(kFirstWindowTag);
    auto* second = dynamic_cast<JOZPropInPlaceDateTime*>(dateFeel->showInPlaceWindow(cell, dated));
    ASSERT_NE(nullptr, second);
    EXPECT_NE(kFirstWindowTag, second->tag());
    EXPECT_EQ(dated, second->getItem());
}

// An edit of another kind, as a subclass of the edit feel may supply.
class SubstituteInPlaceEdit : public JOZPropInPlaceEdit {
public:
    using JOZPropInPlaceEdit::JOZPropInPlaceEdit;
};

// Overrides createEdit, the point where an edit feel builds its window, and inherits everything
// else, including the constructor that takes the password flag.
class SubstituteEditFeel : public JOZPropertyEditFeel {
public:
    using JOZPropertyEditFeel::JOZPropertyEditFeel;
    // Receives the parent, receiver, control id and options from the feel and passes them on
    // unchanged, so the substitute is set up just as the normal edit would be. The caller becomes
    // the owner.
    std::unique_ptr<JOZPropInPlaceEdit> createEdit(platform::ui::Widget& parent,
                                                   platform::ui::MessageReceiver& receiver, unsigned controlId,
                                                   platform::ui::TextEditField::Options options) override
    {
        ++made;
        return std::make_unique<SubstituteInPlaceEdit>(parent, receiver, controlId, options);
    }
    // Number of windows built so far; a reused window leaves it as it was.
    int made = 0;
};

TEST_F(FeelPlacementTest, TheEditFeelMakesItsEditorThroughItsHookOnce)
{
    std::string text = "walk";
    auto owned = std::make_unique<SubstituteEditFeel>(grid.get(), true);
    // The plain pointer is taken before ownership moves to the grid and stays usable while the
    // grid keeps the feel.
    SubstituteEditFeel* feel = owned.get();
    // Registration has to come before addRow, which looks the feel up by this keyword.
    grid->registerFeel("upper", std::move(owned));
    JOZPropertyItem* row = addRow(500, "Name", "upper", JOZPropertyValue::kCStringType, &text);
    platform::ui::Widget* first = feel->showInPlaceWindow({100, 40, 300, 57}, row);
    auto* edit = dynamic_cast<SubstituteInPlaceEdit*>(first);
    ASSERT_NE(nullptr, edit);
    EXPECT_TRUE(edit->password());
    // The feel's identifier doubles as the control id of its window.
    EXPECT_EQ(static_cast<int>(feel->getID()), edit->controlId());
    EXPECT_EQ(first, feel->showInPlaceWindow({100, 40, 300, 57}, row));
    // Two shows, but one construction: the second show took the existing window and did not go
    // through the hook again.
    EXPECT_EQ(1, feel->made);
}

} // namespace
