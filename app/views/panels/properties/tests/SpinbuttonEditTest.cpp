/*
 * Drives the property grid's spin button editor with simulated mouse presses, keys and clock
 * advances, and checks the texts, messages and undo entries that result. SetUp builds a form, a
 * grid and a feel; a test then adds a row with addRow and opens the editor on it with openEditor.
 * A step reaches the grid as a change message, which SpinMessageGrid logs before it commits the
 * row's value, and the outcome shows up in the shared SpinTestValidator. The tests compare the
 * edit's text, the validator's property, the grid's log and the history's entry count.
 */
#include "app/controls/SpinButtonStates.h"
#include "app/controls/SpinButtonView.h"
#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "app/propgrid/editors/StandardFeels.h"
#include "app/views/panels/properties/PropInPlaceSpinbuttonEdit.h"
#include "app/views/panels/properties/PropertySpinbuttonEditFeel.h"
#include "app/views/panels/properties/ValidatingValue.h"
#include "app/views/panels/properties/tests/SpinTestValidator.h"
#include "platform/ui/Color.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/timers/WindowTimerClock.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "scene/nodes/tree/WorldAccessor.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::ui::MessageWord;
using Properties::PropInPlaceSpinbuttonEdit;
using Properties::PropertySpinbuttonEditFeel;
using Properties::ValidatingValue;

// The grid is smaller than the form in both directions, 360 by 160 in 420 by 220, so a picture of
// the form shows it whole.
constexpr int kSpinFormWidth = 420;
constexpr int kSpinFormHeight = 220;
constexpr int kSpinGridWidth = 360;
constexpr int kSpinGridHeight = 160;
constexpr std::uint32_t kSpinCategoryId = 1;
// The spin button's horizontal middle, and a point near its top edge.
constexpr int kSpinMiddleX = PropInPlaceSpinbuttonEdit::kSpinWidth / 2;
constexpr int kSpinUpperY = 2;
// A hold of one second: six handled repeats, then one more on release.
constexpr int kSpinHoldMs = 1000;
constexpr int kSpinStepsWhileHeld = 6;
// Both colours use the byte order that Color::fromBgr reads. The background is compared with a
// rendered pixel later, so it differs from plain white or black.
constexpr unsigned kSpinGridBackground = 0x00D8ECF4;
constexpr unsigned kSpinGridText = 0x00402010;
constexpr const char* kWholeStepOfOne = R"(<xs:restriction base="xs:integer" qx:increment="1"/>)";

using SpinMessage = std::pair<long long, long long>;

// The grid as the property editor drives it: every change message is
// written down, and a change from the editor (-1) hands the row's text to
// the validator, as the property editor applies it.
class SpinMessageGrid : public JOZPropertiesCtrl {
public:
    SpinMessageGrid()
    {
        // The message is logged before the commit and before afterChange runs, so a test still
        // finds it when the action removes the rows. The first word is the row's id. An id without
        // an item, or an item whose value is not a ValidatingValue, is logged and commits nothing.
        onMessage(GridMessages::get().propertyChanged, [this](MessageWord w, MessageWord l) {
            log.emplace_back(w.toNumber(), l.toNumber());
            const auto id = static_cast<std::uint32_t>(w.toNumber());
            if (JOZPropertyItem* item = findItem(id))
                if (auto* value = dynamic_cast<ValidatingValue*>(item->getValue()))
                    value->commit();
            // Once: the action may rebuild the grid.
            if (auto action = std::exchange(afterChange, nullptr))
                action();
            return MessageWord();
        });
    }
    std::vector<SpinMessage> log;
    std::function<void()> afterChange;
};

// A scene whose angles are shown in radians.
class SpinbuttonRadiansScene : public WorldAccessor {
public:
    ObjectNode* getWorldNode() override { return nullptr; }
    RendererHandle* getRendererHandle() override { return nullptr; }
    int getAngleUnit() override { return 1; }
};

// One validator, one history and one feel serve all rows of a test. The validator's counts
// therefore run on across rows unless a test sets them back.
class SpinbuttonEditTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Made before the form and the grid and released after them, so it outlives the windows of
        // the test. Tests advance it by hand, which makes a hold of one second take no real
        // waiting.
        clock = std::make_unique<platform::ui::WindowTimerClock>();
        form = std::make_unique<platform::ui::Form>("Properties");
        form->setBounds(0, 0, kSpinFormWidth, kSpinFormHeight);
        form->show();
        grid = std::make_unique<SpinMessageGrid>();
        StandardFeels::registerAll(*grid);
        grid->setBackgroundColour(kSpinGridBackground);
        grid->setTextColour(kSpinGridText);
        window = &grid->create(*form);
        window->setBounds(0, 0, kSpinGridWidth, kSpinGridHeight);
        grid->onSize(kSpinGridWidth, kSpinGridHeight);
        feel = std::make_unique<PropertySpinbuttonEditFeel>(grid.get());
        category = grid->addCategory(kSpinCategoryId, "Numbers", JOZCategoryItem::kNoImage);
        form->activate();
        app().processEvents();
    }
    void TearDown() override
    {
        // The order is the reverse of SetUp: the feel was given a pointer to the grid, and the
        // grid's window was created in the form.
        feel.reset();
        grid.reset();
        form.reset();
        clock.reset();
        UiTest::TearDown();
    }

    // A numeric row of the restriction showing the text.
    JOZPropertyItem* addRow(std::uint32_t id, const std::string& restriction, const std::string& text)
    {
        schemas.emplace_back();
        rows.emplace_back();
        Properties::PropertyRow& row = rows.back();
        row.definition = spinTestDefinition(schemas.back(), restriction);
        row.value = ExprParser::ValuePtr(text.c_str());
        // The validator has a single property, so with several rows it takes the text of the row
        // added last.
        validator.property = text;
        auto* value = new ValidatingValue(&validator, &row, id);
        value->setText(text);
        JOZPropertyItem* item = category->addPropertyItem(id, "Row " + std::to_string(id), value);
        item->setFeel(feel.get());
        item->setUserData(&row);
        return item;
    }
    // The grid gets the focus before the row is selected and the editor gets it afterwards, with
    // pending events handled each time. The log is emptied at the end, so a test sees just the
    // messages its own actions cause. The result is null when the grid opened no spin button
    // editor, which is why callers assert on it first.
    PropInPlaceSpinbuttonEdit* openEditor(JOZPropertyItem* item)
    {
        window->setFocus();
        app().processEvents();
        grid->setSelectedItem(item);
        auto* editor = dynamic_cast<PropInPlaceSpinbuttonEdit*>(grid->getEditor());
        if (editor)
            editor->setFocus();
        app().processEvents();
        grid->log.clear();
        return editor;
    }
    platform::ui::ChildWindow& spinWindow(PropInPlaceSpinbuttonEdit& editor) { return editor.spinButton().window(); }
    // Two pixels above the bottom edge, well inside the half that steps down.
    int lowerY(PropInPlaceSpinbuttonEdit& editor) { return spinWindow(editor).height() - 2; }
    // Whether the history merges no more: two commands make two entries.
    bool mergingEnded()
    {
        // If merging were still on, a command would join an entry already there and the count
        // would grow by less than two. The two entries stay in the history, so count or undo a
        // gesture's own entries before calling this.
        const int before = history.getNumUndo();
        std::string scratch;
        history.submit(std::make_unique<SpinTestTextCommand>(scratch, "", "a"));
        history.submit(std::make_unique<SpinTestTextCommand>(scratch, "a", "b"));
        return history.getNumUndo() == before + 2;
    }

    CommandHistory history;
    SpinTestValidator validator;
    // A list keeps its elements in place as it grows, and addRow hands the address of a
    // PropertyRow to the value and to the item's user data. In a vector, adding a second row could
    // leave the first row's pointers dangling.
    std::list<XMLSchema> schemas;
    std::list<Properties::PropertyRow> rows;
    std::unique_ptr<platform::ui::WindowTimerClock> clock;
    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<SpinMessageGrid> grid;
    platform::ui::ChildWindow* window = nullptr;
    std::unique_ptr<PropertySpinbuttonEditFeel> feel;
    JOZCategoryItem* category = nullptr;
};

// One click takes the row from 5 to 6. It sends two messages, yet the history must show a single
// entry.
TEST_F(SpinbuttonEditTest, AClickStepsOnceAsOneUndoEntryAndTellsTheGridWithMinusOne)
{
    JOZPropertyItem* item = addRow(11, kWholeStepOfOne, "5");
    PropInPlaceSpinbuttonEdit* editor = openEditor(item);
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ("5", editor->edit().text());

    platform::ui::clickMouse(spinWindow(*editor), kSpinMiddleX, kSpinUpperY);
    EXPECT_EQ("6", editor->edit().text());
    EXPECT_EQ("6", validator.property);
    EXPECT_EQ(1, history.getNumUndo());
    // The step and the gesture's end, both with -1.
    const std::vector<SpinMessage> told{{11, -1}, {11, -1}};
    EXPECT_EQ(told, grid->log);
    EXPECT_FALSE(editor->stepTaken());
    EXPECT_TRUE(mergingEnded());

    // The lower half, its middle line included, steps down.
    platform::ui::clickMouse(spinWindow(*editor), kSpinMiddleX, spinWindow(*editor).height() / 2);
    EXPECT_EQ("5", editor->edit().text());
    // The click on the middle line already went from 6 to 5, so this one near the bottom edge goes
    // from 5 to 4.
    platform::ui::clickMouse(spinWindow(*editor), kSpinMiddleX, lowerY(*editor));
    EXPECT_EQ("4", validator.property);
}

// At the end of the row's range an arrow stays: no step past it for the row
// to refuse, and the other arrow still steps back.
TEST_F(SpinbuttonEditTest, AnArrowAtTheEndOfTheRowsRangeStaysThere)
{
    JOZPropertyItem* item =
        addRow(19, R"(<xs:restriction base="xs:integer" qx:increment="1"><xs:maxInclusive value="7"/></xs:restriction>)",
               "7");
    PropInPlaceSpinbuttonEdit* editor = openEditor(item);
    ASSERT_NE(nullptr, editor);
    // Opening the editor may format texts as well. Emptied here, the list covers the click alone.
    validator.formatted.clear();
    platform::ui::clickMouse(spinWindow(*editor), kSpinMiddleX, kSpinUpperY);
    EXPECT_EQ("7", editor->edit().text());
    EXPECT_EQ("7", validator.property);
    EXPECT_EQ(0, validator.changes);
    // The step would have been 7 + 1 = 8. A row that refused 8 would also end up showing 7, so the
    // text alone cannot tell the two apart; the list of formatted texts can.
    EXPECT_EQ(0, std::count(validator.formatted.begin(), validator.formatted.end(), "8"))
        << "a step past the end was handed to the row";
    EXPECT_EQ(0, history.getNumUndo());
    EXPECT_TRUE(mergingEnded()) << "the gesture still ends";
    platform::ui::clickMouse(spinWindow(*editor), kSpinMiddleX, lowerY(*editor));
    EXPECT_EQ("6", editor->edit().text());
    EXPECT_EQ("6", validator.property);
}

TEST_F(SpinbuttonEditTest, AHoldStepsEverySecondRepeatFromTheValueBeforeThePressAndUndoesAsOne)
{
    JOZPropertyItem* item = addRow(12, kWholeStepOfOne, "5");
    PropInPlaceSpinbuttonEdit* editor = openEditor(item);
    ASSERT_NE(nullptr, editor);

    platform::ui::pressMouse(spinWindow(*editor), kSpinMiddleX, kSpinUpperY);
    clock->advance(kSpinHoldMs);
    EXPECT_EQ(kSpinStepsWhileHeld, validator.changes);
    // While the button is held the text reaches 5 + 6 = 11. The release adds a seventh step, which
    // gives the 12 checked below.
    EXPECT_EQ(std::to_string(5 + kSpinStepsWhileHeld), editor->edit().text());
    platform::ui::releaseMouse(spinWindow(*editor), kSpinMiddleX, kSpinUpperY);
    EXPECT_EQ(kSpinStepsWhileHeld + 1, validator.changes);
    EXPECT_EQ("12", validator.property);
    EXPECT_EQ(1, history.getNumUndo());

    // Every step started from the value before the press; the closing
    // message found the row at its last value and recorded nothing.
    std::vector<std::string> from(kSpinStepsWhileHeld + 1, "5");
    from.push_back("12");
    EXPECT_EQ(from, validator.changesFrom);
    // Eight messages: six steps during the hold, the step on release and the closing message.
    EXPECT_EQ(std::vector<SpinMessage>(kSpinStepsWhileHeld + 2, SpinMessage{12, -1}), grid->log);
    EXPECT_EQ("12", SpinTestValidator::textOf(editor->savedValue()));

    // The undo comes before mergingEnded, which would put its own two entries on top. One undo
    // goes all the way from 12 back to 5.
    history.undo();
    EXPECT_EQ("5", validator.property);
    EXPECT_TRUE(mergingEnded());
}

// The pointer moves one pixel down while the button is held, from 2 to 3, and neither the move nor
// the release may step the value. The one message in the log is the gesture's closing one, and
// merging must be over after it.
TEST_F(SpinbuttonEditTest, ADragWithoutMovementStepsNothingButStillClosesTheGesture)
{
    JOZPropertyItem* item = addRow(13, kWholeStepOfOne, "5");
    PropInPlaceSpinbuttonEdit* editor = openEditor(item);
    ASSERT_NE(nullptr, editor);

    platform::ui::pressMouse(spinWindow(*editor), kSpinMiddleX, kSpinUpperY);
    platform::ui::moveMouse(spinWindow(*editor), kSpinMiddleX, kSpinUpperY + 1);
    platform::ui::releaseMouse(spinWindow(*editor), kSpinMiddleX, kSpinUpperY + 1);
    EXPECT_EQ(0, validator.changes);
    EXPECT_EQ("5", editor->edit().text());
    EXPECT_EQ(0, history.getNumUndo());
    EXPECT_EQ(std::vector<SpinMessage>{SpinMessage(13, -1)}, grid->log);
    EXPECT_TRUE(mergingEnded());
}

TEST_F(SpinbuttonEditTest, AClickOnARowWhereItsSpinButtonOpensIsAWholeGestureOfTheSpinButton)
{
    // The press that opens the editor reaches the spin button now under the
    // pointer; the moves and the release of the same press follow it there.
    struct Case {
        const char* name;
        int moveBy;
        const char* shown;
        int changes;
    };
    const Case cases[] = {{"a click steps once", 0, "6", 1}, {"a move while held is a drag", 1, "5", 0}};
    // Each case takes its own row id, 19 for the click and 20 for the drag.
    std::uint32_t id = 19;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing all items takes the earlier category with it, so the pointer is renewed before
        // addRow uses it. The validator's count is set back because both cases share it.
        grid->removeAllItems();
        category = grid->addCategory(kSpinCategoryId, "Numbers", JOZCategoryItem::kNoImage);
        validator.changes = 0;
        JOZPropertyItem* item = addRow(id++, kWholeStepOfOne, "5");
        window->setFocus();
        app().processEvents();
        const platform::ui::Rect cell = grid->getValueCellRect(grid->getItemRect(item));
        // Half the spin button's width in from the cell's right edge, which is where the editor
        // will place the button. The editor is fetched after the press, since that press is what
        // opens it.
        const int x = cell.right - kSpinMiddleX;
        const int y = cell.top + kSpinUpperY;
        platform::ui::warpPointer(*window, x, y);
        platform::ui::pressMouse(*window, x, y);
        auto* editor = dynamic_cast<PropInPlaceSpinbuttonEdit*>(grid->getEditor());
        ASSERT_NE(nullptr, editor);
        ASSERT_EQ(SpinButtonStates::kClickedUpState, editor->spinButton().stateIndex());
        if (c.moveBy != 0)
            platform::ui::moveMouse(*window, x, y + c.moveBy);
        platform::ui::releaseMouse(*window, x, y + c.moveBy);

        EXPECT_EQ(SpinButtonStates::kWaitState, editor->spinButton().stateIndex());
        EXPECT_EQ(c.shown, editor->edit().text());
        // Nothing steps once the button is up.
        clock->advance(kSpinHoldMs);
        EXPECT_EQ(c.changes, validator.changes);
        EXPECT_EQ(c.shown, editor->edit().text());
        EXPECT_TRUE(mergingEnded());
    }
}

// The text -4 does not fit the row's nonNegativeInteger type. The validated text is 0, and it has
// to appear in the edit as well as in the property.
TEST_F(SpinbuttonEditTest, TypedTextIsValidatedWrittenBackAndToldWithMinusOne)
{
    JOZPropertyItem* item = addRow(14, "xs:nonNegativeInteger", "3");
    PropInPlaceSpinbuttonEdit* editor = openEditor(item);
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(editor->edit().hasFocus());

    // Keys bound for the editor itself go on to its text field.
    editor->edit().setText("-4");
    editor->edit().setSelection(0, 0);
    platform::ui::pressKeys(*editor, "End");
    // The text has two characters, so End leaves an empty selection at position 2.
    EXPECT_EQ(platform::ui::TextEditField::Selection({2, 2}), editor->edit().selection());
    platform::ui::pressKeys(editor->edit(), "Return");
    app().processEvents();
    EXPECT_EQ("0", editor->edit().text());
    EXPECT_EQ("0", validator.property);
    EXPECT_EQ(std::vector<SpinMessage>{SpinMessage(14, -1)}, grid->log);
    // Enter hands the focus through the editor to the grid.
    EXPECT_TRUE(window->hasFocus());
}

TEST_F(SpinbuttonEditTest, AGridRebuiltDuringAGestureStopsItsStepsAndItsClosingMessage)
{
    JOZPropertyItem* item = addRow(15, kWholeStepOfOne, "5");
    PropInPlaceSpinbuttonEdit* editor = openEditor(item);
    ASSERT_NE(nullptr, editor);
    // Runs inside the first step's change message, after its commit, and so takes the row away
    // while the button is still down.
    grid->afterChange = [this] { grid->removeAllItems(); };

    platform::ui::pressMouse(spinWindow(*editor), kSpinMiddleX, kSpinUpperY);
    clock->advance(kSpinHoldMs);
    // The first step went through; the rows it was bound in are gone.
    EXPECT_EQ(1, validator.changes);
    EXPECT_EQ(std::vector<SpinMessage>{SpinMessage(15, -1)}, grid->log);
    // Merging ended although the hidden editor has seen no release.
    EXPECT_TRUE(mergingEnded());
    platform::ui::releaseMouse(spinWindow(*editor), kSpinMiddleX, kSpinUpperY);
    // In a normal hold the release adds a last step and a closing message. Here neither may
    // arrive, so the log keeps its single entry.
    EXPECT_EQ(1u, grid->log.size());
    EXPECT_EQ("6", validator.property);
    // A hold that runs to its end moves the saved value on, to 12 in the test above. This gesture
    // never closed, so the value from before the press remains.
    EXPECT_EQ("5", SpinTestValidator::textOf(editor->savedValue()));
}

TEST_F(SpinbuttonEditTest, DegreeAngleStepsFollowTheScenesAngleUnit)
{
    SpinbuttonRadiansScene scene;
    WorldAccessor* before = WorldAccessor::getInstance();
    WorldAccessor::setInstance(&scene);
    JOZPropertyItem* item =
        addRow(16, R"(<xs:restriction base="xs:double" qx:increment="5" qx:incrementType="DegreeAngle"/>)", "0");
    PropInPlaceSpinbuttonEdit* editor = openEditor(item);
    ASSERT_NE(nullptr, editor);
    editor->spinUp(PropInPlaceSpinbuttonEdit::kSpinId);
    editor->spinEnded(PropInPlaceSpinbuttonEdit::kSpinId);
    WorldAccessor::setInstance(before);
    // Five degrees are 5 * pi / 180 = 0.08726646 radians, shown with six decimals.
    EXPECT_EQ("0.087266", editor->edit().text());
}

TEST_F(SpinbuttonEditTest, OneEditorServesEveryRowWithItsOwnIdentifierSizesAndGridColours)
{
    JOZPropertyItem* first = addRow(17, kWholeStepOfOne, "1");
    JOZPropertyItem* second = addRow(18, R"(<xs:restriction base="xs:double"/>)", "2.5");
    PropInPlaceSpinbuttonEdit* editor = openEditor(first);
    ASSERT_NE(nullptr, editor);
    // The second row gets the same editor object, so the first row's text must be gone from it.
    // The new text is selected whole, from 0 to 3.
    EXPECT_EQ(editor, openEditor(second));
    EXPECT_EQ(editor, feel->editor());
    EXPECT_EQ("2.5", editor->edit().text());
    EXPECT_EQ(platform::ui::TextEditField::Selection({0, 3}), editor->edit().selection());

    // Not a registered feel's identifier.
    EXPECT_EQ(PropertySpinbuttonEditFeel::kEditorId, editor->controlId());
    EXPECT_EQ(static_cast<int>(PropertySpinbuttonEditFeel::kEditorId), editor->tag());
    // The editor's id has to stay outside the range of ids the grid has given to feels so far.
    for (unsigned id = JOZPropertiesCtrl::kFirstFeelId; id < grid->getNextFeelId(); ++id)
        EXPECT_NE(id, editor->controlId());
    EXPECT_EQ(static_cast<int>(PropInPlaceSpinbuttonEdit::kEditId), editor->edit().controlId());
    EXPECT_EQ(static_cast<int>(PropInPlaceSpinbuttonEdit::kSpinId), editor->spinButton().controlId());
    EXPECT_TRUE(PropInPlaceSpinbuttonEdit::wantsAllKeys());

    // The range goes on to the spin button.
    EXPECT_EQ(0, editor->send(PropInPlaceSpinbuttonEdit::kSetRange32, MessageWord::number(-50),
                              MessageWord::number(50))
                     .toNumber());
    EXPECT_EQ(-50, editor->spinButton().minimum());
    EXPECT_EQ(50, editor->spinButton().maximum());

    // The text field a "0j" line high, centred, beside the spin button.
    const int cx = editor->width();
    const int cy = editor->height();
    const int h = InPlaceGeometry::lineHeight(grid->getFont());
    const int y = (cy - h - 1) / 2 + 1;
    EXPECT_EQ(1, editor->edit().left());
    EXPECT_EQ(y, editor->edit().top());
    EXPECT_EQ(cx - 17, editor->edit().width());
    EXPECT_EQ(cy - y, editor->edit().height());
    EXPECT_EQ(cx - 16, spinWindow(*editor).left());
    EXPECT_EQ(0, spinWindow(*editor).top());
    EXPECT_EQ(16, spinWindow(*editor).width());
    EXPECT_EQ(cy, spinWindow(*editor).height());
    // Laid one pixel into the value cell, a pixel above the row's line.
    const platform::ui::Rect cell = grid->getValueCellRect(grid->getItemRect(second));
    EXPECT_EQ(cell.bottom - 1 - cell.top, cy);

    // The grid's colours: its background around the text field.
    const platform::ui::Image face = editor->render();
    // The edit starts at column 1, so column 0 shows the editor's own background.
    EXPECT_EQ(platform::ui::Color::fromBgr(kSpinGridBackground), face.pixel(0, 0));

    const platform::ui::Image picture = form->render();
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "property-spin-editor.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "property-spin-editor.png"));
}

} // namespace
