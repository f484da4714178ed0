/*
 * Exercises the graph settings and their entries: defaults, range checks, colours, undoable list
 * edits, the property tree and XML. Each test works on the fixture's fresh settings, or on a new
 * object per table row, so no test depends on another. Two helpers carry settings to and from XML
 * text, and two reduce the entry list to plain vectors, so that one comparison checks count, order
 * and content. Where edits are undoable, a CommandHistory runs the commands and also keeps removed
 * entries alive, which is why entry pointers can be compared across undo and redo.
 */
#include "runtime/GraphEngineData.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/properties/ChangePropertyCommand.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/StandardTypes.h"
#include "runtime/tests/GraphTestSupport.h"

#include "base/core/xml/InvalidXMLException.h"
#include "tests/support/ThrownMessage.h"
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using QXData::GraphEngineData;
using QXData::GraphEntryData;

namespace {

// Expected colours are taken from the settings' own table, so the tests fix which table position
// an entry gets and not the colour values.
constexpr auto& kColors = GraphEngineData::kColorTable;
// Put in front of the expected texts, because render's output is compared whole, from the first
// byte.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// GoogleTest builds a new fixture object for each test, so every test starts from default
// settings.
class GraphEngineDataTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture object of the suite is built.
    static void SetUpTestSuite() { graphtest::registerOnce(); }

    // The settings written under a "Scene" element, as a whole document.
    static std::string render(const GraphEngineData& settings)
    {
        AdvXMLParser::Document document("Scene");
        // saveToXML fills an element it is handed, so the child is created here under the name
        // that load looks for.
        settings.saveToXML(document.getRootElement().addElement(GraphEngineData::kElementName));
        std::string text;
        // The formatter writes into text, which therefore has to be declared before it. Tabs as
        // indentation are part of what the byte-exact comparisons expect.
        XMLFormatter formatter(text, "\t", XMLFormatter::VERBATIM);
        document.write(formatter);
        return text;
    }

    // Reads the "GraphView" child of the text's root (the null element when
    // there is none).
    static void load(GraphEngineData& settings, const std::string& text)
    {
        // The document owns the elements passed on below, so it is held until loading is done.
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
        settings.loadFromXML(document->getRootElement().getElement(GraphEngineData::kElementName));
    }

    // Gives the texts in list order, with an empty string for an entry that has no expression.
    static std::vector<std::string> expressions(const GraphEngineData& settings)
    {
        std::vector<std::string> texts;
        for (const auto& entry : settings.getEntries())
            texts.push_back(entry->getExpression());
        return texts;
    }

    // Gives the colours in list order, for comparison with positions in kColors.
    static std::vector<int> entryColors(const GraphEngineData& settings)
    {
        std::vector<int> list;
        for (const auto& entry : settings.getEntries())
            list.push_back(entry->getColor());
        return list;
    }

    GraphEngineData settings;
};

// Many later cases rely on these values: an edit that is dropped shows as x still 0 to 100 and y
// still 0 to 1.
TEST_F(GraphEngineDataTest, DefaultsShowZeroToHundredByZeroToOneWithNoEntries)
{
    EXPECT_EQ(settings.getXMin(), 0.0f);
    EXPECT_EQ(settings.getXMax(), 100.0f);
    EXPECT_EQ(settings.getYMin(), 0.0f);
    EXPECT_EQ(settings.getYMax(), 1.0f);
    EXPECT_EQ(settings.getMaxAutoWidth(), 100.0f);
    EXPECT_EQ(settings.getMinNumTimeSteps(), 1000);
    EXPECT_TRUE(settings.attachToFrameBuffer());
    EXPECT_TRUE(settings.updateSynchronously());
    EXPECT_EQ(settings.getEntryCount(), 0u);
}

TEST_F(GraphEngineDataTest, RangeSettersKeepBothRangesNonEmpty)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*edit)(GraphEngineData&);
        // All four bounds are listed for each case, so an edit that disturbs the other axis fails
        // too.
        float xMin, xMax, yMin, yMax;
    };
    // A NaN compares false with every number, so it can never satisfy a minimum-below-maximum
    // check.
    const Case cases[] = {
        {"xMin equal to xMax is dropped", [](GraphEngineData& s) { s.setXMin(100.0f); }, 0, 100, 0, 1},
        {"xMin below xMax is taken", [](GraphEngineData& s) { s.setXMin(99.5f); }, 99.5f, 100, 0, 1},
        {"xMax below xMin is dropped", [](GraphEngineData& s) { s.setXMax(-1.0f); }, 0, 100, 0, 1},
        {"yMax is taken", [](GraphEngineData& s) { s.setYMax(7.0f); }, 0, 100, 0, 7},
        {"yMin above yMax is dropped", [](GraphEngineData& s) { s.setYMin(2.0f); }, 0, 100, 0, 1},
        {"an empty y range drops the x bounds too",
         [](GraphEngineData& s) { s.setRanges(5.0f, 50.0f, 3.0f, 3.0f); }, 0, 100, 0, 1},
        {"a NaN is dropped", [](GraphEngineData& s) { s.setYMax(std::numeric_limits<float>::quiet_NaN()); }, 0, 100, 0, 1},
        {"a whole range is taken", [](GraphEngineData& s) { s.setRanges(-2.0f, 2.0f, -1.0f, 4.0f); }, -2, 2, -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per row keeps an accepted edit from becoming the starting point of the next
        // case.
        GraphEngineData fresh;
        c.edit(fresh);
        EXPECT_EQ(fresh.getXMin(), c.xMin);
        EXPECT_EQ(fresh.getXMax(), c.xMax);
        EXPECT_EQ(fresh.getYMin(), c.yMin);
        EXPECT_EQ(fresh.getYMax(), c.yMax);
    }
}

// The comparison is exact and respects case: the second "BestFitness" adds nothing, but
// "bestFitness" counts as another expression.
TEST_F(GraphEngineDataTest, AddingTheSameExpressionTwiceKeepsOneEntry)
{
    settings.addEntry("BestFitness");
    settings.addEntry("BestFitness");
    settings.addEntry("bestFitness");
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"BestFitness", "bestFitness"}));
}

// Setting an expression also classifies it. Constant arithmetic needs no outside name and counts
// as a function of x; a text with a name such as "BestFitness" does not. The attachment flag is
// set to the opposite of the result.
TEST_F(GraphEngineDataTest, OnlyExpressionsOfTheGraphEnginesOwnNamesAreFunctionsOfX)
{
    struct Case {
        const char* text;
        bool functionOfX;
    };
    const Case cases[] = {{"2.5", true}, {"3 * 4 + 1", true}, {"BestFitness", false}, {"a.v + 1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A lone entry shows what its own setter decides, without addEntry putting the settings'
        // flag over it.
        GraphEntryData entry;
        entry.setExpression(c.text);
        EXPECT_EQ(entry.getExpression(), c.text);
        EXPECT_EQ(entry.isFunctionOfX(), c.functionOfX);
        EXPECT_EQ(entry.isAttachedToFrameBuffer(), !c.functionOfX);
    }
}

// An entry takes the attachment flag that the settings have at the moment it is added. Changing
// the settings afterwards does not rewrite the flag of entries already listed.
TEST_F(GraphEngineDataTest, AddedEntriesBelongToTheSettingsKindOfRun)
{
    settings.addEntry("2.5");
    settings.setAttachToFrameBuffer(false);
    settings.addEntry("BestFitness");
    ASSERT_EQ(settings.getEntryCount(), 2u);
    // addEntry overrides what the test compile set.
    EXPECT_TRUE(settings.getEntries().at(0)->isFunctionOfX());
    // As a function of x this entry would have been left unattached by its setter; it is attached
    // because the settings were when it was added.
    EXPECT_TRUE(settings.getEntries().at(0)->isAttachedToFrameBuffer());
    EXPECT_FALSE(settings.getEntries().at(1)->isAttachedToFrameBuffer());
}

// Setting the kind of run activates the entries whose own flag matches it and deactivates the
// others.
TEST_F(GraphEngineDataTest, SwitchingTheKindOfRunActivatesExactlyItsEntries)
{
    settings.addEntry("attached");
    settings.setAttachToFrameBuffer(false);
    settings.addEntry("detached");
    // The list is not changed again in this test, so both pointers hold to its end.
    GraphEntryData* attached = settings.getEntries().at(0);
    GraphEntryData* detached = settings.getEntries().at(1);
    // Puts the entry into a state that does not fit a detached run, for the next call to correct.
    attached->activate(true);
    // The value is already false here: the call still has to go through the entries and not return
    // early as unchanged.
    settings.setAttachToFrameBuffer(false);
    EXPECT_FALSE(attached->isActive());
    EXPECT_TRUE(detached->isActive());
    settings.setAttachToFrameBuffer(true);
    EXPECT_TRUE(attached->isActive());
    EXPECT_FALSE(detached->isActive());
    EXPECT_TRUE(settings.attachToFrameBuffer());
}

// An entry gets the table colour at the position given by the number of entries, unless that
// colour is in use; then the first unused one is taken.
TEST_F(GraphEngineDataTest, ColoursFollowTheTableAndReuseTheFirstFreeOneAfterARemoval)
{
    // Being a local, the history and the removed entry it holds are destroyed before the fixture's
    // settings.
    CommandHistory history;
    for (const char* text : {"one", "two", "three"})
        settings.addEntry(text);
    EXPECT_EQ(entryColors(settings), (std::vector<int>{kColors[0], kColors[1], kColors[2]}));

    // Submitting runs the command at once, so "one" leaves the list and gives up kColors[0].
    history.submit(settings.createRemoveEntryCommand(settings.getEntries().at(0)));
    settings.addEntry("four");
    // table[2] is taken by "three": the first free colour is table[0].
    EXPECT_EQ(entryColors(settings), (std::vector<int>{kColors[1], kColors[2], kColors[0]}));
}

// With all twelve table colours in use none is free. The thirteenth entry, at index 12, wraps
// round to kColors[0], so a colour repeats and the addition still succeeds.
TEST_F(GraphEngineDataTest, AllTwelveColoursUsedKeepsTheCandidate)
{
    for (int i = 0; i < 13; ++i)
        settings.addEntry("e" + std::to_string(i));
    const std::vector<int> list = entryColors(settings);
    // Stops the test here on a wrong size, because the checks below index up to list[12].
    ASSERT_EQ(list.size(), 13u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(list[i], kColors[i]);
    EXPECT_EQ(list[12], kColors[0]);
}

// Undo and redo move the same entry objects in and out of the list and do not make copies, which
// the pointer comparisons check.
TEST_F(GraphEngineDataTest, AddingAndRemovingEntriesIsUndoneAndRedone)
{
    CommandHistory history;
    settings.addEntry("one");
    settings.addEntry("two");
    // Kept for two uses: as the position to insert after, and to recognise the object when an undo
    // brings it back.
    GraphEntryData* first = settings.getEntries().at(0);

    // The command puts a default entry directly after the given one, so the new entry lands at
    // index 1 and "two" moves to index 2.
    history.submit(settings.createAddEntryCommand(first));
    ASSERT_EQ(settings.getEntryCount(), 3u);
    GraphEntryData* added = settings.getEntries().at(1);
    EXPECT_EQ(added->getExpression(), "");
    // Two entries hold kColors[0] and kColors[1], so the third gets the next one, although it
    // stands in the middle of the list.
    EXPECT_EQ(added->getColor(), kColors[2]);
    EXPECT_EQ(history.getUndoDescriptions().back(), "Add GraphEntryData");

    // The list is now the added entry and "two"; the command keeps "one" so that it can be put
    // back.
    history.submit(settings.createRemoveEntryCommand(first));
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"", "two"}));
    EXPECT_EQ(history.getUndoDescriptions().back(), "Remove GraphEntryData");

    history.undo();
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"one", "", "two"}));
    // The entry returns to its old position as the same object.
    EXPECT_EQ(settings.getEntries().at(0), first);
    history.undo();
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"one", "two"}));
    history.redo();
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"one", "", "two"}));
    // Redoing the addition brings back the object made the first time, so pointers to it stay good
    // across undo and redo.
    EXPECT_EQ(settings.getEntries().at(1), added);
    history.redo();
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"", "two"}));
    // Clearing the history deletes the removed entry with its command.
    history.clear();
    // The two listed entries are untouched by the clearing. The pointer first must not be used
    // from here on.
    EXPECT_EQ(settings.getEntryCount(), 2u);
}

// setPropertyValue tells by its result whether the identifier belongs to a property, and it goes
// through the same setters as direct calls.
TEST_F(GraphEngineDataTest, TheThreePropertiesAreReadAndWrittenByIdentifier)
{
    GraphEntryData entry;
    ExprParser::ValuePtr text;
    text.setString("2 * 3");
    ExprParser::ValuePtr color;
    color.setInt(0x123456);
    ExprParser::ValuePtr active;
    active.setBool(false);
    EXPECT_TRUE(entry.setPropertyValue(GraphEntryData::kExpressionPropertyId, text));
    EXPECT_TRUE(entry.setPropertyValue(GraphEntryData::kColorPropertyId, color));
    EXPECT_TRUE(entry.setPropertyValue(GraphEntryData::kActivePropertyId, active));
    // One past the active identifier belongs to no property, so the write is refused and the flag
    // set just before stays false.
    EXPECT_FALSE(entry.setPropertyValue(GraphEntryData::kActivePropertyId + 1, active));
    EXPECT_EQ(entry.getExpression(), "2 * 3");
    // Writing the text by identifier classifies it too: "2 * 3" uses no names, so it is a function
    // of x.
    EXPECT_TRUE(entry.isFunctionOfX());
    EXPECT_EQ(entry.getColor(), 0x123456);
    EXPECT_FALSE(entry.isActive());

    std::string read;
    ExprParser::ValuePtr value = GraphEntryData::getPropertyValue(entry, GraphEntryData::kExpressionPropertyId);
    EXPECT_EQ(value.getString(read), "2 * 3");
    // Any other identifier has no property: the null value.
    EXPECT_EQ(GraphEntryData::getPropertyValue(entry, GraphEntryData::kExpressionPropertyId - 1).getType(),
              ExprParser::ValuePtr().getType());
}

// Walks a property tree's list, noting each element's iterator.
class Collect : public PropertyIterator::CallBack {
public:
    // Returning true asks for the next element; false would end the walk early.
    bool operator()(const PropertyIterator& element) override
    {
        elements.push_back(element);
        return true;
    }
    std::vector<PropertyIterator> elements;
};

// The result is a snapshot in list order. It does not follow later edits, so an iterator in it can
// refer to an entry that has since left the list.
std::vector<PropertyIterator> walk(const PropertyIterator& list)
{
    Collect collect;
    list.forEach(collect);
    return collect.elements;
}

// getString needs a buffer from its caller. Returning by value keeps the result independent of the
// local one.
std::string textOf(const ExprParser::ValuePtr& value)
{
    std::string text;
    return value.getString(text);
}

// Follows one property list through reading, adding, changing, removing and undoing. The list
// handle is taken once and must keep showing the current entries after each edit.
TEST_F(GraphEngineDataTest, ThePropertyTreeListsTheEntriesWithTheirPropertiesAndEditsThemUndoably)
{
    // This history is never passed to the list, yet the commands of addElement and removeElement
    // arrive in it, so it has to exist before the first edit.
    CommandHistory history;
    settings.addEntry("one");
    settings.addEntry("two");
    const PropertyIterator list = settings.getPropertyIterator();
    ASSERT_TRUE(list.isSequence());
    // The editor finds it as the settings' child list.
    EXPECT_EQ(PropertyIterator(&settings).getChildByName(GraphEngineData::kEntriesElementName), list);
    std::vector<PropertyIterator> entries = walk(list);
    // The lines below index both iterators, so a wrong count ends the test here.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(textOf(entries[0].getValue(GraphEntryData::kExpressionPropertyId)), "one");
    // The value's type does the conversion and needs the value itself as its argument, so the
    // property is fetched twice.
    EXPECT_EQ(entries[1].getValue(GraphEntryData::kColorPropertyId).getType()->getInt(
                  entries[1].getValue(GraphEntryData::kColorPropertyId)),
              kColors[1]);
    EXPECT_TRUE(ExprParser::isNullValue(entries[0].getValue(GraphEntryData::kActivePropertyId + 1)));

    // A new default entry after the first one, with the next colour.
    const PropertyIterator added = list.addElement(nullptr, entries[0], nullptr, &settings);
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"one", "", "two"}));
    // A null result would mean that nothing was added, and the handle is used for the edits below.
    ASSERT_FALSE(added.isNull());
    EXPECT_EQ(added, walk(list)[1]);
    EXPECT_EQ(settings.getEntries().at(1)->getColor(), kColors[2]);
    EXPECT_EQ(history.getUndoDescriptions().back(), "Add GraphEntryData");

    // The editor writes through the handle, with undo.
    ExprParser::ValuePtr property = added.getValue(GraphEntryData::kExpressionPropertyId);
    ExprParser::ValuePtr before;
    // Copies the current content out of the property. The command needs both the old and the new
    // value, the old one for its undo.
    property.getValue(before);
    ExprParser::ValuePtr after;
    after.setString("3 * 4");
    history.submit(std::make_unique<Commands::ChangePropertyCommand>(property, nullptr, 0, before, after));
    EXPECT_EQ(settings.getEntries().at(1)->getExpression(), "3 * 4");
    EXPECT_TRUE(settings.getEntries().at(1)->isFunctionOfX()) << "set through the entry's own setter";
    history.undo();
    EXPECT_EQ(settings.getEntries().at(1)->getExpression(), "");

    // entries[0] was taken before the addition and still refers to "one".
    list.removeElement(nullptr, entries[0], &settings);
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"", "two"}));
    EXPECT_EQ(history.getUndoDescriptions().back(), "Remove GraphEntryData");
    // Neither the null iterator nor one of an entry no longer listed
    // removes anything.
    list.removeElement(nullptr, PropertyIterator(), &settings);
    list.removeElement(nullptr, entries[0], &settings);
    EXPECT_EQ(settings.getEntryCount(), 2u);

    // One undo is enough to bring "one" back, which shows that the two removals without effect
    // left no command in the history.
    history.undo();
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"one", "", "two"}));
    // This undo takes the added entry out again. The text change in between was already undone
    // above, so it is not in the way.
    history.undo();
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"one", "two"}));
    // With no position the new entry goes to the end.
    list.addElement(nullptr, PropertyIterator(), nullptr, &settings);
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"one", "two", ""}));
}

// Every row writes a value that differs from the default, so a write that gets lost is noticed.
// The bounds are chosen to pass the range check on their own, such as xMin -5 below 100.
TEST_F(GraphEngineDataTest, TheEightNamesReadAndWriteTheSettingsForScriptsAndTheEditor)
{
    struct Case {
        const char* name;
        ExprParser::ValuePtr written;
        // The default expected before the write, as a number; a flag that is on reads as 1.
        float read;
        // Reads the setting through its ordinary getter, so the write is checked without going
        // through the property again.
        std::function<float(const GraphEngineData&)> stored;
    };
    // Whole numbers and flags get their type from setInt and setBool; the float rows use the
    // constructor.
    auto integer = [](int v) {
        ExprParser::ValuePtr value;
        value.setInt(v);
        return value;
    };
    auto boolean = [](bool v) {
        ExprParser::ValuePtr value;
        value.setBool(v);
        return value;
    };
    const Case cases[] = {
        {"xMin", ExprParser::ValuePtr(-5.0f), 0.0f, [](const GraphEngineData& s) { return s.getXMin(); }},
        {"xMax", ExprParser::ValuePtr(50.0f), 100.0f, [](const GraphEngineData& s) { return s.getXMax(); }},
        {"yMin", ExprParser::ValuePtr(-1.0f), 0.0f, [](const GraphEngineData& s) { return s.getYMin(); }},
        {"yMax", ExprParser::ValuePtr(3.0f), 1.0f, [](const GraphEngineData& s) { return s.getYMax(); }},
        {"maxAutoWidth", ExprParser::ValuePtr(0.0f), 100.0f,
         [](const GraphEngineData& s) { return s.getMaxAutoWidth(); }},
        {"minNumTimeSteps", integer(20), 1000.0f,
         [](const GraphEngineData& s) { return static_cast<float>(s.getMinNumTimeSteps()); }},
        {"attachToFrameBuffer", boolean(false), 1.0f,
         [](const GraphEngineData& s) { return s.attachToFrameBuffer() ? 1.0f : 0.0f; }},
        {"updateSynchronously", boolean(false), 1.0f,
         [](const GraphEngineData& s) { return s.updateSynchronously() ? 1.0f : 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphEngineData fresh;
        // The property is looked up by token and name, and it refers to the settings object:
        // assigning to it below changes fresh.
        ExprParser::ValuePtr property = Properties::getPropertyValue(
            PropertyIterator(&fresh), XMLNames::getToken(c.name), c.name);
        // The null value must not reach the type calls that follow.
        ASSERT_FALSE(ExprParser::isNullValue(property));
        EXPECT_EQ(property.getType()->getReal(property), c.read);
        property.getType()->assign(property, c.written);
        // Both sides are compared as numbers, so a single check serves floats, whole numbers and
        // flags.
        EXPECT_EQ(c.stored(fresh), c.written.getType()->getReal(c.written));
    }
    // Writes go through the range checks.
    ExprParser::ValuePtr xMin =
        Properties::getPropertyValue(PropertyIterator(&settings), XMLNames::getToken("xMin"), "xMin");
    // 100 equals the default xMax, so the range would be empty and the write is dropped without an
    // error.
    xMin.getType()->assign(xMin, ExprParser::ValuePtr(100.0f));
    EXPECT_EQ(settings.getXMin(), 0.0f);
}

// Loading and saving must give back the same bytes: attribute order, indentation and escaping. The
// "<" in the first expression is read from its escaped form and has to be escaped again.
TEST_F(GraphEngineDataTest, GraphViewRoundTripsByteExact)
{
    // The second text has no entries, so it has no GraphEntries element either, and its flag
    // differs from the default of true.
    const std::string texts[] = {
        std::string(kDeclaration) +
            "<Scene>\n\t<GraphView updateSynchronously=\"true\">\n\t\t<GraphEntries>\n"
            "\t\t\t<GraphEntryData expression=\"a.v &lt; 2\" color=\"255\" isActive=\"true\" "
            "attachedToFrameBuffer=\"true\"/>\n"
            "\t\t\t<GraphEntryData expression=\"BestFitness\" color=\"16711680\" isActive=\"false\" "
            "attachedToFrameBuffer=\"false\"/>\n"
            "\t\t</GraphEntries>\n\t</GraphView>\n</Scene>",
        std::string(kDeclaration) + "<Scene>\n\t<GraphView updateSynchronously=\"false\"/>\n</Scene>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        GraphEngineData read;
        load(read, text);
        EXPECT_EQ(render(read), text);
    }
}

// Ranges are not part of the saved form. They are set to unusual values here so that they would
// show in the text if they were written.
TEST_F(GraphEngineDataTest, SettingsWithoutEntriesWriteOnlyTheFlag)
{
    settings.setUpdateSynchronously(false);
    settings.setRanges(1, 2, 3, 4);
    EXPECT_EQ(render(settings),
              std::string(kDeclaration) + "<Scene>\n\t<GraphView updateSynchronously=\"false\"/>\n</Scene>");
}

// The XML holds only the flag and the entries, so the ranges and the step count set beforehand
// survive a load.
TEST_F(GraphEngineDataTest, LoadingReplacesTheEntriesAndKeepsRangesAndSkipsOtherChildren)
{
    settings.addEntry("old");
    settings.setRanges(1, 2, 3, 4);
    settings.setMinNumTimeSteps(7);
    // "yes" is not read as true. An element with another name is passed over, while an entry
    // without an expression is kept with an empty text.
    load(settings, "<Scene><GraphView updateSynchronously=\"yes\"><GraphEntries>"
                   "<Other expression=\"skipped\"/><GraphEntryData expression=\"1\"/>"
                   "<GraphEntryData isActive=\"true\"/></GraphEntries></GraphView></Scene>");
    EXPECT_FALSE(settings.updateSynchronously());
    EXPECT_EQ(expressions(settings), (std::vector<std::string>{"1", ""}));
    // Fetched after the load, since loading replaces the entry objects.
    const GraphEntryData* loaded = settings.getEntries().at(0);
    // Loaded entries are not test-compiled; absent flags read false.
    EXPECT_FALSE(loaded->isFunctionOfX());
    EXPECT_FALSE(loaded->isActive());
    EXPECT_FALSE(loaded->isAttachedToFrameBuffer());
    // A missing colour reads as 0; loading does not hand out a free table colour as addEntry does.
    EXPECT_EQ(loaded->getColor(), 0);
    EXPECT_EQ(settings.getEntries().at(1)->getColor(), 0);
    EXPECT_TRUE(settings.getEntries().at(1)->isActive());
    EXPECT_EQ(settings.getXMin(), 1.0f);
    EXPECT_EQ(settings.getYMax(), 4.0f);
    EXPECT_EQ(settings.getMinNumTimeSteps(), 7);
}

// A colour that is not one whole number is refused naming its text, where
// it read as black.
TEST_F(GraphEngineDataTest, AColourThatIsNoWholeNumberIsRefused)
{
    // The three texts fail in different ways: no digits at all, a number followed by letters, and
    // a number in exponent form.
    for (const char* colour : {"bad", "255abc", "1e3"}) {
        EXPECT_EQ("The attribute color of <GraphEntryData> is " + std::string(colour) + ", not a whole number",
                  testsupport::messageOf<InvalidXMLException>([&] {
                      // The load has to throw InvalidXMLException; its message is what is
                      // compared, word for word.
                      load(settings, "<Scene><GraphView><GraphEntries><GraphEntryData color=\"" +
                                         std::string(colour) + "\"/></GraphEntries></GraphView></Scene>");
                  }));
    }
}

// The missing child reaches loadFromXML as the null element and is read like an empty one: no
// entries, and a flag that is false although its default is true.
TEST_F(GraphEngineDataTest, ASceneWithoutGraphViewEmptiesTheListAndClearsTheFlag)
{
    settings.addEntry("old");
    load(settings, "<Scene/>");
    EXPECT_EQ(settings.getEntryCount(), 0u);
    EXPECT_FALSE(settings.updateSynchronously());
}

} // namespace
