/*
 * Opens the viewport's context menu through the frame and compares what it offers, and what its
 * commands do, with expected text. The fixture hooks the menu's tracking call, so opening the menu
 * records its entries as lines and answers with a chosen id. A command runs either through that
 * answer, after the menu call has returned, or directly by its id, and its effect is read from the
 * scene's journal. The expectations spell ids as plain numbers, so a shifted id or range fails the
 * comparison.
 */
#include "app/shell/commands/tests/CreateDisplayTestSupport.h"

#include "app/shell/frame/MainCommandMap.h"
#include "app/views/CommandIds.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::ui::Menu;
namespace menuIds = CommandIds;

// A menu as lines: "caption id", "-" for a separator, and a submenu as its
// caption followed by its items in braces.
std::string contextMenuLine(const Menu::Entry& entry);

// Calls back into contextMenuLine for each entry, so nested submenus end up on one line; that
// mutual recursion is why the other function is declared ahead.
std::string contextMenuItems(const Menu& menu)
{
    std::string text;
    for (const Menu::Entry& entry : menu.entries())
        text += (text.empty() ? "" : ", ") + contextMenuLine(entry);
    return text;
}

std::string contextMenuLine(const Menu::Entry& entry)
{
    if (entry.separator)
        return "-";
    if (entry.submenu)
        return entry.caption + " {" + contextMenuItems(*entry.submenu) + "}";
    return entry.caption + " " + std::to_string(entry.id);
}

std::vector<std::string> contextMenuLines(const Menu& menu)
{
    std::vector<std::string> lines;
    for (const Menu::Entry& entry : menu.entries())
        lines.push_back(contextMenuLine(entry));
    return lines;
}

const std::string kDisplayLine = "Display {Graphical Objects 32817, Bones 33118, Joints 32814, Joint Limits 33116, "
                                 "Character Cubes 33117, Markers 32811, Grid 108, Events 33039}";
const std::string kViewportLine = "Viewport {Perspective View 33081, Top View 33082, Left View 33083, "
                                  "Front View 33085, Bottom View 33086, Right View 33087, Back View 33088}";

// Each item of a command of one row, in the menu and its submenus, with its
// caption: the characters' and cameras' ranges are named from the scene.
void collectRowItems(const Menu& menu, std::vector<std::pair<int, std::string>>& items)
{
    for (const Menu::Entry& entry : menu.entries()) {
        if (entry.submenu) {
            collectRowItems(*entry.submenu, items);
            continue;
        }
        // A separator is not looked up at all, and an id without a row is passed over like one
        // whose row spans several ids.
        const MainCommandRow* row = entry.separator ? nullptr : MainCommandMap::find(entry.id);
        if (row && row->first == row->last)
            items.emplace_back(entry.id, entry.caption);
    }
}

class ViewportContextMenuTest : public createdisplaytest::CreateDisplayTest {
protected:
    void SetUp() override
    {
        createdisplaytest::CreateDisplayTest::SetUp();
        // The hook answers for the user with the value of answer at that moment, so a test sets
        // answer before it opens the menu. It captures this and must not outlive the fixture.
        m_oldHook = Menu::setTrackHook([this](const Menu& menu) {
            shown = contextMenuLines(menu);
            return answer;
        });
    }
    void TearDown() override
    {
        // Both hooks go before the base class takes its own state down. The file hook one test
        // sets refers to that test's local variables.
        Menu::setTrackHook(std::move(m_oldHook));
        platform::ui::setFileHook({});
        createdisplaytest::CreateDisplayTest::TearDown();
    }

    // Clearing first means that a menu that was not tracked gives an empty list, not the lines of
    // the one before.
    std::vector<std::string> open()
    {
        shown.clear();
        frame->showViewportContextMenu({400, 300});
        return shown;
    }
    // The line of the menu that starts with the text; empty when none does.
    std::string lineStarting(const std::string& start)
    {
        // A backward search from position 0 can only match at the very start, so this is a prefix
        // test.
        for (const std::string& line : shown)
            if (line.rfind(start, 0) == 0)
                return line;
        return {};
    }

    std::vector<std::string> shown;
    int answer = 0;

private:
    Menu::TrackHook m_oldHook;
};

TEST_F(ViewportContextMenuTest, TheWholeMenuOfASceneWithTwoVisibleCharacters)
{
    // A character's id is the range's first id, plus one, plus its place in the list, as the first
    // id is the environment's: A at place 0 gets 33235 + 1 + 0 = 33236, B gets 33237. Entries run
    // from the last character to the first. Nobody is hidden, so there is no Show Character line.
    scene->characters = {{"A", true}, {"B", true}};
    const std::vector<std::string> expected = {
        "Shaded View 33128",
        "Skeletal View 33129",
        "Wireframe View 33040",
        "-",
        "Mass Objects 32816",
        "Collision Objects 32815",
        "Fluid Objects 33441",
        kDisplayLine,
        "-",
        "Select Character {B 33237, A 33236, Environment 33235}",
        "-",
        "Hide Character {B 33337, A 33336, Environment 33335}",
        "-",
        kViewportLine,
        "-",
        "Focus Viewport 107",
        "Reset Viewport 109",
        "Camera Tracking 33041",
    };
    EXPECT_EQ(open(), expected);
}

TEST_F(ViewportContextMenuTest, EachCommandItemIsCaptionedByItsRow)
{
    scene->cameras = {"Shot"};
    scene->activeCamera = "Shot";
    std::vector<std::pair<int, std::string>> items;
    // Replaces the fixture's hook for this test, as ids and captions are needed apart. TearDown
    // still restores the hook from before the fixture.
    Menu::setTrackHook([&items](const Menu& menu) {
        collectRowItems(menu, items);
        return 0;
    });
    frame->showViewportContextMenu({400, 300});
    ASSERT_FALSE(items.empty());
    for (const auto& [id, caption] : items)
        EXPECT_EQ(MainCommandMap::popupCaption(id), caption) << id;
}

TEST_F(ViewportContextMenuTest, ShowAndHideEntriesFollowVisibility)
{
    struct Case {
        const char* scene;
        bool environment;
        bool a;
        bool b;
        std::string hide;
        std::string show;
    };
    // In the mixed case the two submenus split the list, and each entry keeps the id of its place:
    // A is 33336 whether it is offered for hiding or for showing.
    const Case cases[] = {
        {"all visible", true, true, true, "Hide Character {B 33337, A 33336, Environment 33335}", ""},
        {"all hidden", false, false, false, "", "Show Character {B 33337, A 33336, Environment 33335}"},
        {"mixed", true, false, true, "Hide Character {B 33337, Environment 33335}", "Show Character {A 33336}"},
    };
    for (const Case& c : cases) {
        scene->environment.visible = c.environment;
        scene->characters = {{"A", c.a}, {"B", c.b}};
        open();
        EXPECT_EQ(lineStarting("Hide Character"), c.hide) << c.scene;
        EXPECT_EQ(lineStarting("Show Character"), c.show) << c.scene;
    }
}

// While a pair is edited only its two members are offered, in the menu
// itself, numbered by their places in the list.
TEST_F(ViewportContextMenuTest, PairEditingOffersTheTwoMembersDirectly)
{
    // Sim is member 0 at place 2, Ref is member 1 at place 0. Pair ids keep no place for the
    // environment, so Sim gets 33235 + 2 = 33237 and Ref 33235. Ref is hidden, hence its Show
    // entry.
    scene->characters = {{"Ref", false}, {"Other", true}, {"Sim", true}};
    scene->pairMembers[0] = 2;
    scene->pairMembers[1] = 0;
    open();
    // Skips the eight entries from Shaded View to Display and takes the next six.
    const std::vector<std::string> middle(shown.begin() + 8, shown.begin() + 14);
    EXPECT_EQ(middle, (std::vector<std::string>{"-", "Select Sim 33237", "Select Ref 33235", "-", "Hide Sim 33337",
                                                "Show Ref 33335"}));
    EXPECT_EQ(lineStarting("Select Character"), "");

    // The hidden member chosen: activated and shown.
    answer = menuIds::kFirstSelectItem;
    open();
    // The command runs after the menu call and writes three entries; waiting for the third keeps
    // the comparison from seeing only some of them.
    ASSERT_TRUE(waitFor([&] { return scene->journal.size() >= 3; }));
    EXPECT_EQ(scene->journal, (std::vector<std::string>{"selection tool", "active member 1 selected", "show character 0"}));
}

TEST_F(ViewportContextMenuTest, TheDisplaySubmenuHasNoEventsInACharacterDocument)
{
    services->documentKind = OrvActionDoc::kCharacterDocument;
    open();
    EXPECT_EQ(lineStarting("Display"), "Display {Graphical Objects 32817, Bones 33118, Joints 32814, Joint Limits "
                                       "33116, Character Cubes 33117, Markers 32811, Grid 108}");
}

TEST_F(ViewportContextMenuTest, TheViewportSubmenuListsTenCamerasAndSelectCameraForAShownOne)
{
    struct Case {
        std::vector<std::string> cameras;
        std::string active;
        std::string expected;
    };
    std::vector<std::string> eleven;
    std::string tenListed;
    // One camera more than the submenu lists: cam0 to cam9 take 33090 to 33099, and cam10 stays
    // out of the expected text.
    for (int i = 0; i < 11; ++i) {
        eleven.push_back("cam" + std::to_string(i));
        if (i < 10)
            tenListed += ", cam" + std::to_string(i) + " " + std::to_string(33090 + i);
    }
    const std::string views = "Perspective View 33081, Top View 33082, Left View 33083, Front View 33085, Bottom "
                              "View 33086, Right View 33087, Back View 33088";
    // Select Camera depends on the shown camera being one of the scene's, not on its being listed:
    // in the last case cam10 has no entry of its own, yet Select Camera is there.
    const Case cases[] = {
        {{}, "Perspective View", "Viewport {" + views + "}"},
        {{"Shot"}, "Perspective View", "Viewport {" + views + ", -, Shot 33090}"},
        {{"Shot"}, "Shot", "Viewport {Select Camera 33102, " + views + ", -, Shot 33090}"},
        {eleven, "cam10", "Viewport {Select Camera 33102, " + views + ", -" + tenListed + "}"},
    };
    for (const Case& c : cases) {
        scene->cameras = c.cameras;
        scene->activeCamera = c.active;
        open();
        EXPECT_EQ(lineStarting("Viewport"), c.expected) << c.active;
    }
}

TEST_F(ViewportContextMenuTest, SelectCameraSelectsTheShownSceneCamera)
{
    scene->cameras = {"Shot", "Crane"};
    scene->activeCamera = "Perspective View";
    run(menuIds::kSelectCamera);
    EXPECT_TRUE(scene->journal.empty());
    scene->activeCamera = "Crane";
    run(menuIds::kSelectCamera);
    EXPECT_EQ(scene->journal, std::vector<std::string>{"select name Crane"});
}

// The chosen entry's command runs after the menu, through the route.
TEST_F(ViewportContextMenuTest, AChosenCharacterIsSelectedAfterTheMenuCloses)
{
    scene->characters = {{"A", true}, {"B", true}};
    answer = menuIds::kFirstSelectItem + 1;
    open();
    // Nothing may have run by the time the menu call returns; the command arrives while waitFor
    // waits.
    EXPECT_TRUE(scene->journal.empty());
    ASSERT_TRUE(waitFor([&] { return !scene->journal.empty(); }));
    EXPECT_EQ(scene->journal, std::vector<std::string>{"select 0"});
}

TEST_F(ViewportContextMenuTest, DynamicIdsDecodeToListPositions)
{
    struct Case {
        bool pair;
        int id;
        std::vector<std::string> calls;
    };
    // Outside pair editing the first id is the environment, written as -1, so 33237 means place
    // 33237 - 33235 - 1 = 1. In pair editing the offset is the place itself: 33235 is place 0,
    // held by member 1, and since A is hidden it is shown as well, while visible B is only
    // activated. The show and hide ids act by the current visibility, so hidden A is shown and
    // visible B hidden.
    const Case cases[] = {
        {false, 33235, {"select -1"}},
        {false, 33236, {"select 0"}},
        {false, 33237, {"select 1"}},
        {false, 33238, {}}, // the list has changed since the menu
        {false, 33335, {"hide character -1"}},
        {false, 33336, {"show character 0"}},
        {false, 33337, {"hide character 1"}},
        {false, 33338, {}},
        {true, 33235, {"selection tool", "active member 1 selected", "show character 0"}},
        {true, 33236, {"selection tool", "active member 0 selected"}},
        {true, 33237, {}},
        {true, 33335, {"selection tool", "show character 0"}},
        {true, 33336, {"selection tool", "hide character 1"}},
    };
    for (const Case& c : cases) {
        scene->characters = {{"A", false}, {"B", true}};
        scene->pairMembers[0] = c.pair ? 1 : CreateDisplayServices::kNoPosition;
        scene->pairMembers[1] = c.pair ? 0 : CreateDisplayServices::kNoPosition;
        scene->journal.clear();
        run(c.id);
        EXPECT_EQ(scene->journal, c.calls) << c.id << (c.pair ? " pair" : "");
    }
}

// No entry leaves its range: a character whose id would be the first
// show/hide id or Toggle Active Character gets none.
TEST_F(ViewportContextMenuTest, EntriesStopAtTheEndOfTheirIdRanges)
{
    // The select range 33235 to 33334 holds 100 ids, one of them the environment's, so 99
    // characters fit and C98 gets 33236 + 98 = 33334. The first count just fits, the other two run
    // over, and each list must end at C98.
    for (int count : {99, 100, 101}) {
        scene->characters.clear();
        for (int i = 0; i < count; ++i)
            scene->characters.push_back({"C" + std::to_string(i), true});
        open();
        const std::string select = lineStarting("Select Character");
        const std::string hide = lineStarting("Hide Character");
        EXPECT_NE(select.find("C98 33334"), std::string::npos) << count;
        EXPECT_EQ(select.find("33335"), std::string::npos) << count;
        EXPECT_EQ(select.find("C99"), std::string::npos) << count;
        EXPECT_NE(hide.find("C98 33434"), std::string::npos) << count;
        EXPECT_EQ(hide.find("33435"), std::string::npos) << count;
        EXPECT_EQ(hide.find("C99"), std::string::npos) << count;
    }

    // A pair member past the range too.
    scene->pairMembers[0] = 100;
    // The scene still has the 101 characters of the last pass. Place 98 gets 33235 + 98 = 33333,
    // while place 100 would need 33335, already a hide id, and is left out.
    scene->pairMembers[1] = 98;
    open();
    EXPECT_EQ(lineStarting("Select C"), "Select C98 33333");
    EXPECT_EQ(lineStarting("Hide C"), "Hide C98 33433");
    for (const std::string& line : shown)
        EXPECT_EQ(line.find("C100"), std::string::npos);
}

TEST_F(ViewportContextMenuTest, SaveViewportStoresTheChosenFolder)
{
    const std::filesystem::path folder = dir.path() / "views";
    std::filesystem::create_directories(folder);
    std::optional<platform::ui::FileRequest> asked;
    std::optional<platform::ui::FileChoice> reply;
    // Captures by reference, so each run overwrites asked and gets whatever reply the test has set
    // by then; with none set the dialog counts as cancelled.
    platform::ui::setFileHook([&](const platform::ui::FileRequest& request) {
        asked = request;
        return reply;
    });

    // Cancelled: nothing stored, nothing saved.
    run(menuIds::kSaveViewport);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->save);
    EXPECT_TRUE(asked->overwritePrompt);
    EXPECT_EQ(asked->defaultExtension, "QXV");
    EXPECT_EQ(asked->filter, "kestrova Viewports (*.qxv)|*.qxv|All Files (*.*)|*.*||");
    EXPECT_TRUE(asked->fileName.empty());
    // It opens over the main window, wherever the menu was.
    EXPECT_EQ(asked->owner, &frame->window());
    EXPECT_TRUE(scene->journal.empty());
    const std::string before = frame->getDefaultFolder("Viewports");
    EXPECT_EQ(asked->folder, std::filesystem::path(before));

    reply = platform::ui::FileChoice{folder / "layout.qxv"};
    run(menuIds::kSaveViewport);
    EXPECT_EQ(scene->journal, std::vector<std::string>{"save viewports " + (folder / "layout.qxv").string()});
    // Compares the directories themselves, so another spelling of the same path is accepted; both
    // must exist.
    EXPECT_TRUE(std::filesystem::equivalent(frame->getDefaultFolder("Viewports"), folder));

    // The next dialog starts there.
    run(menuIds::kSaveViewport);
    EXPECT_TRUE(std::filesystem::equivalent(asked->folder, folder));
}

} // namespace
