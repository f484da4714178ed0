#include "app/shell/frame/MainPaneTable.h"

#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

// A pane's entry is found by its control id, so no pane is docked by a
// place in the table that another pane has taken.
TEST(MainPaneTableTest, EachPaneIsFoundByItsControlIdAndAnIdWithoutARowIsRefused)
{
    std::set<int> ids;
    for (const MainPaneSpec& spec : MainPaneTable::panes()) {
        SCOPED_TRACE(spec.caption);
        EXPECT_TRUE(ids.insert(spec.controlId).second) << "a second row for " << spec.controlId;
        EXPECT_EQ(&spec, &MainPaneTable::pane(spec.controlId));
    }
    for (const int unknown : {0, MainPaneTable::kBottomPanelId, 59999}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ("the pane " + std::to_string(unknown) + " has no row in MainPaneTable",
                  testsupport::messageOf<std::logic_error>([unknown] { MainPaneTable::pane(unknown); }));
    }
}
