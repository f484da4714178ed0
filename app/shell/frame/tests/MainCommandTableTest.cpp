/*
 * Checks the command table as data, with no window made and no command map filled. Most tests walk
 * the rows of both lists through one helper and compare a row's fields with what MainCommandMap
 * and MainToolbar answer for its ids: labels, captions, buttons and the view or application
 * binding. The application's bindings are also run, against a recorder that notes each call in
 * words. A row covers the ids from its first to its last, both included, so several tests count
 * ids and not rows.
 */
#include "app/shell/frame/MainCommandMap.h"

#include "app/shell/commands/ApplicationCommands.h"
#include "app/shell/frame/MainToolbar.h"
#include "app/shell/keyboard/KeyCommandNames.h"
#include "app/views/CommandIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Gathers pointers to the rows of both lists, not copies, so a test can compare a row's address
// with the one a lookup returns.
std::vector<const MainCommandRow*> commandTableRows()
{
    std::vector<const MainCommandRow*> all;
    for (const std::vector<MainCommandRow>* list : {&MainCommandMap::rows(), &MainCommandMap::otherRows()})
        for (const MainCommandRow& row : *list)
            all.push_back(&row);
    return all;
}

// Counts how many rows cover each id. Ranges of 5 to 7 and 7 to 9, for example, would give id 7 a
// count of 2 and fail.
TEST(MainCommandTableTest, EachCommandIdHasOneRow)
{
    std::map<int, int> rowsOfId;
    for (const MainCommandRow* row : commandTableRows()) {
        // A reversed range would cover no id in the loop below and so slip through the count
        // unnoticed.
        ASSERT_LE(row->first, row->last);
        for (int id = row->first; id <= row->last; ++id)
            ++rowsOfId[id];
    }
    for (const auto& [id, count] : rowsOfId)
        EXPECT_EQ(count, 1) << "command " << id;
}

// The names at their places are checked against the installed profiles file
// by KeyMappingFileTest, which compares it with what the program writes.
TEST(MainCommandTableTest, AsManyRowsHaveKeysAsProfilesHavePlaces)
{
    // Counts rows, not ids: a row with a key name takes one place, however many ids it covers.
    std::size_t keyed = 0;
    for (const MainCommandRow* row : commandTableRows())
        if (row->key.name)
            ++keyed;
    EXPECT_EQ(keyed, kKeyCommandCount);
}

// The flag asks for the character bar's label. Import reads the same on both bars, while Exit has
// its mnemonic on another letter there.
TEST(MainCommandTableTest, AMenuLabelComesFromTheRowAndTheCharacterBarMayHaveItsOwn)
{
    using namespace CommandIds;
    EXPECT_STREQ(MainCommandMap::menuLabel(kImport, false), "&Import...");
    EXPECT_STREQ(MainCommandMap::menuLabel(kImport, true), "&Import...");
    EXPECT_STREQ(MainCommandMap::menuLabel(kExit, false), "Exi&t");
    EXPECT_STREQ(MainCommandMap::menuLabel(kExit, true), "E&xit");
    // A command without a menu label must throw rather than hand back a null or empty text.
    EXPECT_THROW(MainCommandMap::menuLabel(kStressTestTimeRuler, false), std::logic_error);
    // Asks for an id beyond the start of the recent files' range, so a lookup that compared only a
    // row's first id would fail.
    EXPECT_TRUE(MainCommandMap::isApplicationCommand(kFirstRecentFile + 3));
    EXPECT_FALSE(MainCommandMap::isApplicationCommand(kSaveScene));
}

// The viewport's commands are rows of the table: a row binding the view runs
// it and is the only place its id is found.
TEST(MainCommandTableTest, EveryViewportRowIsFoundAsTheViewsRowAndNoOtherIs)
{
    int viewIds = 0;
    for (const MainCommandRow* entry : commandTableRows())
        for (int id = entry->first; id <= entry->last; ++id) {
            // The lookup must return the very row of the table, so addresses are compared. For a
            // row that does not bind the view it must return null, and each id of a range is
            // tried.
            EXPECT_EQ(entry->viewRun ? entry : nullptr, MainCommandMap::findViewRow(id)) << id;
            viewIds += entry->viewRun ? 1 : 0;
        }
    // Guards against a table without view rows, for which the loop above would be content with
    // nulls alone.
    EXPECT_GT(viewIds, 0);
    EXPECT_EQ(nullptr, MainCommandMap::findViewRow(CommandIds::kSaveScene));
}

// Stands in for the application object and turns each call into one entry, so a test can see both
// which method a row reached and how often.
class RecordingApplicationCommands : public ApplicationCommands {
public:
    void onFileNew() override { calls.push_back("new scene"); }
    void onFileOpen() override { calls.push_back("open scene"); }
    void onSaveScene() override { calls.push_back("save scene"); }
    // The id is noted as well, since one row serves the whole range of recent files and has to
    // pass on which of them was chosen.
    void onOpenRecentFile(int id) override { calls.push_back("recent " + std::to_string(id)); }
    void onAppExit() override { calls.push_back("exit"); }
    void onAppAbout() override { calls.push_back("about"); }
    void onNewCharacter() override { calls.push_back("new character"); }
    void onOpenCharacter() override { calls.push_back("open character"); }
    void onSaveCharacter() override { calls.push_back("save character"); }
    void onSaveCharacterAs() override { calls.push_back("save character as"); }

    std::vector<std::string> calls;
};

// The application object keeps no table: what it runs for an id is the row's.
TEST(MainCommandTableTest, TheApplicationRunsWhatItsRowsBind)
{
    using namespace CommandIds;
    // The recent files appear with the first and the last id of their range. The other cases stand
    // for one id each.
    const struct {
        int id;
        std::string call;
    } cases[] = {
        {kNewScene, "new scene"},
        {kOpenScene, "open scene"},
        {kSaveSceneItem, "save scene"},
        {kFirstRecentFile, "recent " + std::to_string(kFirstRecentFile)},
        {kLastRecentFile, "recent " + std::to_string(kLastRecentFile)},
        {kExit, "exit"},
        {kAbout, "about"},
        {kNewCharacter, "new character"},
        {kOpenCharacter, "open character"},
        {kSaveCharacter, "save character"},
        {kSaveCharacterAs, "save character as"},
    };
    std::size_t applicationIds = 0;
    for (const MainCommandRow* row : commandTableRows())
        if (row->applicationRun)
            applicationIds += static_cast<std::size_t>(row->last - row->first + 1);
    // The two recent-file cases are taken out and the whole range is put in their place: 11 - 2 =
    // 9 single ids plus the length of the range. An application row added without a case here
    // makes the sums differ.
    EXPECT_EQ(applicationIds, std::size(cases) - 2 + (kLastRecentFile - kFirstRecentFile + 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const MainCommandRow* row = MainCommandMap::find(c.id);
        ASSERT_NE(nullptr, row);
        // Stops the test before an empty binding would be called below.
        ASSERT_TRUE(row->applicationRun);
        // A new recorder for each case, so the list compared holds this row's calls and no earlier
        // ones.
        RecordingApplicationCommands application;
        row->applicationRun(application, c.id);
        EXPECT_EQ(application.calls, std::vector<std::string>{c.call});
    }
    EXPECT_FALSE(MainCommandMap::find(kImport)->applicationRun);
}

} // namespace

// A single ampersand is dropped, a doubled one becomes one, and the text ends at the tab: "&Save
// Scene", tab, "Ctrl+S" becomes "Save Scene". Text without either, and empty text, comes back
// unchanged.
TEST(MainCommandTableTest, AMenuLabelLosesItsMnemonicAndKeyTextAsACaption)
{
    const struct {
        const char* label;
        const char* caption;
    } cases[] = {
        {"&Mass Objects", "Mass Objects"},
        {"Joint &Limits", "Joint Limits"},
        {"&Save Scene\tCtrl+S", "Save Scene"},
        {"Drag && Drop", "Drag & Drop"},
        {"Grid", "Grid"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.caption, MainCommandMap::plainLabel(c.label)) << c.label;
}

// A row writes a caption of the viewport menu only where it has no menu
// label or the menu says something else.
TEST(MainCommandTableTest, AViewportMenuCaptionComesFromTheRow)
{
    // Follows the order in which a caption is chosen: the row's own popup label first, then its
    // menu label made plain, and an exception when it has neither.
    for (const MainCommandRow* row : commandTableRows()) {
        if (row->popupLabel) {
            EXPECT_EQ(row->popupLabel, MainCommandMap::popupCaption(row->first));
            if (row->label) {
                // A popup label equal to the plain menu label is refused, since the fallback would
                // give the same text and the two copies could drift apart.
                EXPECT_NE(row->popupLabel, MainCommandMap::plainLabel(row->label))
                    << "command " << row->first << " repeats its menu label";
            }
        } else if (row->label) {
            EXPECT_EQ(MainCommandMap::plainLabel(row->label), MainCommandMap::popupCaption(row->first));
        } else {
            EXPECT_THROW(MainCommandMap::popupCaption(row->first), std::logic_error) << "command " << row->first;
        }
    }
}

// Each button of the toolbar and of the bottom bar is made from its
// command's row: the look, and the tooltip from the row's text or else its
// menu label; a row with a button is in a set, a button of a row is in no
// set twice, and a bottom-bar button is on no toolbar.
TEST(MainCommandTableTest, AToolbarButtonComesFromItsRow)
{
    // The ids are a reference to the toolbar's own list, while the specs are held by value, as the
    // set made from that list.
    struct ButtonSet {
        const char* name;
        const std::vector<int>& ids;
        std::vector<ButtonPanel::ButtonSpec> specs;
        bool characterSet;
    };
    const ButtonSet sets[] = {
        {"scene", MainToolbar::sceneButtons(), MainToolbar::buttonSet(false), false},
        {"character", MainToolbar::characterButtons(), MainToolbar::buttonSet(true), true},
        {"bottom bar", MainToolbar::transportButtons(), MainToolbar::transportSet(), false},
    };
    for (const ButtonSet& buttons : sets) {
        SCOPED_TRACE(buttons.name);
        const bool characterSet = buttons.characterSet;
        const std::vector<int>& ids = buttons.ids;
        const std::vector<ButtonPanel::ButtonSpec>& set = buttons.specs;
        // The loop reads both lists with one index, so it must not start when their lengths
        // differ.
        ASSERT_EQ(ids.size(), set.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const ButtonPanel::ButtonSpec& spec = set[i];
            EXPECT_EQ(ids[i], spec.id);
            // A separator has no row and may occur more than once, so it is left out before the
            // checks for duplicates and for the row.
            if (ids[i] == MainToolbar::kSeparator)
                continue;
            EXPECT_EQ(1, std::count(ids.begin(), ids.end(), ids[i])) << "command " << ids[i];
            const MainCommandRow* row = MainCommandMap::find(ids[i]);
            ASSERT_TRUE(row && row->button) << "command " << ids[i];
            const MainCommandButton& look = *row->button;
            EXPECT_EQ(look.style, spec.style);
            EXPECT_TRUE(look.bitmaps == spec.bitmaps);
            // The character bar's text wins in the character set, if the row has one; otherwise
            // the common text is used. When both are null, the tooltip has to come from the menu
            // label in the branch below.
            const char* own = characterSet && look.characterText ? look.characterText : look.text;
            if (own) {
                EXPECT_EQ(own, spec.name);
                if (row->label) {
                    EXPECT_NE(MainCommandMap::plainLabel(row->label), spec.name)
                        << "command " << ids[i] << " repeats its menu label";
                }
            } else {
                ASSERT_NE(nullptr, row->label) << "command " << ids[i] << " has no tooltip";
                const std::string label = MainCommandMap::plainLabel(row->label);
                // Searching backwards from position 0 can match only at the start, so this checks
                // that the label begins with the tooltip.
                EXPECT_EQ(0u, label.rfind(spec.name, 0)) << label;
                // The tooltip may leave out the label's closing dots and nothing else: for
                // "Import..." both "Import" and "Import..." pass, but "Imp" does not.
                EXPECT_TRUE(label == spec.name || label == spec.name + "...") << label;
            }
        }
    }
    const auto in = [](const std::vector<int>& ids, int id) { return std::count(ids.begin(), ids.end(), id) != 0; };
    // The other direction: the loop above goes from the sets to the rows, this one from the rows
    // to the sets, and so finds a button that no bar shows.
    for (const MainCommandRow* row : commandTableRows()) {
        if (!row->button)
            continue;
        const bool inScene = in(MainToolbar::sceneButtons(), row->first);
        const bool inCharacter = in(MainToolbar::characterButtons(), row->first);
        const bool inBottomBar = in(MainToolbar::transportButtons(), row->first);
        EXPECT_TRUE(inScene || inCharacter || inBottomBar) << "command " << row->first << " has a button in no set";
        // The scene and character toolbars may share a button, but the bottom bar may not share
        // one with either of them, as a row holds a single look.
        EXPECT_FALSE(inBottomBar && (inScene || inCharacter))
            << "command " << row->first << " has one look for two bars";
    }
    // Asking for the button text of this command must throw, so a bar cannot end up with a button
    // that has no tooltip.
    EXPECT_THROW(MainCommandMap::buttonText(CommandIds::kExportMovie, false), std::logic_error);
}
