/*
 * Follows a command id along an ordered list of stops, first through direct calls on the router,
 * then from menus, an accelerator and a post from another thread. The tests mostly build a
 * RoutedStops, whose four maps append labels to one shared vector, so its contents show which stop
 * ran and in what order. Update handlers are added by the single tests, because enabling and
 * checking are decided apart from running. The window tests install a menu bar on a Form, open or
 * refresh a menu and read its entries back. The record lives as long as the test, so it is cleared
 * where a later check must start from nothing.
 */
#include "platform/ui/commands/CommandMap.h"
#include "platform/ui/commands/CommandRouter.h"

#include "platform/ui/keys/AcceleratorTable.h"
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/Menu.h"
#include "platform/ui/docking/MenuBarData.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace platform::ui;

namespace {

constexpr int kRoutedGrid = 108;
constexpr int kRoutedFocus = 107;
constexpr int kRoutedSave = 57603;
constexpr int kRoutedNewScene = 57600;
constexpr int kRoutedCut = 57635;
// No stop registers this id, so it stands for a command that nobody handles.
constexpr int kRoutedUnknown = 4242;
// Both ends belong to the range: 33334 - 33235 + 1 makes 100 ids, with offsets 0 to 99.
constexpr int kRoutedRangeFirst = 33235;
constexpr int kRoutedRangeLast = 33334;

// Four stops of a window's route, each noting what it ran.
struct RoutedStops {
    CommandMap view;
    CommandMap frame;
    CommandMap document;
    CommandMap application;
    bool viewActive = true;
    std::vector<std::string> ran;
    // Declared last and so destroyed first, before the maps it was given and the flag its first
    // stop reads.
    CommandRouter router;

    // The handlers and the view's lookup capture `this`, so a RoutedStops must stay where it was
    // built; a copy's handlers would still write to the original's record.
    RoutedStops()
    {
        // The order of these calls is the order of the route. The view is given as a function, so
        // a change of viewActive counts from the next command on, and a null result makes the
        // route pass over that stop.
        router.addTarget([this]() -> CommandTarget* { return viewActive ? &view : nullptr; });
        router.addTarget(frame);
        router.addTarget(document);
        router.addTarget(application);
        // Ids are registered twice on purpose: Grid in view and frame, Cut in frame and document,
        // Save in document and application. The label then proves which stop came first. Focus is
        // in the view alone, so it has no handler once the view is gone.
        view.addCommand(kRoutedGrid, [this](int) { ran.push_back("view grid"); });
        view.addCommand(kRoutedFocus, [this](int) { ran.push_back("view focus"); });
        frame.addCommand(kRoutedGrid, [this](int) { ran.push_back("frame grid"); });
        frame.addCommand(kRoutedCut, [this](int) { ran.push_back("frame cut"); });
        // One handler serves the whole range and tells the items apart by subtracting the first
        // id: 33236 gives "item 1".
        frame.addCommandRange(kRoutedRangeFirst, kRoutedRangeLast,
                              [this](int id) { ran.push_back("item " + std::to_string(id - kRoutedRangeFirst)); });
        document.addCommand(kRoutedSave, [this](int) { ran.push_back("document save"); });
        document.addCommand(kRoutedCut, [this](int) { ran.push_back("document cut"); });
        application.addCommand(kRoutedNewScene, [this](int) { ran.push_back("application new"); });
        application.addCommand(kRoutedSave, [this](int) { ran.push_back("application save"); });
    }
};

TEST(CommandRouterTest, ACommandReachesTheFirstStopThatHandlesItAndARangeEntryDecodesItsId)
{
    RoutedStops stops;
    struct Case {
        int id;
        bool viewActive;
        bool handled;
        std::vector<std::string> ran;
    };
    // Grid moves from the view to the frame when the view is absent, while Focus then finds
    // nobody. Both ends of the range are tried, and 33335, one past the end, must reach no
    // handler.
    const std::vector<Case> cases = {
        {kRoutedGrid, true, true, {"view grid"}},
        {kRoutedGrid, false, true, {"frame grid"}},
        {kRoutedFocus, false, false, {}},
        {kRoutedCut, true, true, {"frame cut"}},
        {kRoutedSave, true, true, {"document save"}},
        {kRoutedNewScene, true, true, {"application new"}},
        {kRoutedRangeFirst, true, true, {"item 0"}},
        {kRoutedRangeFirst + 1, true, true, {"item 1"}},
        {kRoutedRangeLast, true, true, {"item 99"}},
        {kRoutedRangeLast + 1, true, false, {}},
        {kRoutedUnknown, true, false, {}},
    };
    for (const Case& c : cases) {
        // All rows share one set of stops, so the record and the view flag are set anew before
        // each command.
        stops.ran.clear();
        stops.viewActive = c.viewActive;
        EXPECT_EQ(c.handled, stops.router.execute(c.id)) << c.id;
        EXPECT_EQ(c.ran, stops.ran) << c.id;
    }
}

TEST(CommandRouterTest, TheFirstUpdateHandlerAnswersAndWithoutOneAnItemIsEnabledExactlyWhenSomeStopHandlesIt)
{
    RoutedStops stops;
    // Grid has update handlers at two stops, and they set different fields. If the route merged
    // answers, the result would be both checked and disabled; the expected value has the check
    // alone.
    stops.frame.addUpdate(kRoutedGrid, [](int, CommandUpdate& update) { update.setCheck(true); });
    stops.document.addUpdate(kRoutedGrid, [](int, CommandUpdate& update) { update.enable(false); });
    // An empty handler still counts as an answer, which keeps the router from falling back to
    // "enabled because someone handles it".
    stops.document.addUpdate(kRoutedSave, [](int, CommandUpdate&) {});
    // Even offsets are enabled and odd ones disabled, so the result shows that the handler
    // received the actual id: 33236 has offset 1 and is disabled, 33237 has offset 2 and is
    // enabled.
    stops.frame.addUpdateRange(kRoutedRangeFirst, kRoutedRangeLast,
                               [](int id, CommandUpdate& update) { update.enable((id - kRoutedRangeFirst) % 2 == 0); });

    struct Case {
        int id;
        CommandUpdate expected;
    };
    const std::vector<Case> cases = {
        // The frame's update answers before the document's; a check alone
        // leaves the enabling unset.
        {kRoutedGrid, {std::nullopt, true}},
        // A handler that sets nothing leaves everything unset.
        {kRoutedSave, {}},
        {kRoutedCut, {true, std::nullopt}},
        {kRoutedNewScene, {true, std::nullopt}},
        {kRoutedUnknown, {false, std::nullopt}},
        {kRoutedRangeFirst + 1, {false, std::nullopt}},
        {kRoutedRangeFirst + 2, {true, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, stops.router.update(c.id)) << c.id;

    // The view's own command is enabled while the view is there.
    EXPECT_EQ(true, stops.router.update(kRoutedFocus).enabled);
    // With the view gone no stop handles Focus, and without an update handler the answer turns
    // from enabled to disabled.
    stops.viewActive = false;
    EXPECT_EQ(false, stops.router.update(kRoutedFocus).enabled);

    // The whole route is a target of its own for a bar's controls: it
    // says whether some stop has an update handler, and whether some stop
    // handles the id.
    CommandTarget& route = stops.router;
    CommandUpdate fromRoute;
    EXPECT_TRUE(route.onUpdateCommand(kRoutedGrid, fromRoute));
    EXPECT_EQ((CommandUpdate{std::nullopt, true}), fromRoute);
    // Cut has a command handler but no update handler. The router's update() fills in a default
    // for it, whereas this call reports false, so a caller can tell a real answer from a default.
    EXPECT_FALSE(route.onUpdateCommand(kRoutedCut, fromRoute));
    EXPECT_TRUE(route.hasCommand(kRoutedCut));
    // The view is still inactive from the step above, so its commands do not count as handled.
    EXPECT_FALSE(route.hasCommand(kRoutedFocus));
    EXPECT_TRUE(route.onCommand(kRoutedNewScene));
    // Updates and hasCommand run no command, so the record holds just the one that onCommand ran.
    EXPECT_EQ(std::vector<std::string>{"application new"}, stops.ran);
}

TEST(CommandRouterTest, ADisabledCommandIsNotRunUnlessDispatchedDirectly)
{
    RoutedStops stops;
    bool allowed = false;
    // The flag is captured by reference, so each change below is seen the next time the router
    // asks.
    stops.frame.addUpdate(kRoutedCut, [&](int, CommandUpdate& update) { update.enable(allowed); });
    EXPECT_FALSE(stops.router.execute(kRoutedCut));
    EXPECT_TRUE(stops.ran.empty());
    allowed = true;
    EXPECT_TRUE(stops.router.execute(kRoutedCut));
    allowed = false;
    // dispatch goes to the handler without heeding the update's answer, so the command runs
    // although it is disabled again.
    EXPECT_TRUE(stops.router.dispatch(kRoutedCut));
    EXPECT_EQ((std::vector<std::string>{"frame cut", "frame cut"}), stops.ran);
}

TEST(CommandMapTest, EntriesOutsideTheSixteenBitIdsOrWithoutAHandlerAreRefused)
{
    CommandMap map;
    const auto handler = [](int) {};
    // Zero and kLastCommandId + 1 are the nearest ids outside the allowed span; the highest id
    // itself is accepted further down.
    EXPECT_THROW(map.addCommand(0, handler), std::invalid_argument);
    EXPECT_THROW(map.addCommand(CommandMap::kLastCommandId + 1, handler), std::invalid_argument);
    // The ends are swapped, so the range would begin at 33334 and finish at 33235.
    EXPECT_THROW(map.addCommandRange(kRoutedRangeLast, kRoutedRangeFirst, handler), std::invalid_argument);
    // An empty handler is refused when it is added, not when the command is run.
    EXPECT_THROW(map.addCommand(kRoutedCut, CommandMap::Handler()), std::invalid_argument);
    EXPECT_THROW(map.addUpdate(kRoutedCut, CommandMap::UpdateHandler()), std::invalid_argument);
    map.addCommand(CommandMap::kLastCommandId, handler);
    EXPECT_TRUE(map.hasCommand(CommandMap::kLastCommandId));
    // The refused attempts above must not leave an entry behind for Cut.
    EXPECT_FALSE(map.hasCommand(kRoutedCut));
    // Command and update handlers are looked up separately: having the first does not imply the
    // second.
    EXPECT_FALSE(map.hasUpdate(CommandMap::kLastCommandId));
}

class RoutedWindowTest : public UiTest {};

// Save, Grid and Cut have handlers in RoutedStops and the last item has none, so one menu covers
// both defaults.
MenuData routedTestMenu()
{
    return MenuData{{MenuData::submenu("&Edit", {MenuData::command("C&ut", kRoutedCut),
                                                 MenuData::separatorItem(),
                                                 MenuData::command("Grid", kRoutedGrid),
                                                 MenuData::command("&Save", kRoutedSave),
                                                 MenuData::command("Nothing", kRoutedUnknown)})}};
}

// Looks an entry up in a snapshot of the menu, or gives null when no entry has the id. The static
// vector keeps the entry alive after the return, but the next call overwrites it, so use the
// result at once and never hold two. Changes made to the menu later do not show in an entry
// fetched earlier.
const Menu::Entry* routedEntry(const Menu& menu, int id)
{
    static std::vector<Menu::Entry> kept;
    kept = menu.entries();
    for (const Menu::Entry& entry : kept)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

TEST_F(RoutedWindowTest, AMenuAsksTheRouterWhenItOpensAndAnItemLeftUnsetKeepsItsState)
{
    RoutedStops stops;
    bool cutAllowed = false;
    bool gridShown = true;
    stops.frame.addUpdate(kRoutedCut, [&](int, CommandUpdate& update) { update.enable(cutAllowed); });
    stops.frame.addUpdate(kRoutedGrid, [&](int, CommandUpdate& update) { update.setCheck(gridShown); });
    stops.document.addUpdate(kRoutedSave, [](int, CommandUpdate&) {});
    Form form("Routed");
    MenuData data = routedTestMenu();
    // Disabled in the data before the bar is built. Save's update handler sets nothing, so this is
    // the state that must survive the opening.
    data.find(kRoutedSave)->enabled = false;
    installRoutedMenuBar(form, data, stops.router);
    Menu& edit = *form.menuBar().submenu("&Edit");
    // Nothing is asked before the menu opens.
    EXPECT_TRUE(routedEntry(edit, kRoutedCut)->enabled);

    // Opening the menu is what makes the router ask: Cut was enabled a moment ago and is now
    // disabled.
    edit.popup(10, 10);
    ASSERT_TRUE(edit.showing());
    EXPECT_FALSE(routedEntry(edit, kRoutedCut)->enabled);
    EXPECT_TRUE(routedEntry(edit, kRoutedGrid)->checked);
    EXPECT_TRUE(routedEntry(edit, kRoutedGrid)->enabled);
    EXPECT_FALSE(routedEntry(edit, kRoutedSave)->enabled) << "left as the data made it";
    EXPECT_FALSE(routedEntry(edit, kRoutedUnknown)->enabled) << "no handler anywhere";

    // Triggering a disabled item must run nothing.
    edit.item("C&ut")->trigger();
    EXPECT_TRUE(stops.ran.empty());
    cutAllowed = true;
    gridShown = false;
    // Refreshes the whole bar without opening the menu again, so the changed flags reach the
    // items.
    stops.router.updateMenu(form.menuBar());
    EXPECT_TRUE(routedEntry(edit, kRoutedCut)->enabled);
    EXPECT_FALSE(routedEntry(edit, kRoutedGrid)->checked);
    edit.item("C&ut")->trigger();
    edit.item("Grid")->trigger();
    // Grid's check came from the frame, yet its command runs in the view: the stop that answers
    // the update need not be the stop that runs the command.
    EXPECT_EQ((std::vector<std::string>{"frame cut", "view grid"}), stops.ran);
}

// A command chosen from the bar may rebuild it and have it updated before
// control is back in the event loop: only the new bar's items are asked
// about, not those of the menus it dropped, which are deleted only then.
TEST_F(RoutedWindowTest, ABarRebuiltByItsOwnCommandIsUpdatedWithoutTheMenusItDropped)
{
    RoutedStops stops;
    std::vector<int> asked;
    // These handlers note the id and set nothing, so the record shows exactly which items were
    // asked about.
    for (const int id : {kRoutedCut, kRoutedGrid})
        stops.frame.addUpdate(id, [&asked](int asking, CommandUpdate&) { asked.push_back(asking); });
    Form form("Routed");
    installRoutedMenuBar(form, routedTestMenu(), stops.router);
    // Replaces the first bar with no return to the event loop in between, so the dropped menus may
    // still exist when the update runs.
    installRoutedMenuBar(form, MenuData{{MenuData::submenu("&View", {MenuData::command("Grid", kRoutedGrid)})}},
                         stops.router);
    stops.router.updateMenu(form.menuBar());
    // A single Grid is expected. Asking the dropped menu as well would add its Cut and a second
    // Grid.
    EXPECT_EQ(std::vector<int>{kRoutedGrid}, asked);
}

TEST_F(RoutedWindowTest, AListStandsInPlaceOfItsItemEachTimeTheMenuOpensAndItsItemsTakeTheRoute)
{
    RoutedStops stops;
    std::vector<std::string> texts;
    bool listEnabled = true;
    // Reserves three ids, 33235 to 33237. The function reads `texts` by reference, so a new list
    // shows at the next opening without another registration.
    stops.router.setMenuList(kRoutedRangeFirst, kRoutedRangeFirst + 2, [&texts] { return texts; });
    stops.frame.addUpdateRange(kRoutedRangeFirst, kRoutedRangeLast,
                               [&listEnabled](int, CommandUpdate& update) { update.enable(listEnabled); });
    Form form("Routed list");
    installRoutedMenuBar(form,
                         MenuData{{MenuData::submenu("&File", {MenuData::command("&Save", kRoutedSave),
                                                               MenuData::command("Recent", kRoutedRangeFirst),
                                                               MenuData::separatorItem(),
                                                               MenuData::command("&New", kRoutedNewScene)})}},
                         stops.router);
    Menu& file = *form.menuBar().submenu("&File");
    // Flattens the menu into strings of caption, greyed mark and id, so one comparison covers
    // order, enabling and numbering.
    const auto shown = [&file] {
        std::vector<std::string> captions;
        for (const Menu::Entry& entry : file.entries())
            captions.push_back(entry.separator ? "-" : entry.caption + (entry.enabled ? "" : " (greyed)") + " " +
                                                           std::to_string(entry.id));
        return captions;
    };
    const struct {
        const char* name;
        std::vector<std::string> texts;
        bool enabled;
        std::vector<std::string> expected;
    } cases[] = {
        {"three", {"&1 a", "&2 b", "&3 c"}, true, {"&Save 57603", "&1 a 33235", "&2 b 33236", "&3 c 33237", "-", "&New 57600"}},
        {"fewer", {"&1 d", "&2 e"}, true, {"&Save 57603", "&1 d 33235", "&2 e 33236", "-", "&New 57600"}},
        {"beyond the range", {"&1 f", "&2 g", "&3 h", "&4 i"}, true,
         {"&Save 57603", "&1 f 33235", "&2 g 33236", "&3 h 33237", "-", "&New 57600"}},
        {"empty", {}, false, {"&Save 57603", "Recent (greyed) 33235", "-", "&New 57600"}},
    };
    // The rows build on one another: each opening starts from the menu the previous one left, so
    // "fewer" also shows that the third item goes away.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        texts = c.texts;
        listEnabled = c.enabled;
        file.popup(10, 10);
        EXPECT_EQ(c.expected, shown());
        file.item("&Save")->trigger();
    }

    texts = {"&1 a", "&2 b"};
    listEnabled = true;
    file.popup(10, 10);
    // The rows above ran Save each time and left their labels in the record.
    stops.ran.clear();
    // Chosen in reverse order, so the offsets 1 and 0 show that each item sends its own id.
    file.item("&2 b")->trigger();
    file.item("&1 a")->trigger();
    EXPECT_EQ((std::vector<std::string>{"item 1", "item 0"}), stops.ran);
}

TEST_F(RoutedWindowTest, TheMenuDataFollowsTheUpdatesLikeTheMenu)
{
    RoutedStops stops;
    stops.frame.addUpdate(kRoutedGrid, [](int, CommandUpdate& update) { update.setCheck(true); });
    stops.document.addUpdate(kRoutedSave, [](int, CommandUpdate&) {});
    MenuData data = routedTestMenu();
    // Save's update handler sets nothing, so a check made beforehand has to survive.
    data.find(kRoutedSave)->checked = true;
    stops.router.updateMenuData(data);
    EXPECT_TRUE(data.find(kRoutedGrid)->checked);
    EXPECT_TRUE(data.find(kRoutedSave)->checked);
    // Cut has no update handler here; it is enabled because a stop handles it, and the item below
    // is disabled because none does.
    EXPECT_TRUE(data.find(kRoutedCut)->enabled);
    EXPECT_FALSE(data.find(kRoutedUnknown)->enabled);
}

TEST_F(RoutedWindowTest, AcceleratorsAndPostedCommandsTakeTheSameRoute)
{
    auto stops = std::make_unique<RoutedStops>();
    Form form("Routed keys");
    LineEdit edit(form);
    // The form hands the ids of its accelerators to this sink, which puts them on the route.
    setCommandSink(form, [&](int id) { stops->router.execute(id); });
    setAccelerators(form, AcceleratorTable({{Accelerator::kVirtualKey | Accelerator::kControl,
                                             VirtualKeys::kA + ('S' - 'A'), kRoutedSave}}));
    form.show();
    form.activate();
    edit.setFocus();
    // The key press goes to the edit, so the focus has to arrive first.
    ASSERT_TRUE(waitFor([&] { return edit.hasFocus(); }));
    pressKeys(edit, "Ctrl+S");
    EXPECT_EQ((std::vector<std::string>{"document save"}), stops->ran);

    stops->ran.clear();
    std::thread poster([&] { stops->router.post(kRoutedRangeFirst + 3); });
    // Joined before the check, so an empty record means the command was queued, not that the
    // thread had yet to post it.
    poster.join();
    EXPECT_TRUE(stops->ran.empty()) << "queued, not run by the poster";
    app().processEvents();
    EXPECT_EQ((std::vector<std::string>{"item 3"}), stops->ran);

    // A command posted to a router that goes before it runs is dropped.
    int late = 0;
    auto gone = std::make_unique<CommandRouter>();
    CommandMap lateMap;
    lateMap.addCommand(kRoutedCut, [&](int) { ++late; });
    gone->addTarget(lateMap);
    gone->post(kRoutedCut);
    // The same id posted twice runs twice: queued commands are not merged.
    gone->post(kRoutedCut);
    app().processEvents();
    EXPECT_EQ(2, late);
    gone->post(kRoutedCut);
    // The router goes while its command is still queued, so the count stays at 2.
    gone.reset();
    app().processEvents();
    EXPECT_EQ(2, late);
}

} // namespace
