/*
 * Exercises an IconListView through its selection and its in-place label editing. The fixture puts
 * a three-row list on a form and installs handlers that record what they are told in members the
 * tests read afterwards. An edit runs from editLabel through typeLabel to endLabelEdit, and the
 * value returned by the end handler decides whether the typed text stays in the row.
 */
#include "platform/ui/lists/IconListView.h"

#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ui::Form;
using platform::ui::IconListView;
using platform::ui::Image;

namespace {

// Reduces the items to their texts, so a whole list can be compared in one expectation.
std::vector<std::string> iconListTexts(const IconListView& list)
{
    std::vector<std::string> texts;
    for (const IconListView::Item& item : list.items())
        texts.push_back(item.text);
    return texts;
}

class IconListViewTest : public UiTest {
protected:
    // The base set-up runs before the form is made. The rows are filled in before the selection
    // handler is installed, and the form is shown last.
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<Form>("icons");
        form->setClientSize(300, 200);
        list = std::make_unique<IconListView>(*form);
        list->setBounds(0, 0, 300, 200);
        list->setImages({Image(32, 32), Image(32, 32)});
        list->setItems({{"first", 0}, {"second", 1}, {"third", -1}});
        list->onSelectionChange([this] { ++selectionChanges; });
        list->onBeginLabelEdit([this](int row) { begun.push_back(row); });
        // Returns takeLabel, which lets a test choose between taking and refusing the text without
        // installing another handler.
        list->onEndLabelEdit([this](const IconListView::LabelEdit& edit) {
            ended.push_back(edit);
            return takeLabel;
        });
        form->show();
    }
    void TearDown() override
    {
        // Tear-down goes in the reverse order of SetUp: the list was built on the form, so it is
        // destroyed while the form still exists, and the base class comes last.
        list.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<Form> form;
    std::unique_ptr<IconListView> list;
    int selectionChanges = 0;
    std::vector<int> begun;
    std::vector<IconListView::LabelEdit> ended;
    bool takeLabel = true;
};

TEST_F(IconListViewTest, ItemsKeepTheirImagesAndOneRowIsSelected)
{
    EXPECT_EQ(2, list->imageCount());
    const std::vector<IconListView::Item> items = list->items();
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ(1, items[1].image);
    EXPECT_EQ(-1, items[2].image);
    EXPECT_EQ(-1, list->selectedRow());

    list->setSelectedRow(2);
    EXPECT_EQ(2, list->selectedRow());
    list->setSelectedRow(0);
    EXPECT_EQ(0, list->selectedRow());
    // Row 7 is outside the three rows. It clears the selection instead of leaving row 0 selected,
    // so the result is -1.
    list->setSelectedRow(7);
    EXPECT_EQ(-1, list->selectedRow());
    // The program's settings run no handler.
    EXPECT_EQ(0, selectionChanges);
}

// Each way a label edit ends, with the owner taking or refusing the text.
TEST_F(IconListViewTest, LabelEditsEndTakenRefusedOrCancelled)
{
    struct Case {
        const char* name;
        bool cancel;
        bool take;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"taken", false, true, {"first", "renamed", "third"}},
        {"refused", false, false, {"first", "second", "third"}},
        {"cancelled", true, true, {"first", "second", "third"}},
    };
    for (const Case& c : cases) {
        // Refilled on every pass because the "taken" case leaves "renamed" in row 1, which would
        // spoil the old text expected by the next case.
        list->setItems({{"first", 0}, {"second", 1}, {"third", -1}});
        begun.clear();
        ended.clear();
        takeLabel = c.take;
        ASSERT_TRUE(list->editLabel(1)) << c.name;
        EXPECT_TRUE(list->isEditingLabel());
        EXPECT_EQ(std::vector<int>{1}, begun);
        list->typeLabel("renamed");
        list->endLabelEdit(c.cancel);
        EXPECT_FALSE(list->isEditingLabel()) << c.name;
        ASSERT_EQ(1u, ended.size()) << c.name;
        EXPECT_EQ(1, ended[0].row);
        EXPECT_EQ("second", ended[0].oldText);
        EXPECT_EQ(c.cancel, ended[0].cancelled);
        // A cancelled edit still reaches the handler, but with the old text as its new text:
        // "renamed" was typed and "second" is reported. A refused edit reports "renamed", and only
        // the row's text stays as it was.
        EXPECT_EQ(c.cancel ? "second" : "renamed", ended[0].newText) << c.name;
        EXPECT_EQ(c.texts, iconListTexts(*list)) << c.name;
    }
    // Rows run from 0 to 2, so 3 is the first index past the end and no edit starts.
    EXPECT_FALSE(list->editLabel(3));
}

// The owner may refill the list while it hears of the edit.
TEST_F(IconListViewTest, TheEndHandlerMayRefillTheList)
{
    // Takes the place of the fixture's end handler, so nothing is added to `ended` here. The
    // refill leaves a single row while the edit was on row 2, which is why the handler puts the
    // new text in itself and returns false.
    list->onEndLabelEdit([this](const IconListView::LabelEdit& edit) {
        list->setItems({{edit.newText, 0}});
        list->setSelectedRow(0);
        return false;
    });
    ASSERT_TRUE(list->editLabel(2));
    list->typeLabel("only");
    list->endLabelEdit(false);
    EXPECT_EQ(std::vector<std::string>{"only"}, iconListTexts(*list));
    EXPECT_EQ(0, list->selectedRow());
    EXPECT_FALSE(list->isEditingLabel());
}

} // namespace
