#include "app/propgrid/autocomplete/QXCAutoCompleteEdit.h"
#include "app/propgrid/autocomplete/QXCAutoCompleteList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/timers/WindowTimerClock.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using Completion = QXCAutoCompleteSupplier::Completion;
using platform::ui::Rect;
using platform::ui::Screens;

namespace {

// Offers the completions a table gives for each prefix and writes down
// what it was asked.
class RecordingSupplier : public QXCAutoCompleteSupplier {
public:
    std::string getSeparatorChars() const override { return "."; }
    std::string getNonInsertedChars() const override { return "#"; }
    int getDelay() const override { return kSessionDelay; }
    int getSecondSetting() const override { return 20; }
    void getCompletions(const std::string& prefix, std::vector<Completion>& completions, JOZPropertyItem*,
                        const std::string& before) override
    {
        asked.push_back(prefix);
        beforeCaret.push_back(before);
        if (auto found = table.find(prefix); found != table.end())
            completions = found->second;
    }

    static constexpr int kSessionDelay = 1000;
    std::map<std::string, std::vector<Completion>> table;
    std::vector<std::string> asked;
    std::vector<std::string> beforeCaret;
};

TEST(AutoCompleteScan, TheNameAroundTheCaret)
{
    struct ScanCase {
        const char* text;
        int caret;
        const char* prefix;
        const char* word;
        const char* wordAndSeparators;
        const char* last;
        QXCAutoCompleteEdit::Range replaced;
    };
    const ScanCase cases[] = {
        {"ab", 2, "ab", "", "", "ab", {0, 2}},
        {"x = ab", 6, "ab", "", "", "ab", {4, 6}},
        {"abXYZ", 2, "ab", "XYZ", "XYZ", "abXYZ", {0, 5}},
        {"obj.me", 6, "obj.me", "", "", "me", {4, 6}},
        {"obj.", 4, "obj.", "", "", "", {4, 4}},
        {"ab.cd", 1, "a", "b", "b.cd", "ab", {0, 5}},
        {"(1 + ", 5, "", "", "", "", {5, 5}},
    };
    const std::string words = QXCAutoCompleteEdit::kDefaultWordChars;
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.caret));
        const QXCAutoCompleteEdit::Scan scan = QXCAutoCompleteEdit::scanAt(c.text, c.caret, words, ".");
        EXPECT_EQ(c.prefix, scan.prefix);
        EXPECT_EQ(c.word, scan.word);
        EXPECT_EQ(c.wordAndSeparators, scan.wordAndSeparators);
        EXPECT_EQ(c.last, scan.last);
        EXPECT_EQ(c.replaced, QXCAutoCompleteEdit::replacedRange(c.text, c.caret, words, "."));
    }
}

class AutoCompleteSessionTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        clock = std::make_unique<platform::ui::WindowTimerClock>();
        Screens::replaceList(std::vector<Screens::Screen>{{kScreen, kScreen}});
        form = std::make_unique<platform::ui::Form>("Completion");
        form->setBounds(0, 0, 400, 300);
        form->show();
        platform::ui::TextEditField::Options options;
        options.lines = platform::ui::TextEditField::Lines::Multi;
        edit = std::make_unique<QXCAutoCompleteEdit>(*form, 11000, options);
        edit->setBounds(10, 10, 300, 200);
        edit->setSupplier(&supplier, nullptr);
        form->activate();
        edit->setFocus();
        app().processEvents();
        supplier.table[""] = {{"first", 0}, {"second", 1}};
        supplier.table["ab"] = {{"abc", 0}, {"abd", 1}};
        supplier.table["abc"] = {{"abc", 0}};
        supplier.table["abc."] = {{"member", 0}, {"method", 0}};
        supplier.table["abd."] = {{"other", 0}};
        supplier.table["abXYZ"] = {{"abc", 0}};
        for (int i = 0; i < 30; ++i)
            supplier.table["many"].push_back({"many" + std::to_string(i), 1});
        for (int i = 0; i < 20; ++i)
            supplier.table["some"].push_back({"some" + std::to_string(i), i % 2});
    }
    void TearDown() override
    {
        edit.reset();
        form.reset();
        clock.reset();
        Screens::replaceList(std::nullopt);
        UiTest::TearDown();
    }

    static constexpr Rect kScreen{0, 0, 1600, 1000};
    RecordingSupplier supplier;
    std::unique_ptr<platform::ui::WindowTimerClock> clock;
    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<QXCAutoCompleteEdit> edit;
};

TEST_F(AutoCompleteSessionTest, TheSupplierSettingsAreCopied)
{
    EXPECT_EQ(".", edit->separatorChars());
    EXPECT_EQ("#", edit->nonInsertedChars());
    EXPECT_EQ(RecordingSupplier::kSessionDelay, edit->delay());
    EXPECT_EQ(20, edit->secondSetting());
    edit->setSupplier(nullptr, nullptr);
    EXPECT_EQ("", edit->separatorChars());
    EXPECT_EQ("", edit->nonInsertedChars());
    EXPECT_EQ(QXCAutoCompleteSupplier::kDefaultDelayMs, edit->delay());
    EXPECT_EQ(QXCAutoCompleteSupplier::kDefaultSecondSetting, edit->secondSetting());
}

TEST_F(AutoCompleteSessionTest, SessionsDrivenByKeys)
{
    enum class Step { Type, Keys, Wait, Click };
    struct Action {
        Step step;
        std::string what;
    };
    struct SessionCase {
        const char* name;
        std::vector<Action> actions;
        std::string text;
        bool listShown;
        std::vector<std::string> entries;
        std::vector<std::string> asked;
    };
    const int delay = RecordingSupplier::kSessionDelay;
    const std::string justBefore = std::to_string(delay - 1);
    const SessionCase cases[] = {
        {"nothing before the delay", {{Step::Type, "ab"}, {Step::Wait, justBefore}}, "ab", false, {}, {}},
        {"the update after the delay", {{Step::Type, "ab"}, {Step::Wait, "1000"}}, "ab", true, {"abc", "abd"},
         {"ab"}},
        {"Tab accepts the first entry",
         {{Step::Type, "ab"}, {Step::Wait, "1000"}, {Step::Keys, "Tab"}}, "abc", false, {}, {"ab"}},
        {"Down then Enter accepts the second",
         {{Step::Type, "ab"}, {Step::Wait, "1000"}, {Step::Keys, "Down"}, {Step::Keys, "Return"}}, "abd", false,
         {}, {"ab"}},
        {"Escape closes the list", {{Step::Type, "ab"}, {Step::Wait, "1000"}, {Step::Keys, "Escape"}}, "ab",
         false, {}, {"ab"}},
        {"a separator completes and goes on",
         {{Step::Type, "ab"}, {Step::Wait, "1000"}, {Step::Type, "."}}, "abc.", true, {"member", "method"},
         {"ab", "abc."}},
        {"Tab with an empty prefix offers everything", {{Step::Keys, "Tab"}}, "", true, {"first", "second"},
         {""}},
        {"a single equal completion closes the list",
         {{Step::Type, "ab"}, {Step::Wait, "1000"}, {Step::Type, "c"}}, "abc", false, {}, {"ab", "abc"}},
        {"a character not inserted", {{Step::Type, "a#b"}, {Step::Wait, "1000"}}, "ab", true, {"abc", "abd"},
         {"ab"}},
        {"a click accepts an entry",
         {{Step::Type, "ab"}, {Step::Wait, "1000"}, {Step::Click, "1"}}, "abd", false, {}, {"ab"}},
    };
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.name);
        edit->hideList();
        edit->setTextQuietly("");
        edit->setFocus();
        supplier.asked.clear();
        for (const Action& a : c.actions) {
            switch (a.step) {
            case Step::Type:
                platform::ui::typeCharacters(*edit, a.what);
                break;
            case Step::Keys:
                platform::ui::pressKeys(*edit, a.what);
                break;
            case Step::Wait:
                clock->advance(std::stoi(a.what));
                break;
            case Step::Click: {
                QXCAutoCompleteList& list = edit->list();
                const int row = std::stoi(a.what);
                platform::ui::clickMouse(list, 4, row * list.itemHeight() + list.itemHeight() / 2);
                break;
            }
            }
            app().processEvents();
        }
        EXPECT_EQ(c.text, edit->text());
        EXPECT_EQ(c.listShown, edit->isListVisible());
        std::vector<std::string> entries;
        if (edit->isListVisible()) {
            for (int i = 0; i < edit->list().count(); ++i)
                entries.push_back(edit->list().itemText(i));
            EXPECT_EQ(0, edit->list().selected());
        }
        EXPECT_EQ(c.entries, entries);
        EXPECT_EQ(c.asked, supplier.asked);
        // The edit keeps the keyboard throughout.
        EXPECT_TRUE(edit->hasFocus());
    }
}

TEST_F(AutoCompleteSessionTest, AcceptingReplacesTheWholeWordAsOneUndoableChange)
{
    edit->setTextQuietly("x = abXYZ + 1");
    edit->setSelection(6, 6);
    edit->updateList(true);
    ASSERT_TRUE(edit->isListVisible());
    edit->acceptSelection(true);
    EXPECT_EQ("x = abc + 1", edit->text());
    EXPECT_FALSE(edit->isListVisible());
    EXPECT_EQ(std::vector<std::string>{"x = ab"}, supplier.beforeCaret);
    edit->undo();
    EXPECT_EQ("x = abXYZ + 1", edit->text());
}

TEST_F(AutoCompleteSessionTest, TheListIsSizedFromItsEntriesAndPlacedUnderTheCaret)
{
    edit->setTextQuietly("many");
    edit->setSelection(4, 4);
    edit->updateList(true);
    ASSERT_TRUE(edit->isListVisible());
    QXCAutoCompleteList& list = edit->list();
    EXPECT_EQ(30, list.count());
    const Rect placed = list.screenRect();
    const int longest = static_cast<int>(std::string("many10").size());
    EXPECT_EQ(list.charWidth() * longest + QXCAutoCompleteEdit::kExtraWidthChars, placed.width());
    EXPECT_EQ((list.charHeight() + QXCAutoCompleteEdit::kRowPadding) * QXCAutoCompleteEdit::kMaximumRows +
                  QXCAutoCompleteEdit::kListPadding,
              placed.height());
    const Rect field = edit->screenRect();
    EXPECT_EQ(field.top + edit->caretPosition().y + edit->lineHeight(), placed.top);
    EXPECT_EQ(field.left + edit->caretPosition().x, placed.left);
    // Every other entry is of another kind: drawn in the normal style.
    EXPECT_EQ(CFontStyleListBox::kNormalStyle, list.itemStyle(0));

    // Near the work area's end the list is cut to it.
    Screens::replaceList(std::vector<Screens::Screen>{{kScreen, {0, 0, placed.left + 20, placed.top + 30}}});
    edit->updateList(true);
    EXPECT_EQ(20, list.screenRect().width());
    EXPECT_EQ(30, list.screenRect().height());
}

TEST_F(AutoCompleteSessionTest, RowsAreDrawnAsHighAsTheListIsSizedSoLongListsScroll)
{
    struct RowsCase {
        const char* typed;
        int entries;
        int rowsShown;
        bool scrollBar;
    };
    const RowsCase cases[] = {{"many", 30, QXCAutoCompleteEdit::kMaximumRows, true}, {"some", 20, 20, false}};
    QXCAutoCompleteList& list = edit->list();
    // A second round asks again after the rows have been drawn once.
    for (int round = 0; round < 2; ++round) {
        for (const RowsCase& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " round " + std::to_string(round));
            edit->setTextQuietly(c.typed);
            edit->setSelection(4, 4);
            edit->updateList(true);
            app().processEvents();
            ASSERT_TRUE(edit->isListVisible());
            ASSERT_EQ(c.entries, list.count());
            const int row = list.itemHeight();
            EXPECT_EQ(list.charHeight() + QXCAutoCompleteEdit::kRowPadding, row);
            EXPECT_EQ(row * c.rowsShown + QXCAutoCompleteEdit::kListPadding, list.screenRect().height());
            EXPECT_EQ(c.rowsShown, list.visibleRows());
            EXPECT_EQ(c.scrollBar, list.scrollBarShown());
            // The last row shown lies whole inside the list.
            EXPECT_EQ(c.rowsShown - 1, list.indexAt(5, row * c.rowsShown - 1));
            // Drawing measures the font again for the next round.
            EXPECT_GT(list.render().height(), 0);
        }
    }
}

TEST_F(AutoCompleteSessionTest, ALongListIsDrawnForAPersonToLookAt)
{
    edit->setTextQuietly("many");
    edit->setSelection(4, 4);
    edit->updateList(true);
    app().processEvents();
    ASSERT_TRUE(edit->isListVisible());
    QXCAutoCompleteList& list = edit->list();
    const platform::ui::Image rows = list.renderWindow();
    ASSERT_EQ(list.screenRect().height(), rows.height());

    // The list drawn where it floats, over the form with the edit.
    const Rect where = list.screenRect();
    const Rect formOnScreen = form->screenRect();
    platform::ui::Image shot = form->render();
    const int left = where.left - formOnScreen.left;
    const int top = where.top - formOnScreen.top;
    platform::ui::Image scene(std::max(shot.width(), left + rows.width()),
                              std::max(shot.height(), top + rows.height()));
    platform::ui::Canvas canvas(scene);
    const platform::ui::Color face = platform::ui::SystemColors::get(platform::ui::SystemColors::kButtonFace);
    canvas.setBrushColor(face);
    canvas.setPenColor(face);
    canvas.fillRect(0, 0, scene.width(), scene.height());
    canvas.draw(0, 0, shot);
    canvas.draw(left, top, rows);

    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "propgrid_autocomplete_list.png";
    platform::ui::savePngFile(scene, file);
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

} // namespace
