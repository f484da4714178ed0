/*
 * Builds a dialog from an in-memory template with two list views, one limited to a single selected
 * row, and compares how they answer the same request. Rows are inserted into both lists before any
 * are selected. Counters raised by the selection handlers show which calls notify the owner.
 */
#include "platform/ui/lists/ListView.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ui::DialogControlKind;
using platform::ui::TemplateDialog;

namespace {

constexpr int kSingleListDialogId = 900;
constexpr int kSingleListId = 1001;
constexpr int kSeveralListId = 1002;

platform::ui::DialogTemplate singleListTemplate()
{
    platform::ui::DialogTemplate made{kSingleListDialogId, "lists", 200, 120, {}};
    platform::ui::DialogControlTemplate single{DialogControlKind::ListView, kSingleListId, "", {5, 5, 90, 100}};
    // The two controls differ in this flag, besides their ids and positions; the second list
    // leaves it at its default.
    single.singleSelection = true;
    made.controls.push_back(single);
    made.controls.push_back({DialogControlKind::ListView, kSeveralListId, "", {105, 5, 90, 100}});
    return made;
}

// A list of one selected row keeps one of the rows asked for; the other
// keeps them all. Either tells its owner.
TEST(SingleSelectionListTest, OneRowAtMostAndTheOwnerHearsOfIt)
{
    TemplateDialog dialog(singleListTemplate());
    int singleChanges = 0;
    int severalChanges = 0;
    dialog.onSelectionChange(kSingleListId, [&] { ++singleChanges; });
    dialog.onSelectionChange(kSeveralListId, [&] { ++severalChanges; });
    for (int id : {kSingleListId, kSeveralListId})
        for (int row = 0; row < 4; ++row)
            dialog.insertRow(id, row, {"row " + std::to_string(row)});

    // The rows are asked for out of order. The single list ends with row 1, the lowest of the
    // three and neither the first nor the last named, while the other reports them in ascending
    // order.
    dialog.selectRows(kSingleListId, {2, 1, 3});
    dialog.selectRows(kSeveralListId, {2, 1, 3});
    EXPECT_EQ(std::vector<int>{1}, dialog.selectedRows(kSingleListId));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), dialog.selectedRows(kSeveralListId));
    // One selectRows call counts as one change, even though three rows were passed.
    EXPECT_EQ(1, singleChanges);
    EXPECT_EQ(1, severalChanges);

    // The program's setting runs no handler.
    dialog.setRowSelected(kSingleListId, 3, true);
    EXPECT_EQ(1, singleChanges);
}

} // namespace
