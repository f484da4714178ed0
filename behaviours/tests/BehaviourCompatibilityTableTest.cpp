/*
 * Loads small table files from the fixture directory and compares everything the table then holds,
 * for a fixed set of keys, with a map written out in the test. The helper flattens the table's two
 * parallel lists, names and descriptions, into pairs so that one comparison covers both content
 * and order. Both tests fill the table from one file before the load under test, which shows
 * whether that load replaces the earlier contents or, when it fails, leaves them alone.
 */
#include "base/core/persist/FileProject.h"
#include "base/core/errors/QXException.h"
#include "behaviours/BehaviourCompatibilityTable.h"
#include "behaviours/tests/BehaviourTestSupport.h"

#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kCompatibilityDataDir = std::string(KESTROVA_TEST_DATA_DIR) + "/compatibility/";

// Behaviour name and description.
using Entries = std::vector<std::pair<std::string, std::string>>;
using Table = std::map<std::string, Entries>;

// What the table holds for every key the fixtures use, and for one they
// do not.
Table contentsOf(const BehaviourCompatibilityTable& table)
{
    Table contents;
    for (const char* key : {"Zorv", "Zorv_legacy", "Other", "Description", "Behaviour", "Nobody"}) {
        const auto* names = table.findNames(key);
        const auto* descriptions = table.findDescriptions(key);
        EXPECT_EQ(names == nullptr, descriptions == nullptr) << key;
        // An unknown key gets no entry in the map, so an expected table that omits one of these
        // keys also demands that the table has nothing for it.
        if (!names || !descriptions)
            continue;
        EXPECT_EQ(names->size(), descriptions->size()) << key;
        Entries& entries = contents[key];
        // The loop stops at the shorter list: a difference in size is reported by the expectation
        // above and does not lead to a read past the end.
        for (std::size_t i = 0; i < names->size() && i < descriptions->size(); ++i)
            entries.emplace_back((*names)[i], (*descriptions)[i]);
    }
    return contents;
}

TEST(BehaviourCompatibilityTableTest, ReadsTheMarksOfEachBehaviourUnderItsTypes)
{
    behaviourtest::registerOnce();
    struct Case {
        const char* file;
        bool onlyExisting;
        Table expected;
    };
    const std::vector<Case> cases = {
        // Only an exact capital X marks; a "_legacy" column is a key of its own.
        {"marks.csv", false,
         {{"Zorv", {{"Walk", "Walks"}, {"Jump", "Jumps"}}},
          {"Zorv_legacy", {{"Run", "Runs"}}},
          {"Other", {{"Run", "Runs"}, {"Jump", "Jumps"}}}}},
        // Cells past the header are ignored, missing ones unmarked, lines of
        // fewer than three cells skipped.
        {"cells.csv", false,
         {{"Zorv", {{"Walk", "Walks"}, {"Run", "Runs"}, {"", "Nameless"}}}, {"Other", {{"Walk", "Walks"}}}}},
        {"duplicates.csv", false, {{"Zorv", {{"Walk", "First walk"}, {"Run", "Runs"}, {"Walk", "Second walk"}}}}},
        {"header-only.csv", false, {}},
        {"empty.csv", false, {}},
        // A table written on Windows reads as the same table.
        {"crlf.csv", false, {{"Zorv", {{"Run", "Runs"}}}, {"Other", {{"Walk", "Walks"}, {"Run", "Runs"}}}}},
        {"blank-lines.csv", false, {{"Zorv", {{"Walk", "Walks"}}}}},
        // Behaviours the project does not import never appear.
        {"marks.csv", true,
         {{"Zorv", {{"Walk", "Walks"}}}, {"Zorv_legacy", {{"Run", "Runs"}}}, {"Other", {{"Run", "Runs"}}}}},
    };
    // Walk is imported as a behaviour and Run as a state, while Jump is not imported. Filtered,
    // marks.csv therefore loses Jump under Zorv and Other but keeps Run.
    FileProject project;
    project.loadFromString("<Project><Imports>"
                           "<File type=\"BehaviourImport\" name=\"Walk\" path=\"/behaviours/walk.xml\"/>"
                           "<File type=\"StateImport\" name=\"Run\" path=\"/behaviours/run.xml\"/>"
                           "</Imports></Project>");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.onlyExisting ? " (only existing)" : ""));
        BehaviourCompatibilityTable table;
        // The table already has entries when the case's file is loaded. The empty result expected
        // of header-only.csv thus holds only if a load drops what was there before.
        table.load(kCompatibilityDataDir + "duplicates.csv", false);
        table.load(kCompatibilityDataDir + c.file, c.onlyExisting);
        EXPECT_EQ(c.expected, contentsOf(table));
    }
}

TEST(BehaviourCompatibilityTableTest, AMissingFileIsAnErrorNamingItAndTheTableStaysAsItWas)
{
    BehaviourCompatibilityTable table;
    table.load(kCompatibilityDataDir + "duplicates.csv", false);
    const Table before = contentsOf(table);
    // With an empty table the comparison at the end would prove nothing.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ("ERROR: Could not open file: " + kCompatibilityDataDir + "missing.csv for reading.",
              testsupport::messageOf<QXException>([&] { table.load(kCompatibilityDataDir + "missing.csv", false); }));
    EXPECT_EQ(before, contentsOf(table));
}

} // namespace
