/*
 * Drives ComboBox objects placed on the fixture's form and checks how sorted mode affects the
 * order of entries, the selected index and text typed by hand. Boxes are made inside the tests,
 * and inside the loops where several settings are compared, so no entries carry over from one case
 * to the next. Text and selected index are checked apart because an editable box can show a text
 * that its list does not hold. The typing test sends simulated keys and lets the application
 * process its events before reading the result.
 */
#include "platform/ui/lists/ComboBox.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ui::ComboBox;
using Texts = std::vector<std::string>;

using ComboBoxSortedTest = ShownFormTest;

// Equal texts show that insertion is stable: {"b", "a"} is held as a, b; adding "A" places it
// behind "a", and "B" then lands behind "b", giving a, A, b, B.
TEST_F(ComboBoxSortedTest, ASortedListKeepsItsEntriesInTheOrderOfTheirTextsWithoutRegardToCase)
{
    const struct {
        const char* name;
        bool sorted;
        Texts set;
        Texts added;
        Texts held;
    } kCases[] = {
        {"unsorted keeps the order given", false, {"FBX", "BVH"}, {"ASF/AMC"}, {"FBX", "BVH", "ASF/AMC"}},
        {"set in any order", true, {"FBX", "CSM", "ASF/AMC", "BVH"}, {}, {"ASF/AMC", "BVH", "CSM", "FBX"}},
        {"added between the others", true, {"FBX", "ASF/AMC"}, {"CSM", "BVH"}, {"ASF/AMC", "BVH", "CSM", "FBX"}},
        {"case does not count", true, {"bvh", "Csm"}, {"ASF/AMC", "fbx"}, {"ASF/AMC", "bvh", "Csm", "fbx"}},
        {"an equal text goes after its equals", true, {"b", "a"}, {"A", "B"}, {"a", "A", "b", "B"}},
        {"added to an empty list", true, {}, {"z", "y", "x"}, {"x", "y", "z"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const bool editable : {false, true}) {
            ComboBox box(*form, editable);
            // Sorting is switched on while the box is still empty, so both setItems and addItem
            // have to place entries in order themselves.
            box.setSorted(c.sorted);
            EXPECT_EQ(c.sorted, box.sorted());
            box.setItems(c.set);
            for (const std::string& item : c.added)
                box.addItem(item);
            EXPECT_EQ(c.held, box.items());
        }
    }
}

TEST_F(ComboBoxSortedTest, SortingAFilledListKeepsItsSelectedEntrySelected)
{
    ComboBox box(*form, true);
    box.setItems({"FBX", "CSM", "BVH", "ASF/AMC"});
    box.setSelectedIndex(1);
    ASSERT_EQ("CSM", box.text());

    box.setSorted(true);

    EXPECT_EQ((Texts{"ASF/AMC", "BVH", "CSM", "FBX"}), box.items());
    // The selection follows the entry, not the position: "CSM" was at index 1 as given and stands
    // at 2 once sorted.
    EXPECT_EQ(2, box.selectedIndex());
    EXPECT_EQ("CSM", box.text());
    // Added entries keep the selected one where its text is.
    box.addItem("AMC");
    // "AMC" sorts ahead of "ASF/AMC" because M comes before S, so it goes in at index 0 and pushes
    // "CSM" from 2 to 3.
    EXPECT_EQ(3, box.selectedIndex());
    EXPECT_EQ("CSM", box.text());
}

TEST_F(ComboBoxSortedTest, TextTypedIntoASortedEditableBoxStaysOutOfItsList)
{
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted);
        ComboBox box(*form, true);
        box.setSorted(sorted);
        box.setItems({"BVH", "FBX"});
        box.setBounds(10, 10, 120, 24);
        box.setVisible(true);
        // The box is shown and given focus, and the pending events are run, before keys are sent
        // to it.
        box.setFocus();
        app().processEvents();

        platform::ui::typeCharacters(box, "AMC");
        platform::ui::pressKeys(box, "Return");
        app().processEvents();

        EXPECT_EQ("AMC", box.text());
        // The plain editable box takes it in, as the toolkit does; the sorted
        // one keeps the list the program filled.
        EXPECT_EQ(sorted ? (Texts{"BVH", "FBX"}) : (Texts{"BVH", "FBX", "AMC"}), box.items());
    }
}

TEST_F(ComboBoxSortedTest, AnEditableBoxTakesATextOutsideItsListAndKeepsItsSelection)
{
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable);
        ComboBox box(*form, editable);
        box.setSorted(true);
        box.setItems({"FBX", "BVH"});
        box.setSelectedIndex(1);

        box.setEditText("AMC");

        // Index 1 is "FBX" after sorting. The box that is not editable ignores the foreign text,
        // while the editable one shows "AMC" and still reports index 1.
        EXPECT_EQ(editable ? "AMC" : "FBX", box.text());
        EXPECT_EQ(1, box.selectedIndex());
        EXPECT_EQ((Texts{"BVH", "FBX"}), box.items());
    }
}

} // namespace
