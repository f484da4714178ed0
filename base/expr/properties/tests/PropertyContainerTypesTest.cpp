/*
 * Exercises list and set containers edited through PropertyIterator, checking that adds, removes
 * and renames land in the CommandHistory and can be undone and redone. Each container test makes a
 * history first, then an iterator over a container, and edits through that iterator with a
 * notifier, a position or element, and an owner. The result is read from several sides: a walk
 * over the iterator, the owner's log of elements coming and going, and the codes a listener hears.
 * A shared count of live entries shows that elements kept by a container or by a command are
 * released in the end.
 */
#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/containers/PointainerSet.h"
#include "base/core/containers/PointainerWithUndo.h"
#include "base/core/containers/UndoablePointainerVector.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/PointainerVectorType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/properties/SetType.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using Names = std::vector<std::string>;

// Counts the living entries of both kinds. Tests compare it with the value they started from, so
// entries left alive by another test do not disturb the result.
int g_alive = 0;

// An unnamed list entry, like a pair of collision model names.
class PairEntry : public PropertySource {
public:
    PairEntry() { ++g_alive; }
    ~PairEntry() override { --g_alive; }
};

// A named set entry, like a material interaction.
class LinkEntry : public PropertySource {
public:
    LinkEntry() { ++g_alive; }
    ~LinkEntry() override { --g_alive; }
    const std::string& getName() override { return m_name; }
    void setName(const std::string& name) { m_name = name; }

private:
    std::string m_name;
};

using UndoablePairs = PointainerWithUndo<UndoablePointainerVector<PairEntry>>;
using UndoableLinks = PointainerWithUndo<PointainerSet<LinkEntry>>;
using PairsType = Properties::PointainerVectorType<UndoablePairs, Properties::GetPropertySource>;
using LinksType = Properties::SetType<UndoableLinks, Properties::GetPropertySource>;

// The property source that holds the list and is told of its changes.
class PairList : public PropertySource, public UndoablePairs::Owner {
public:
    void elementAdded(PairEntry* element, std::size_t index) override { log.push_back(entry("added", element, index)); }
    void elementRemoved(PairEntry* element, std::size_t index) override
    {
        log.push_back(entry("removed", element, index));
    }
    std::string entry(const char* what, PairEntry* element, std::size_t index)
    {
        return std::string(what) + " " + std::to_string(labelOf(element)) + " at " + std::to_string(index);
    }
    // Numbers elements in the order they are first met, so that the log can be compared as text
    // without addresses. An element that is removed and put back keeps its number: the first one
    // is logged as "removed 0 at 0" and, after the undo, as "added 0 at 0".
    int labelOf(PairEntry* element)
    {
        for (std::size_t i = 0; i < seen.size(); ++i) {
            if (seen[i] == element)
                return static_cast<int>(i);
        }
        seen.push_back(element);
        return static_cast<int>(seen.size() - 1);
    }

    UndoablePointainerVector<PairEntry> pairs;
    Log log;
    // Position in this vector is the element's label, so entries are appended and not taken out
    // when the element leaves the list.
    std::vector<PairEntry*> seen;
};

class Listener : public BaseEventListener {
public:
    void onEvent(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

struct Visit : PropertyIterator::CallBack {
    std::function<bool(const PropertyIterator&)> call;
    bool operator()(const PropertyIterator& element) override { return call(element); }
};

// Collects the sources in the order the container visits them. The limit is tested after the push,
// so stopAfter = 1 stores one source, returns false and ends the walk; the default is simply far
// above what the tests add.
std::vector<PropertySource*> walk(const PropertyIterator& container, std::size_t stopAfter = 1000)
{
    std::vector<PropertySource*> sources;
    Visit visit;
    visit.call = [&](const PropertyIterator& element) {
        sources.push_back(element.getPropertySource());
        return sources.size() < stopAfter;
    };
    container.forEach(visit);
    return sources;
}

// Reads the names in walk order and does not sort them, so comparisons also check the order the
// set keeps.
Names linkNames(const PropertyIterator& container)
{
    Names names;
    for (PropertySource* source : walk(container))
        names.push_back(source->getName());
    return names;
}

std::string schemaText(const std::string& declarations)
{
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:qx=\"urn:kestrova:schema\">" +
           declarations + "</xs:schema>";
}

} // namespace

TEST(PropertyContainerTypes, TheBaseTypeAnswersTheContainerDefaults)
{
    CommandHistory history;
    // A default iterator stands on no container. Adding gives back a null iterator, removing and
    // renaming do nothing, and any name counts as free.
    PropertyIterator none;
    EXPECT_TRUE(none.addElement(nullptr, PropertyIterator(), nullptr, nullptr).isNull());
    none.removeElement(nullptr, PropertyIterator(), nullptr);
    none.renameElement(nullptr, PropertyIterator(), "x");
    EXPECT_TRUE(none.isNameFree("x"));
    EXPECT_EQ(0, history.getNumUndo());
}

TEST(PropertyContainerTypes, PointainerVectorAddsAfterAPositionAndRemovesThroughUndoableCommands)
{
    const int before = g_alive;
    {
        // The history is not handed to the list, yet the list's commands are recorded in it, so it
        // has to exist before the first edit.
        CommandHistory history;
        PairList owner;
        Listener listListener;
        owner.pairs.getDispatcher().addBaseListener(&listListener);
        const PropertyIterator list = PairsType::iterate(owner.pairs);
        // The notifier passed to the edits is the list's own dispatcher, which is why one listener
        // on that dispatcher is enough to hear them.
        BaseEventDispatcher* notifier = &owner.pairs.getDispatcher();
        EXPECT_TRUE(list.isSequence());
        EXPECT_FALSE(list.isSet());
        EXPECT_TRUE(walk(list).empty());

        // With a null position the new element goes to the end: this one lands at index 0 and the
        // next at index 1.
        const PropertyIterator first = list.addElement(notifier, PropertyIterator(), nullptr, &owner);
        const PropertyIterator second = list.addElement(notifier, PropertyIterator(), nullptr, &owner);
        // After the first element: between the two.
        const PropertyIterator middle = list.addElement(notifier, first, nullptr, &owner);
        ASSERT_NE(nullptr, first.getPropertySource());
        EXPECT_EQ((std::vector<PropertySource*>{first.getPropertySource(), middle.getPropertySource(),
                                                second.getPropertySource()}),
                  walk(list));
        EXPECT_EQ((std::vector<PropertySource*>{first.getPropertySource()}), walk(list, 1));
        // The third element was added after the one at index 0, so it enters at index 1 and pushes
        // the second element to index 2.
        EXPECT_EQ((Log{"added 0 at 0", "added 1 at 1", "added 2 at 1"}), owner.log);
        // Each add is heard exactly once, although the list's dispatcher is also the notifier
        // given to the call.
        EXPECT_EQ((std::vector<int>{1, 1, 1}), listListener.codes);

        owner.log.clear();
        list.removeElement(notifier, first, &owner);
        EXPECT_EQ((Log{"removed 0 at 0"}), owner.log);
        EXPECT_EQ((std::vector<PropertySource*>{middle.getPropertySource(), second.getPropertySource()}), walk(list));
        // An iterator of no element of the list changes nothing.
        PairEntry stranger;
        list.removeElement(notifier, PropertyIterator(&stranger), &owner);
        // Four steps for five calls: removing the stranger left no command behind, so the undo
        // loop below runs exactly four times.
        EXPECT_EQ((Names{"Add PairEntry", "Add PairEntry", "Add PairEntry", "Remove PairEntry"}),
                  history.getUndoDescriptions());

        owner.log.clear();
        for (int i = 0; i < 4; ++i)
            history.undo();
        EXPECT_TRUE(walk(list).empty());
        // Undo runs backwards. The removed element returns at 0, giving 0, 2, 1; then element 2
        // leaves from index 1, element 1 from the same index, and element 0 last.
        EXPECT_EQ((Log{"added 0 at 0", "removed 2 at 1", "removed 1 at 1", "removed 0 at 0"}), owner.log);
        for (int i = 0; i < 4; ++i)
            history.redo();
        // The comparison is by pointer, so redo has to put back the same objects and not make new
        // ones. Iterators taken before the undo therefore still name the right elements.
        EXPECT_EQ((std::vector<PropertySource*>{middle.getPropertySource(), second.getPropertySource()}), walk(list));
        EXPECT_EQ(before + 4, g_alive); // two in the list, the removed first in its command, the stranger
    }
    // The block has ended, so the list, the history with its commands and the stranger are gone,
    // and no entry may be left.
    EXPECT_EQ(before, g_alive);
}

TEST(PropertyContainerTypes, ANotifierOtherThanTheListsOwnIsRefreshedWithCodeOne)
{
    CommandHistory history;
    PairList owner;
    Listener view;
    BaseEventDispatcher notifier;
    notifier.addBaseListener(&view);
    const PropertyIterator list = PairsType::iterate(owner.pairs);
    const PropertyIterator added = list.addElement(&notifier, PropertyIterator(), nullptr, nullptr);
    list.removeElement(&notifier, added, nullptr);
    history.undo();
    // One code each for the add, the remove and the undo: stepping through the history refreshes
    // the notifier just as the first run does.
    EXPECT_EQ((std::vector<int>{1, 1, 1}), view.codes);
    EXPECT_TRUE(owner.log.empty()); // no owner was given
    // The undo brought the removed element back.
    EXPECT_EQ(1u, owner.pairs.size());
}

TEST(PropertyContainerTypes, SetAddsFreeNamesRenamesAndRemovesThroughUndoableCommands)
{
    const int before = g_alive;
    {
        XMLSchema schema;
        // The definition's name is the base for new names: its trailing digit gives way to a
        // two-digit number, so Link7 yields Link01 and Link02. Without a definition the class name
        // is used, as in LinkEntry01.
        schema.loadFromString(schemaText("<xs:element name=\"Link7\"/>"));
        MetaXMLElement* definition = &schema.getElementDefinition("Link7");

        CommandHistory history;
        UndoableLinks links;
        const PropertyIterator set = LinksType::iterate(links);
        BaseEventDispatcher* notifier = &links.getDispatcher();
        EXPECT_TRUE(set.isSequence());
        EXPECT_TRUE(set.isSet());

        const PropertyIterator a = set.addElement(notifier, PropertyIterator(), definition, nullptr);
        const PropertyIterator b = set.addElement(notifier, a, definition, nullptr);
        const PropertyIterator c = set.addElement(notifier, PropertyIterator(), nullptr, nullptr);
        EXPECT_EQ("Link01", a.getPropertySource()->getName());
        EXPECT_EQ((Names{"Link01", "Link02", "LinkEntry01"}), linkNames(set));
        EXPECT_FALSE(set.isNameFree("Link01"));
        EXPECT_TRUE(set.isNameFree("Link03"));

        // The walk follows the names in sorted order, so renaming Link01 to Zed moves the element
        // from the front to the back.
        set.renameElement(notifier, a, "Zed");
        EXPECT_EQ((Names{"Link02", "LinkEntry01", "Zed"}), linkNames(set));
        // Taken names and the element's own name change nothing.
        set.renameElement(notifier, b, "Zed");
        set.renameElement(notifier, b, "Link02");
        EXPECT_EQ((Names{"Link02", "LinkEntry01", "Zed"}), linkNames(set));

        // A freed name is given again.
        set.removeElement(notifier, b, nullptr);
        const PropertyIterator d = set.addElement(notifier, PropertyIterator(), definition, nullptr);
        // Link01 became free through the rename and Link02 through the removal; the lower number
        // is taken.
        EXPECT_EQ("Link01", d.getPropertySource()->getName());
        // Six commands. The two renames that changed nothing are absent, which keeps the history
        // in step with the table of states below.
        EXPECT_EQ((Names{"Add LinkEntry[Link01]", "Add LinkEntry[Link02]", "Add LinkEntry[LinkEntry01]",
                         "Rename Link01 To Zed", "Remove LinkEntry[Link02]", "Add LinkEntry[Link01]"}),
                  history.getUndoDescriptions());

        // Entry i holds the names after i commands, from the empty set at 0 to the final set at 6.
        // Undoing from state i must give entry i - 1, and redoing must give the entries again in
        // order.
        const std::vector<Names> states{{},
                                        {"Link01"},
                                        {"Link01", "Link02"},
                                        {"Link01", "Link02", "LinkEntry01"},
                                        {"Link02", "LinkEntry01", "Zed"},
                                        {"LinkEntry01", "Zed"},
                                        {"Link01", "LinkEntry01", "Zed"}};
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            history.undo();
            EXPECT_EQ(states[i - 1], linkNames(set)) << i - 1;
        }
        for (std::size_t i = 1; i < states.size(); ++i) {
            history.redo();
            EXPECT_EQ(states[i], linkNames(set)) << i;
        }
        // After every step was undone and redone, the set holds the very object first added under
        // this name, so iterators to it stay usable.
        EXPECT_EQ(c.getPropertySource(), links.find("LinkEntry01"));
        EXPECT_EQ(before + 4, g_alive); // three in the set, the removed Link02 in its command
    }
    // Leaving the block destroys the set and the history, and with them the entries each one held.
    EXPECT_EQ(before, g_alive);
}
