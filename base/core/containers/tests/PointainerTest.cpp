/*
 * Checks containers that own their elements (a map by key, a set in name order and a vector with
 * change notices) and the undoable commands that add, remove and rename elements in them.
 * Ownership moves between caller, container and command. Part counts its living objects, and many
 * tests compare that count before and after an inner scope to catch leaks and double deletes.
 * Watcher and OwnerLog write to a shared log, so one comparison checks both which notices were
 * sent and in what order. Commands run through a CommandHistory, which keeps them for undo and
 * redo.
 */
#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/commands/ContainerEventDispatcher.h"
#include "base/core/commands/ContainerObserver.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/containers/PointainerMap.h"
#include "base/core/containers/PointainerSet.h"
#include "base/core/containers/PointainerWithUndo.h"
#include "base/core/containers/UndoablePointainerVector.h"
#include "base/core/containers/UniqueName.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using NoticeLog = std::vector<std::string>;

// A named object of the data model that counts its living instances, so
// tests can see that every object is deleted exactly once.
class Part {
public:
    explicit Part(std::string name = "") : m_name(std::move(name)) { ++s_alive; }
    // A generated copy constructor would not raise s_alive while the destructor still lowered it,
    // so copying is ruled out to keep the count true.
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;
    // Virtual because a Joint is deleted through unique_ptr<Part>.
    virtual ~Part() { --s_alive; }

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    static int alive() { return s_alive; }

private:
    std::string m_name;
    static int s_alive;
};
int Part::s_alive = 0;

// Adds nothing to Part but a second class name, which shows where a text uses the object's own
// class and where the container's element class.
class Joint : public Part {
public:
    using Part::Part;
};

std::string message(const std::exception& e)
{
    return e.what();
}

// Writes every observer call and base-listener code into one log.
class Watcher : public ContainerObserver<Part>, public BaseEventListener {
public:
    explicit Watcher(NoticeLog& log) : m_log(log) {}
    void containerChanged(int code) override { m_log.push_back("changed " + std::to_string(code)); }
    void elementAdded(Part* element, bool flag) override
    {
        m_log.push_back("added " + element->getName() + (flag ? " flag" : ""));
    }
    void elementRemoved(Part* element) override { m_log.push_back("removed " + element->getName()); }
    void onEvent(int code) override { m_log.push_back("event " + std::to_string(code)); }

private:
    // Held by reference and shared with other loggers, so the log must be declared before them and
    // outlive them.
    NoticeLog& m_log;
};

// Hears from the commands rather than from a dispatcher, and unlike Watcher it is told the index
// of the element.
template <typename C>
class OwnerLog : public PointainerWithUndo<C>::Owner {
public:
    explicit OwnerLog(NoticeLog& log) : m_log(log) {}
    void elementAdded(Part* element, std::size_t index) override
    {
        m_log.push_back("owner added " + element->getName() + " at " + std::to_string(index));
    }
    void elementRemoved(Part* element, std::size_t index) override
    {
        m_log.push_back("owner removed " + element->getName() + " at " + std::to_string(index));
    }

private:
    NoticeLog& m_log;
};

// Works for any range whose elements support ->, so it takes the owning containers as well as a
// vector of raw pointers.
template <typename C>
std::vector<std::string> namesOf(const C& container)
{
    std::vector<std::string> names;
    for (const auto& element : container)
        names.push_back(element->getName());
    return names;
}

using Names = std::vector<std::string>;

} // namespace

TEST(UniqueName, StripsTrailingDigitsAndCountsFromOne)
{
    struct Case {
        const char* name;
        std::set<std::string> taken;
        const char* expected;
    };
    // Holds x01 to x99, every two-digit name, so that the search has to go on to a third digit.
    std::set<std::string> upTo99;
    for (int i = 1; i <= 99; ++i)
        upTo99.insert("x" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    // Trailing digits are cut and numbers from 01 tried until one is free: "col05" becomes "col",
    // col01 is taken, so the result is col02. A free "col" still gets a number, and digits inside
    // the name stay, as in "a1b22". The empty name differs: it is kept if free, and otherwise
    // counting starts at 02.
    const Case cases[] = {
        {"col", {}, "col01"},
        {"col", {"col01"}, "col02"},
        {"col01", {}, "col01"},
        {"col01", {"col01", "col02"}, "col03"},
        {"col05", {"col01"}, "col02"},
        {"Arm7", {}, "Arm01"},
        {"a1b22", {"a1b01"}, "a1b02"},
        {"123", {}, "01"},
        {"x", upTo99, "x100"},
        {"", {}, ""},
        {"", {""}, "02"},
        {"", {"", "02"}, "03"},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        makeUniqueName(name, [&](const std::string& candidate) { return c.taken.count(candidate) > 0; });
        EXPECT_EQ(c.expected, name) << "'" << c.name << "'";
    }
}

// A renamed object is found under its new name; a name another object has,
// or an object the map does not hold, changes nothing.
TEST(PointainerMap, RekeysAnObjectFoundByItself)
{
    PointainerMap<std::string, Part> map;
    map.add("foot", std::make_unique<Part>("foot"));
    map.add("knee", std::make_unique<Part>("knee"));
    Part* foot = map.find("foot");
    const Part stranger("stranger");
    struct Case {
        const Part* element;
        const char* name;
        bool rekeyed;
        Names keys;
    };
    // The cases run in order on one map, each starting from the keys the last one left. Giving an
    // object the key it already has counts as success, and the last case restores the first key.
    const Case cases[] = {
        {foot, "toe", true, {"knee", "toe"}},
        {foot, "toe", true, {"knee", "toe"}},
        {foot, "knee", false, {"knee", "toe"}},
        {&stranger, "ankle", false, {"knee", "toe"}},
        {foot, "foot", true, {"foot", "knee"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rekeyed, map.rekey(c.element, c.name));
        Names keys;
        for (auto& entry : map)
            keys.push_back(entry.first);
        EXPECT_EQ(c.keys, keys);
    }
    EXPECT_EQ(foot, map.find("foot"));
}

TEST(PointainerMap, OwnsNamedObjectsInNameOrder)
{
    const int before = Part::alive();
    {
        PointainerMap<std::string, Part> map;
        EXPECT_EQ(nullptr, map.find("a"));
        map.add("b", std::make_unique<Part>("b"));
        map.add("B", std::make_unique<Part>("B"));
        map.add("a", std::make_unique<Part>("a"));
        // Keys sort by byte value, so the capital "B" comes before "a".
        EXPECT_EQ((Names{"B", "a", "b"}), [&] {
            Names keys;
            for (auto& entry : map)
                keys.push_back(entry.first);
            return keys;
        }());
        ASSERT_NE(nullptr, map.find("a"));
        EXPECT_EQ("a", map.find("a")->getName());
        EXPECT_EQ(nullptr, map.find("c"));
        EXPECT_EQ(&map.get("b"), map.find("b"));

        // A taken name is refused and the caller keeps the object.
        auto second = std::make_unique<Part>("a2");
        try {
            // std::move is only a cast; the pointer is emptied when add really takes it. The
            // non-null check after the catch therefore requires add to test the name before it
            // takes ownership.
            map.add("a", std::move(second));
            FAIL() << "no exception";
        } catch (const DuplicateNameException& e) {
            EXPECT_EQ("Part with the name 'a' already exists.", message(e));
        }
        ASSERT_NE(nullptr, second);
        EXPECT_EQ("a", map.find("a")->getName());

        try {
            map.get("zz");
            FAIL() << "no exception";
        } catch (const NotFoundException& e) {
            EXPECT_EQ("Part with the name 'zz' could not be found.", message(e));
        }
        EXPECT_THROW(map.release("zz"), NotFoundException);

        std::unique_ptr<Part> released = map.release("b");
        ASSERT_NE(nullptr, released);
        EXPECT_FALSE(map.contains("b"));
        // remove deletes the object while release hands it to the caller, which is why B is
        // missing from the count of three below.
        map.remove("B");
        EXPECT_EQ(1u, map.size());
        EXPECT_EQ(before + 3, Part::alive()); // a in the map, released b, refused a2
    }
    EXPECT_EQ(before, Part::alive());
}

TEST(PointainerMap, MakeUniqueNameAgainstItsKeys)
{
    PointainerMap<std::string, Part> map;
    // The second "col" finds col01 taken and becomes col02. "col01" loses its digits, finds 01 and
    // 02 taken and becomes col03.
    for (const char* name : {"col", "col", "col01", "foot"}) {
        std::string unique = name;
        map.makeUniqueName(unique);
        map.add(unique, std::make_unique<Part>(unique));
    }
    EXPECT_EQ((Names{"col01", "col02", "col03", "foot01"}), namesOf([&] {
                  std::vector<Part*> parts;
                  for (auto& entry : map)
                      parts.push_back(entry.second.get());
                  return parts;
              }()));
}

TEST(PointainerSet, KeepsNameOrderAndRefusesTakenNames)
{
    const int before = Part::alive();
    {
        PointainerSet<Part> set;
        // add returns the position the name sorts to: "b" goes before "m" at 0, "z" after both at
        // 2, and "c" between "b" and "m" at 1.
        EXPECT_EQ(0u, set.add(std::make_unique<Part>("m")));
        EXPECT_EQ(0u, set.add(std::make_unique<Part>("b")));
        EXPECT_EQ(2u, set.add(std::make_unique<Part>("z")));
        EXPECT_EQ(1u, set.add(std::make_unique<Part>("c")));
        EXPECT_EQ((Names{"b", "c", "m", "z"}), namesOf(set));
        EXPECT_EQ("c", set.find("c")->getName());
        EXPECT_EQ(nullptr, set.find("d"));

        auto duplicate = std::make_unique<Part>("m");
        try {
            set.add(std::move(duplicate));
            FAIL() << "no exception";
        } catch (const DuplicateNameException& e) {
            EXPECT_EQ("Part with the name 'm' already exists.", message(e));
        }
        EXPECT_NE(nullptr, duplicate);
        EXPECT_EQ(4u, set.size());

        Part* m = set.find("m");
        std::unique_ptr<Part> out;
        // Returns the index the element had and passes ownership to out. The object lives on
        // there, so m is still a valid pointer for the second call, which finds nothing, returns
        // npos and leaves its out pointer null.
        EXPECT_EQ(2u, set.remove(m, out));
        EXPECT_EQ(m, out.get());
        EXPECT_EQ((Names{"b", "c", "z"}), namesOf(set));
        std::unique_ptr<Part> none;
        EXPECT_EQ(PointainerSet<Part>::npos, set.remove(m, none));
        EXPECT_EQ(nullptr, none);
    }
    EXPECT_EQ(before, Part::alive());
}

TEST(UndoablePointainerVector, AddAndRemoveFireCodeOneWhileInsertAndReleaseStayQuiet)
{
    NoticeLog log;
    Watcher watcher(log);
    const int before = Part::alive();
    {
        UndoablePointainerVector<Part> list;
        // Registered in both roles, the same watcher logs two entries per change: containerChanged
        // first, then the base event.
        list.getDispatcher().addListener(&watcher);
        list.getDispatcher().addBaseListener(&watcher);

        list.add(std::make_unique<Part>("a"));
        list.add(std::make_unique<Part>("b"));
        EXPECT_EQ((NoticeLog{"changed 1", "event 1", "changed 1", "event 1"}), log);
        log.clear();

        EXPECT_EQ(1u, list.insert(1, std::make_unique<Part>("mid")));
        // An index past the end is cut to the size: with three elements, 99 appends at 3.
        EXPECT_EQ(3u, list.insert(99, std::make_unique<Part>("end")));
        EXPECT_EQ((Names{"a", "mid", "b", "end"}), namesOf(list));

        Part* mid = list.at(1);
        std::unique_ptr<Part> out;
        EXPECT_EQ(1u, list.release(mid, out));
        EXPECT_EQ(mid, out.get());
        // A failed release must leave out alone. It still holds mid, and the count of three at the
        // end of the block relies on that.
        EXPECT_EQ(UndoablePointainerVector<Part>::npos, list.release(mid, out));
        EXPECT_TRUE(log.empty());

        EXPECT_TRUE(list.remove(list.at(0)));
        EXPECT_FALSE(list.remove(mid));
        EXPECT_EQ((NoticeLog{"changed 1", "event 1"}), log);
        EXPECT_EQ((Names{"b", "end"}), namesOf(list));
        EXPECT_EQ(before + 3, Part::alive()); // b, end and the released mid
    }
    EXPECT_EQ(before, Part::alive());
}

TEST(UndoablePointainerVector, SortKeepsTheOrderOfEqualObjectsAndFiresNothing)
{
    NoticeLog log;
    Watcher watcher(log);
    UndoablePointainerVector<Part> list;
    // Filled in an order where b2 precedes b1, the reverse of their digits, so a sort that
    // compared whole names would be noticed.
    for (const char* name : {"b2", "a1", "b1", "a2", "c1"})
        list.insert(list.size(), std::make_unique<Part>(name));
    list.getDispatcher().addListener(&watcher);
    list.getDispatcher().addBaseListener(&watcher);

    // By the first letter only, so the digits show which of equals moved.
    list.sort([](const Part& x, const Part& y) { return x.getName()[0] < y.getName()[0]; });

    EXPECT_EQ((Names{"a1", "a2", "b2", "b1", "c1"}), namesOf(list));
    EXPECT_TRUE(log.empty());
}

TEST(UndoablePointainerVector, RemoveAdjacentDuplicatesDeletesAllButTheFirstOfEachRun)
{
    struct Case {
        Names names;
        Names kept;
        std::size_t removed;
    };
    const Case cases[] = {
        {{}, {}, 0},
        {{"a"}, {"a"}, 0},
        {{"a", "a", "a"}, {"a"}, 2},
        {{"a", "b", "a"}, {"a", "b", "a"}, 0}, // only neighbours count
        {{"a", "a", "b", "c", "c"}, {"a", "b", "c"}, 2},
    };
    const auto sameName = [](const Part& x, const Part& y) { return x.getName() == y.getName(); };
    for (const Case& c : cases) {
        const int before = Part::alive();
        NoticeLog log;
        Watcher watcher(log);
        UndoablePointainerVector<Part> list;
        std::vector<Part*> firsts;
        // Collects the first object of each run as the list is filled: for a, a, b, c, c these are
        // the objects at 0, 2 and 3. Comparing pointers later shows that the survivors are those
        // very objects and not equal ones from further along.
        for (const std::string& name : c.names) {
            list.insert(list.size(), std::make_unique<Part>(name));
            if (firsts.empty() || firsts.back()->getName() != name)
                firsts.push_back(list.at(list.size() - 1));
        }
        list.getDispatcher().addListener(&watcher);

        EXPECT_EQ(c.removed, list.removeAdjacentDuplicates(sameName));

        EXPECT_EQ(c.kept, namesOf(list));
        ASSERT_EQ(firsts.size(), list.size());
        for (std::size_t i = 0; i < firsts.size(); ++i)
            EXPECT_EQ(firsts[i], list.at(i)) << "the first of each run stays";
        EXPECT_EQ(before + static_cast<int>(c.kept.size()), Part::alive()) << "the others are deleted";
        EXPECT_TRUE(log.empty());
    }
}

TEST(ContainerEventDispatcher, ElementNoticesTellObserversThenListenersWithCodeOne)
{
    NoticeLog log;
    Watcher first(log);
    Watcher second(log);
    ContainerEventDispatcher<std::vector<Part*>, Part> dispatcher;
    dispatcher.addListener(&first);
    dispatcher.addListener(&second);
    dispatcher.addBaseListener(&first);
    Part a("a");
    Part b("b");

    // Every observer is told before any base listener. Here two observers give two "added"
    // entries, followed by one event from the single base listener.
    dispatcher.notifyElementAdded(&a, true);
    EXPECT_EQ((NoticeLog{"added a flag", "added a flag", "event 1"}), log);
    log.clear();
    dispatcher.notifyElementRemoved(&b);
    EXPECT_EQ((NoticeLog{"removed b", "removed b", "event 1"}), log);
    log.clear();
    dispatcher.removeListener(&second);
    // A batch sends one removal notice per element but a single event at the end, so base
    // listeners react once however many elements went.
    dispatcher.notifyElementsRemoved(std::vector<Part*>{&a, &b});
    EXPECT_EQ((NoticeLog{"removed a", "removed b", "event 1"}), log);
}

namespace {

using PartList = UndoablePointainerVector<Part>;
using UndoableList = PointainerWithUndo<PartList>;
using PartSet = PointainerSet<Part>;
using UndoableSet = PointainerWithUndo<PartSet>;

} // namespace

TEST(PointainerWithUndo, ListCommandsTellOwnerAndContainerDispatcherAndUndoExactly)
{
    NoticeLog log;
    Watcher watcher(log);
    OwnerLog<PartList> owner(log);
    const int before = Part::alive();
    {
        // Locals are destroyed in reverse order, so the list goes before the history. The
        // destructors of commands still in the history run when their container is already gone
        // and must not touch it.
        CommandHistory history;
        UndoableList list;
        list.getDispatcher().addListener(&watcher);
        list.getDispatcher().addBaseListener(&watcher);
        list.add(std::make_unique<Part>("a"));
        list.add(std::make_unique<Part>("b"));
        log.clear();

        auto add = std::make_unique<UndoableList::AddElementCommand>(list, &list.getDispatcher(),
                                                                     std::make_unique<Part>("new"), 1, &owner);
        // The history takes over the command, so this raw pointer is valid only while the history
        // keeps that command.
        UndoableList::AddElementCommand* addCommand = add.get();
        EXPECT_EQ("Add Part", add->getDescription());
        history.submit(std::move(add));
        EXPECT_EQ((Names{"a", "new", "b"}), namesOf(list));
        // The owner hears of the change first, then the observers, then the base listeners. "added
        // new" without " flag" shows that a command passes false to elementAdded.
        EXPECT_EQ((NoticeLog{"owner added new at 1", "added new", "event 1"}), log);
        // While the element is in the list the command holds nothing; undoing the add below moves
        // it back into the command.
        EXPECT_EQ(nullptr, addCommand->getHeldElement());
        log.clear();

        Part* b = list.at(2);
        history.submit(std::make_unique<UndoableList::RemoveElementCommand>(list, &list.getDispatcher(), b, &owner));
        EXPECT_EQ((Names{"a", "new"}), namesOf(list));
        EXPECT_EQ((NoticeLog{"owner removed b at 2", "removed b", "event 1"}), log);
        EXPECT_EQ((std::vector<std::string>{"Add Part", "Remove Part"}), history.getUndoDescriptions());
        log.clear();

        // The remove command remembered index 2 and kept the object, so b returns to its old place
        // at its old address, and other pointers to it stay good.
        history.undo();
        EXPECT_EQ((Names{"a", "new", "b"}), namesOf(list));
        EXPECT_EQ(b, list.at(2)); // the very object comes back
        EXPECT_EQ((NoticeLog{"owner added b at 2", "added b", "event 1"}), log);
        log.clear();
        history.undo();
        EXPECT_EQ((Names{"a", "b"}), namesOf(list));
        EXPECT_EQ((NoticeLog{"owner removed new at 1", "removed new", "event 1"}), log);
        EXPECT_EQ("new", addCommand->getHeldElement()->getName());
        log.clear();

        // Redo replays in the original order, the add before the remove. Three parts remain alive:
        // a and new in the list, and b in its remove command.
        history.redo();
        history.redo();
        EXPECT_EQ((Names{"a", "new"}), namesOf(list));
        EXPECT_EQ((NoticeLog{"owner added new at 1", "added new", "event 1", "owner removed b at 2", "removed b", "event 1"}),
                  log);
        // Only the removed b is held by a command now; the history's end
        // deletes it, the list deletes the rest.
        EXPECT_EQ(before + 3, Part::alive());
    }
    EXPECT_EQ(before, Part::alive());
}

TEST(PointainerWithUndo, AnotherDispatcherBecomesTheRefreshTargetWithCodeOne)
{
    NoticeLog log;
    Watcher listWatcher(log);
    Watcher view(log);
    BaseEventDispatcher notifier;
    notifier.addBaseListener(&view);
    CommandHistory history;
    UndoableList list;
    list.getDispatcher().addListener(&listWatcher);

    // Index 7 on an empty list puts the element at 0. Since notifier is not the list's own
    // dispatcher, the command keeps it as refresh target with argument 1.
    auto add = std::make_unique<UndoableList::AddElementCommand>(list, &notifier, std::make_unique<Part>("x"), 7,
                                                                 nullptr);
    EXPECT_EQ(&notifier, add->getRefreshTarget());
    EXPECT_EQ(1, add->getRefreshArgument());
    history.submit(std::move(add));
    EXPECT_EQ((Names{"x"}), namesOf(list));
    history.undo();
    EXPECT_TRUE(list.empty());
    history.redo();
    // The list's own observers hear nothing; the notifier refreshes after
    // doing, undoing and redoing.
    EXPECT_EQ((NoticeLog{"event 1", "event 1", "event 1"}), log);

    // Built with the list's own dispatcher, a command has no refresh target.
    UndoableList::RemoveElementCommand remove(list, &list.getDispatcher(), list.at(0), nullptr);
    EXPECT_EQ(nullptr, remove.getRefreshTarget());
}

TEST(PointainerWithUndo, SetCommandsDescribeSortRenameAndRefuseTakenNames)
{
    NoticeLog log;
    OwnerLog<PartSet> owner(log);
    const int before = Part::alive();
    {
        CommandHistory history;
        UndoableSet set;
        auto submitAdd = [&](const std::string& name) {
            // The index 0 does not decide the place, since the set orders by name. Both adds
            // report 0 only because "b" sorts before "m".
            history.submit(std::make_unique<UndoableSet::AddElementCommand>(set, &set.getDispatcher(),
                                                                            std::make_unique<Joint>(name), 0, &owner));
        };
        submitAdd("m");
        submitAdd("b");
        EXPECT_EQ((Names{"b", "m"}), namesOf(set));
        EXPECT_EQ((NoticeLog{"owner added m at 0", "owner added b at 0"}), log);
        log.clear();

        // A taken name: the submit fails, the history and set stay, and the
        // refused object is deleted with its command.
        try {
            submitAdd("m");
            FAIL() << "no exception";
        } catch (const DuplicateNameException& e) {
            // The set names its element class, whatever the object's own.
            EXPECT_EQ("Part with the name 'm' already exists.", message(e));
        }
        EXPECT_EQ(2, history.getNumUndo());
        EXPECT_EQ(before + 2, Part::alive());

        Part* b = set.find("b");
        history.submit(std::make_unique<UndoableSet::RenameElementCommand>(set, &set.getDispatcher(), b, "z", &owner));
        EXPECT_EQ((Names{"m", "z"}), namesOf(set));
        // A rename takes the element out and puts it back so that the order holds. Both entries
        // read the name from the same object, so it must still be "b" at the first notice and
        // already "z" at the second.
        EXPECT_EQ((NoticeLog{"owner removed b at 0", "owner added z at 1"}), log);
        log.clear();

        // Renaming onto another object's name changes nothing.
        EXPECT_THROW(history.submit(std::make_unique<UndoableSet::RenameElementCommand>(set, &set.getDispatcher(),
                                                                                         b, "m")),
                     DuplicateNameException);
        EXPECT_EQ((Names{"m", "z"}), namesOf(set));
        EXPECT_EQ("z", b->getName());

        history.submit(
            std::make_unique<UndoableSet::RemoveElementCommand>(set, &set.getDispatcher(), set.find("m"), &owner));
        EXPECT_EQ((Names{"z"}), namesOf(set));
        // Set commands put the name in brackets after the object's own class, where the list
        // commands above gave just "Add Part". The rename still reads "b To z" although the object
        // is called z by now, so the command keeps the old name itself.
        EXPECT_EQ((std::vector<std::string>{"Add Joint[m]", "Add Joint[b]", "Rename b To z", "Remove Joint[m]"}),
                  history.getUndoDescriptions());

        // The first undo puts m back, the second turns z into b again, giving b and m.
        history.undo();
        history.undo();
        EXPECT_EQ((Names{"b", "m"}), namesOf(set));
        EXPECT_EQ(b, set.find("b"));
        history.redo();
        EXPECT_EQ((Names{"m", "z"}), namesOf(set));
        EXPECT_EQ(before + 2, Part::alive());
    }
    EXPECT_EQ(before, Part::alive());
}

TEST(PointainerWithUndo, UndoRedoSequencesRestoreEveryState)
{
    const int before = Part::alive();
    {
        CommandHistory history;
        UndoableSet set;
        set.add(std::make_unique<Part>("base"));
        // One snapshot per step, starting before the first command: five commands make six states,
        // and command i leads from states[i - 1] to states[i].
        std::vector<Names> states{namesOf(set)};
        auto add = [&](const char* name) {
            // Dispatcher and owner may both be null; the command then changes the set without
            // telling anyone.
            history.submit(std::make_unique<UndoableSet::AddElementCommand>(set, nullptr, std::make_unique<Part>(name),
                                                                            0, nullptr));
        };
        add("k");
        states.push_back(namesOf(set));
        add("a");
        states.push_back(namesOf(set));
        history.submit(std::make_unique<UndoableSet::RemoveElementCommand>(set, nullptr, set.find("base"), nullptr));
        states.push_back(namesOf(set));
        history.submit(std::make_unique<UndoableSet::RenameElementCommand>(set, nullptr, set.find("k"), "zz"));
        states.push_back(namesOf(set));
        // Possible because the first "base" now sits in its remove command. Undo must run strictly
        // backwards: this object has to be called "a" again before the old one can return under
        // "base".
        history.submit(std::make_unique<UndoableSet::RenameElementCommand>(set, nullptr, set.find("a"), "base"));
        states.push_back(namesOf(set));
        EXPECT_EQ((Names{"base", "zz"}), states.back());

        // The second round shows that a full pass of undo and redo leaves the commands fit for use
        // again.
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = states.size() - 1; i > 0; --i) {
                history.undo();
                EXPECT_EQ(states[i - 1], namesOf(set)) << "undo to " << i - 1;
            }
            for (std::size_t i = 1; i < states.size(); ++i) {
                history.redo();
                EXPECT_EQ(states[i], namesOf(set)) << "redo to " << i;
            }
        }
        // Undone halfway, then a new edit drops the redo entries and with
        // them the objects only they held.
        history.undo();
        history.undo();
        history.undo();
        add("fresh");
        EXPECT_EQ(0, history.getNumRedo());
        EXPECT_EQ((Names{"a", "base", "fresh", "k"}), namesOf(set));
        EXPECT_EQ(before + 4, Part::alive());
    }
    EXPECT_EQ(before, Part::alive());
}

TEST(PointainerWithUndo, ARemoveOfAnObjectNotInTheContainerFailsAndOwnsNothing)
{
    const int before = Part::alive();
    {
        CommandHistory history;
        UndoableList list;
        Part stranger("stranger");
        // The stranger lives on the stack, so a failed command that took ownership of it would
        // delete an object that was not allocated with new.
        EXPECT_THROW(history.submit(std::make_unique<UndoableList::RemoveElementCommand>(list, nullptr, &stranger,
                                                                                          nullptr)),
                     NotFoundException);
        EXPECT_EQ(0, history.getNumUndo());

        // An owner that dropped the object itself: undoing the add finds
        // nothing to take back and must not delete it a second time.
        list.add(std::make_unique<Part>("x"));
        // Index 9 appends y at 1, where the next line removes and deletes it behind the command's
        // back. The redo then has nothing to put back either, so x alone remains.
        history.submit(
            std::make_unique<UndoableList::AddElementCommand>(list, nullptr, std::make_unique<Part>("y"), 9, nullptr));
        EXPECT_TRUE(list.remove(list.at(1)));
        history.undo();
        history.redo();
        EXPECT_EQ((Names{"x"}), namesOf(list));
        // A null element is refused when the command is built, with another exception than an
        // element that is missing from the container.
        EXPECT_THROW({ UndoableList::RemoveElementCommand none(list, nullptr, nullptr, nullptr); },
                     std::invalid_argument);
    }
    EXPECT_EQ(before, Part::alive());
}
