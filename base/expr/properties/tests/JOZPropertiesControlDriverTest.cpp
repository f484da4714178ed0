/*
 * Checks how the driver turns property rows into grid items, using a grid that records the calls
 * it gets. One fixture hands single rows straight to addProperty, to test the choice of item,
 * editor and options. The other lets a PropertyManager build the rows of a Probe and sends events
 * through a notifier, to test rebuilding, refreshing, expansion, focus and expressions. Items live
 * in the recording grid until deleteAllItems, so a test must look them up again after a rebuild.
 * The last tests work on a driver that starts without a grid.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/commands/CommandHistory.h"
#include "base/expr/bindings/DynamicEnumType.h"
#include "base/expr/properties/DynamicNameSource.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/properties/StateNameSource.h"
#include "base/expr/properties/ExpressionTargets.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "base/expr/bindings/PrimitiveProxyType.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/properties/tests/PropertyTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using ExprParser::ValuePtr;
using Properties::JOZPropertiesControlDriver;
using Properties::PropertyGrid;
using Properties::PropertyManager;
using Properties::PropertyRow;
using namespace propertytest;
using namespace valuetest;
using ::testing::ElementsAre;

namespace {

const std::string kKindsFile = std::string(KESTROVA_TEST_DATA_DIR) + "/schema/kinds.xsd";

// A value whose type names its choices.
class ChoiceDial : public SymbolSource {
public:
    // The choice is fixed at 1 and the setter ignores its argument, so a test can expect entry 1
    // of "c0", "c1" and "c2" to be the one shown.
    int getChoice() const { return 1; }
    void setChoice(int) {}
    int getChoiceCount() const { return 3; }
    std::string getChoiceName(int index) const { return "c" + std::to_string(index); }
};
using ChoiceEnum = ExprParser::DynamicEnumType<ChoiceDial, &ChoiceDial::getChoice, &ChoiceDial::setChoice,
                                               &ChoiceDial::getChoiceCount, &ChoiceDial::getChoiceName>;

// A selected object that names what it holds at run time.
class Rig : public PropertySource, public Properties::DynamicNameSource {
public:
    void getDynamicNames(std::vector<std::string>& names) override { names = {"hip", "knee"}; }
};

// A selected transition of a state machine, naming the states it may lead
// to.
class Edge : public PropertySource, public Properties::StateNameSource {
public:
    void getStateNames(std::vector<std::string>& names) override { names = {"Idle", "Walk"}; }
};

// Something scripts can create by name.
class Gizmo : public SymbolSource {};

// Records what the driver makes of each row instead of showing it.
class RecordingGrid : public PropertyGrid {
public:
    // The defaults double as "the driver did not set this": a colour of -1, an empty feel or a
    // null check box means that the matching call was not made. Tests rely on this to prove that
    // something was left alone.
    struct Item {
        std::string how;
        int id = -1;
        std::string label;
        Item* parent = nullptr;
        std::string feel;
        std::string valueText;
        // Tells an empty text that was set from no text set at all; valueText is "" in both cases.
        bool hasValueText = false;
        std::vector<std::pair<std::string, int>> options;
        std::string look;
        std::string description;
        PropertyRow* row = nullptr;
        int colour = -1;
        bool* checkBox = nullptr;
        bool mixed = false;
        bool expanded = false;
        DataKind dataKind = TextData;
        void* buffer = nullptr;
        bool dynamicChildren = false;
        std::vector<std::string> buttons;
        bool completes = false;
    };

    // A feel is handed out as the address of a string in m_feels, which stays put because map
    // entries do not move. An unknown keyword gives null. "spin" is not in the map: the driver
    // gets that feel through its constructor or setGrid.
    Feel findFeel(const std::string& keyword) override
    {
        auto found = m_feels.find(keyword);
        return found == m_feels.end() ? nullptr : &found->second;
    }
    // Turns the opaque feel back into its keyword. Null gives "none", which differs from the empty
    // text of an item whose feel was not set.
    static std::string feelName(Feel feel) { return feel ? *static_cast<std::string*>(feel) : "none"; }

    PropertyGrid::Item addCategory(int id, const std::string& label) override
    {
        return make("category", id, label, nullptr);
    }
    // Covers the four ways a category can be made here, the ones with extra children or buttons
    // included.
    bool isCategory(PropertyGrid::Item item) override
    {
        const std::string& how = static_cast<Item*>(item)->how;
        return how == "category" || how == "subcategory" || how == "dynamic" || how == "buttons";
    }
    PropertyGrid::Item addSubCategory(PropertyGrid::Item category, int id, const std::string& label) override
    {
        return make("subcategory", id, label, category);
    }
    PropertyGrid::Item addValidatingItem(PropertyGrid::Item category, int id, const std::string& label,
                                         Properties::PropertyControl::Client* client, PropertyRow* row) override
    {
        Item* item = make("validating", id, label, category);
        // The row is kept only if a client came with it, so a validating item made without one
        // shows up as having no row unless setUserData sets it later.
        item->row = client ? row : nullptr;
        return item;
    }
    PropertyGrid::Item addDataItem(PropertyGrid::Item category, int id, const std::string& label, DataKind kind,
                                   void* buffer) override
    {
        Item* item = make("data", id, label, category);
        item->dataKind = kind;
        item->buffer = buffer;
        return item;
    }
    PropertyGrid::Item addHotLinkItem(PropertyGrid::Item category, int id, const std::string& label) override
    {
        return make("hotlink", id, label, category);
    }
    PropertyGrid::Item makeDynamicCategory(int id, const std::string& label, bool dynamicChildren) override
    {
        // The item is made loose: its parent stays null until addExistingItem puts it under a
        // category. The category with buttons below is made the same way.
        Item* item = make("dynamic", id, label, nullptr);
        item->dynamicChildren = dynamicChildren;
        return item;
    }
    PropertyGrid::Item makeCategoryWithButtons(int id, const std::string& label, bool showClear,
                                               const std::string& clearText, const std::string& selectText,
                                               const std::string& clearMessage,
                                               const std::string& selectMessage) override
    {
        Item* item = make("buttons", id, label, nullptr);
        // The order matters to the tests, which compare the whole list: the clear flag, both
        // captions, then both messages.
        item->buttons = {showClear ? "show clear" : "no clear", clearText, selectText, clearMessage, selectMessage};
        return item;
    }
    void addExistingItem(PropertyGrid::Item category, PropertyGrid::Item item) override
    {
        static_cast<Item*>(item)->parent = static_cast<Item*>(category);
    }
    void setFeel(PropertyGrid::Item item, Feel feel) override { at(item).feel = feelName(feel); }
    void setValueText(PropertyGrid::Item item, const std::string& text) override
    {
        at(item).valueText = text;
        at(item).hasValueText = true;
    }
    DataKind getDataKind(PropertyGrid::Item item) override
    {
        const Item& shown = at(item);
        // Data items report the kind they were made with and validating items count as text.
        // Categories and links report NoData, which is how a reader can tell that they hold no
        // value.
        if (shown.how == "data")
            return shown.dataKind;
        return shown.how == "validating" ? TextData : NoData;
    }
    std::string getValueText(PropertyGrid::Item item) override { return at(item).valueText; }
    void attachExpressionCompletion(PropertyGrid::Item item) override { at(item).completes = true; }
    void addOption(PropertyGrid::Item item, const std::string& text, int index) override
    {
        at(item).options.emplace_back(text, index);
    }
    void setLook(PropertyGrid::Item item, Look look) override
    {
        at(item).look = look == Look::Checkbox ? "checkbox" : "single line";
    }
    void setDescription(PropertyGrid::Item item, const std::string& text) override { at(item).description = text; }
    void setUserData(PropertyGrid::Item item, PropertyRow* row) override { at(item).row = row; }
    void setColour(PropertyGrid::Item item, int colour) override { at(item).colour = colour; }
    void showEnableCheckBox(PropertyGrid::Item item, bool* enabled) override { at(item).checkBox = enabled; }
    void setMixed(PropertyGrid::Item item, bool mixed) override { at(item).mixed = mixed; }
    void expand(PropertyGrid::Item item) override { at(item).expanded = true; }
    void collapse(PropertyGrid::Item item) override { at(item).expanded = false; }
    bool isExpanded(PropertyGrid::Item item) override { return at(item).expanded; }
    void deleteAllItems() override
    {
        // The focused item goes with the others, as in the real grid.
        focus = nullptr;
        // Frees the items, so pointers taken from find or addProperty before this call must not be
        // used afterwards.
        items.clear();
        // Lets the driver notice that the grid was emptied, also when a test empties it directly.
        ++generation;
    }
    // Appended, not overwritten, so that a test can check the order and the number of the calls.
    void lockDrawing(bool locked) override { lockChanges.push_back(locked); }
    void enableValueTips(bool on) override { valueTips.push_back(on); }
    PropertyGrid::Item getFocusedItem() override { return focus; }
    void setFocusedItem(PropertyGrid::Item item) override { focus = item; }
    int getContentGeneration() override { return generation; }
    int getItemId(PropertyGrid::Item item) override { return at(item).id; }
    PropertyGrid::Item findItemById(int id) override
    {
        for (auto& item : items) {
            if (item->id == id)
                return item.get();
        }
        return nullptr;
    }
    PropertyRow* getUserData(PropertyGrid::Item item) override { return at(item).row; }
    // Keeps the last colour of a role; the repaint is counted apart in redraws, as a colour may
    // change without one.
    void setGridColour(ColourRole role, std::int32_t colour) override { colours[role] = colour; }
    void redrawNow() override { ++redraws; }

    // Finds by the label shown, which may differ from the schema name: the element "Camera" is
    // found as "Scene Camera". The first match in order of creation wins. A missing item throws,
    // so the test fails with the label instead of using a null pointer.
    Item& find(const std::string& label)
    {
        for (auto& item : items) {
            if (item->label == label)
                return *item;
        }
        throw std::runtime_error("no item " + label);
    }

    // The items are held by pointer so that their addresses survive growth of the vector; the
    // driver, the rows and the parent links refer to them by address.
    std::vector<std::unique_ptr<Item>> items;
    std::vector<bool> lockChanges;
    std::vector<bool> valueTips;
    PropertyGrid::Item focus = nullptr;
    int generation = 0;
    std::map<ColourRole, std::int32_t> colours;
    int redraws = 0;
    // Passed to the driver by address as its spin feel, in the same form as the strings in
    // m_feels, so that feelName can read it.
    std::string spin = "spin";

private:
    // The grid keeps ownership; the returned pointer is good until deleteAllItems.
    Item* make(const std::string& how, int id, const std::string& label, PropertyGrid::Item parent)
    {
        auto item = std::make_unique<Item>();
        item->how = how;
        item->id = id;
        item->label = label;
        item->parent = static_cast<Item*>(parent);
        items.push_back(std::move(item));
        return items.back().get();
    }
    // Handles are untyped, so this holds only for pointers that make returned; there is no check
    // for null.
    static Item& at(PropertyGrid::Item item) { return *static_cast<Item*>(item); }

    // Each keyword maps to itself, so the recorded feel shows which keyword the driver asked for.
    std::map<std::string, std::string> m_feels{{"list", "list"},         {"edit", "edit"},
                                               {"editmultiline", "editmultiline"},
                                               {"checkbox", "checkbox"}, {"button", "button"},
                                               {"readonlystring", "readonlystring"}};
};

// Rows of the "Kinds" fixture element, one per value kind, shown one by one.
class DriverKindsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerBindings();
        schema.load(kKindsFile);
        manager.setControl(&driver);
        manager.setSelectionQuietly(UnsortedSet<PropertySource*>{&probe});
        kinds = &schema.getElementDefinition("Kinds");
        // One parent row and its category are made by hand. The category takes item number 0, so
        // the first row added by show gets number 1.
        top.definition = kinds;
        top.valueHandle = ValuePtr("");
        topItem = driver.addProperty(top, nullptr, false);
    }

    // Adds one row as a manager would and returns its item. The row stays available as rows.back()
    // until the next call. The attribute must exist in the "Kinds" element, since its definition
    // drives what the driver makes.
    RecordingGrid::Item& show(const std::string& attribute, const ValuePtr& value, bool mixed = false)
    {
        rows.emplace_back();
        PropertyRow& row = rows.back();
        row.definition = kinds->findAttributeDefinition(attribute);
        row.parent = &top;
        row.valueHandle = value;
        row.mixed = mixed;
        return *static_cast<RecordingGrid::Item*>(driver.addProperty(row, topItem, false));
    }

    XMLSchema schema;
    CommandHistory history;
    RecordingGrid grid;
    // Declared after the grid, whose address it takes, and before the manager that is given the
    // driver in SetUp.
    JOZPropertiesControlDriver driver{&grid, &grid.spin};
    PropertyManager manager{&schema, &history};
    Probe probe;
    MetaXMLElement* kinds = nullptr;
    PropertyRow top;
    void* topItem = nullptr;
    // A list, because items keep the addresses of rows and of their edit buffers, and list nodes
    // do not move when more rows are added.
    std::list<PropertyRow> rows;
};

TEST_F(DriverKindsTest, EachKindGetsItsItemAndEditor)
{
    // An empty feel means that setFeel was not called, as for the link. A false last column means
    // that no text was set: the link shows none, and the check box and the fixed choices work on
    // the row's buffer.
    const struct {
        const char* attribute;
        const char* how;
        const char* feel;
        bool showsText;
    } cases[] = {
        {"text", "validating", "edit", true},
        {"lines", "validating", "editmultiline", true},
        {"symbol", "data", "list", true},
        {"fixedText", "data", "readonlystring", true},
        {"count", "validating", "spin", true},
        {"size", "validating", "spin", true},
        {"real", "validating", "spin", true},
        {"decimal", "validating", "spin", true},
        {"file", "data", "button", true},
        {"fixedFile", "data", "button", true},
        {"folder", "data", "button", true},
        {"import", "validating", "list", true},
        {"comboChoice", "validating", "list", true},
        {"link", "hotlink", "", false},
        {"id", "validating", "edit", true},
        {"target", "validating", "edit", true},
        {"created", "data", "list", true},
        {"simpleType", "data", "list", true},
        {"runtimeName", "data", "list", true},
        {"flag", "data", "checkbox", false},
        {"mode", "data", "list", false},
    };
    for (const auto& c : cases) {
        // The same text "7" goes to each kind, so the differences in the result come from the
        // definition alone.
        RecordingGrid::Item& item = show(c.attribute, ValuePtr("7"));
        EXPECT_EQ(c.how, item.how) << c.attribute;
        EXPECT_EQ(c.feel, item.feel) << c.attribute;
        EXPECT_EQ(c.showsText, item.hasValueText) << c.attribute;
        if (c.showsText) {
            EXPECT_EQ("7", item.valueText) << c.attribute;
        }
        // Every item sits in the parent category, carries its row and is
        // numbered in order.
        EXPECT_EQ(topItem, item.parent) << c.attribute;
        EXPECT_EQ(&rows.back(), item.row) << c.attribute;
        // The row count equals the number because the parent category took 0: the first row is
        // number 1, the second number 2.
        EXPECT_EQ(static_cast<int>(rows.size()), item.id) << c.attribute;
        EXPECT_EQ(c.attribute, item.label);
        EXPECT_EQ(-1, item.colour) << c.attribute;
        EXPECT_EQ(nullptr, item.checkBox) << c.attribute;
        // Only expression texts complete names as they are typed.
        EXPECT_EQ(std::string(c.attribute) == "lines", item.completes) << c.attribute;
    }
    // The table has 21 entries, which take the numbers 1 to 21 after the category's 0, so the next
    // free number is 22.
    EXPECT_EQ(static_cast<int>(std::size(cases)) + 1, driver.getNextItemId());
    // Hides the fixture's row of the same name for the rest of the test; this one is the item of
    // that row.
    RecordingGrid::Item& top = *static_cast<RecordingGrid::Item*>(topItem);
    EXPECT_EQ("category", top.how);
    EXPECT_TRUE(top.expanded);
    // The editor is the multi-line one, yet the row itself is drawn on a single line.
    EXPECT_EQ("single line", grid.find("lines").look);
    EXPECT_EQ(PropertyGrid::TextData, grid.find("symbol").dataKind);
    // A list of names keeps its value as text and so has no buffer, unlike "mode", whose list
    // edits an integer.
    EXPECT_EQ(nullptr, grid.find("symbol").buffer);
}

TEST_F(DriverKindsTest, BoundEditorsHoldTheValueInTheRowsBuffer)
{
    RecordingGrid::Item& flag = show("flag", boolValue(true));
    EXPECT_EQ(PropertyGrid::BooleanData, flag.dataKind);
    // The grid gets the address of the row's own buffer, so an edit in the check box lands in the
    // row without a copy. The row must therefore outlive its item.
    EXPECT_EQ(&rows.back().editBuffer.boolean, flag.buffer);
    EXPECT_TRUE(rows.back().editBuffer.boolean);
    EXPECT_EQ("checkbox", flag.look);

    RecordingGrid::Item& mode = show("mode", intValue(1));
    EXPECT_EQ(PropertyGrid::IntegerData, mode.dataKind);
    EXPECT_EQ(&rows.back().editBuffer.integer, mode.buffer);
    EXPECT_EQ(1, rows.back().editBuffer.integer);
    // The number beside an option is its place in the schema's list, and the integer buffer holds
    // that number.
    EXPECT_THAT(mode.options, ElementsAre(std::make_pair("first", 0), std::make_pair("second", 1)));

    show("real", ValuePtr(2.5f));
    // 2.5 is exact in both float and double, so the widened value can be compared without a
    // tolerance.
    EXPECT_EQ(2.5, rows.back().editBuffer.real);
}

// A choice held as the text of its entry shows that entry among the entries'
// shown names, and a choice made in the list writes the entry's stored text.
TEST_F(DriverKindsTest, AChoiceHeldAsTextShowsItsEntryAndTakesTheChosenEntrysText)
{
    // This string plays the property's storage. "FullHold" is the stored text, "Full Hold" the
    // name shown for it.
    std::string held = "FullHold";
    ValuePtr bound;
    // Type and payload are set by hand to make a handle that refers to the string, so a write
    // through it changes held.
    bound.setTypeWord(ExprParser::PrimitiveProxyType<std::string>::instance());
    bound.setPayloadPointer(&held);
    rows.emplace_back();
    PropertyRow& row = rows.back();
    row.definition = schema.getElementDefinition("Holds").findAttributeDefinition("hold");
    ASSERT_NE(nullptr, row.definition);
    row.parent = &top;
    row.valueHandle = bound;
    // No manager built this row, so its plain value is filled in here from the bound handle.
    bound.getValue(row.value);
    auto& item = *static_cast<RecordingGrid::Item*>(driver.addProperty(row, topItem, false));
    // The stored text is looked up among the entries No Hold 0, Full Hold 1 and Lock 2, which
    // gives 1.
    EXPECT_EQ(1, row.editBuffer.integer);
    EXPECT_THAT(item.options, ElementsAre(std::make_pair("No Hold", 0), std::make_pair("Full Hold", 1),
                                          std::make_pair("Lock", 2)));

    // The editor hands over the index 2, and what reaches the property is the text of that entry,
    // "Lock".
    manager.propertyChanged(row, intValue(2));
    EXPECT_EQ("Lock", held);
    driver.updateValue(&item, bound);
    // The refresh maps the stored text back to an index: "Lock" is entry 2.
    EXPECT_EQ(2, row.editBuffer.integer);
    history.undo();
    EXPECT_EQ("FullHold", held);
}

// Shows no value for a row the selected objects disagree on, as the client
// of several merged objects does.
class BlankingMixedClient : public PropertyManager {
public:
    using PropertyManager::PropertyManager;
    void formatValue(PropertyRow& row, const ValuePtr& value, std::string& out) override
    {
        if (row.mixed)
            out.clear();
        else
            PropertyManager::formatValue(row, value, out);
    }
};

// Whatever item shows it, a mixed row shows what the client makes of its
// value, when made and when refreshed; any other row its value's text.
TEST_F(DriverKindsTest, AMixedRowShowsTheClientsTextInEveryItem)
{
    BlankingMixedClient client(&schema, &history);
    // Replaces the fixture's manager as the source of shown texts for this test. The change is
    // undone at the end because this client is a local object and the driver lives on in the
    // fixture.
    driver.setClient(&client);
    const char* const attributes[] = {"text", "symbol", "fixedText", "file", "count"};
    for (const bool mixed : {false, true}) {
        for (const char* attribute : attributes) {
            RecordingGrid::Item& item = show(attribute, ValuePtr("7"), mixed);
            const std::string expected = mixed ? "" : "7";
            EXPECT_EQ(expected, item.valueText) << attribute << (mixed ? " mixed" : "");
            // A different value is used for the refresh, so that a text left over from the
            // creation of the item would be noticed.
            driver.updateValue(&item, ValuePtr("8"));
            EXPECT_EQ(mixed ? "" : "8", item.valueText) << attribute << (mixed ? " mixed" : "");
        }
    }
    driver.setClient(&manager);
}

TEST_F(DriverKindsTest, DynamicChoicesComeFromTheValueType)
{
    ChoiceDial dial;
    ValuePtr choice;
    // The handle refers to the local dial, from which the driver gets both the current choice and
    // the names.
    ChoiceEnum::instance()->bind(choice, &dial);
    RecordingGrid::Item& item = show("choice", choice);
    // The schema gives no entries here: the count of 3 and the names come from the dial through
    // the value's type.
    EXPECT_THAT(item.options, ElementsAre(std::make_pair("c0", 0), std::make_pair("c1", 1), std::make_pair("c2", 2)));
    EXPECT_EQ(1, rows.back().editBuffer.integer);
}

// A check box or list whose objects disagree is marked mixed, so that it
// shows neither the first object's state nor its choice; the mark follows
// the row at every refresh. Rows that show a text blank it instead.
TEST_F(DriverKindsTest, AMixedCheckBoxOrListShowsNoValueUntilTheObjectsAgree)
{
    ChoiceDial dial;
    ValuePtr choice;
    ChoiceEnum::instance()->bind(choice, &dial);
    // The column marks says whether the kind shows disagreement by a mark on the item. For the
    // text kinds the mark must stay off throughout.
    const struct {
        const char* attribute;
        ValuePtr value;
        bool marks;
    } cases[] = {
        {"flag", boolValue(true), true},
        {"mode", intValue(1), true},
        {"choice", choice, true},
        {"text", ValuePtr("7"), false},
        {"count", ValuePtr("7"), false},
    };
    for (const auto& c : cases) {
        for (const bool mixed : {false, true}) {
            RecordingGrid::Item& item = show(c.attribute, c.value, mixed);
            // show has just appended this row, and the reference stays good while the test changes
            // its mixed flag by hand.
            PropertyRow& row = rows.back();
            EXPECT_EQ(c.marks && mixed, item.mixed) << c.attribute << (mixed ? " mixed" : "");
            // A refresh without a change of the flag must neither lose nor add the mark.
            driver.updateValue(&item, c.value);
            EXPECT_EQ(c.marks && mixed, item.mixed) << c.attribute << (mixed ? " mixed, refreshed" : "");
            // A value set for every object ends the disagreement.
            row.mixed = false;
            driver.updateValue(&item, c.value);
            EXPECT_FALSE(item.mixed) << c.attribute;
            // Objects that come to disagree later show it at the refresh.
            row.mixed = true;
            driver.updateValue(&item, c.value);
            EXPECT_EQ(c.marks, item.mixed) << c.attribute << " mixed later";
        }
    }
}

TEST_F(DriverKindsTest, ReferencesOfferNamesThenUnresolved)
{
    // Without an active resolver there is nothing to name.
    EXPECT_THAT(show("symbol", ValuePtr("")).options, ElementsAre(std::make_pair("*unresolved*", 0)));

    // Constructing the resolver is enough to make it the active one; nothing is passed to the
    // driver. It stays in force until the end of the test.
    SymbolResolver resolver(nullptr);
    RecordingGrid::Item& symbol = show("symbol", ValuePtr(""));
    ASSERT_FALSE(symbol.options.empty());
    // The entry for no name comes last, whatever the number of names: with n names it has index n.
    EXPECT_EQ(std::make_pair(std::string("*unresolved*"), static_cast<int>(symbol.options.size()) - 1),
              symbol.options.back());
    // The members of the first selected object, sorted.
    EXPECT_EQ("Note", symbol.options[0].first);
    // Upper-case letters sort before lower-case ones, so "Note" precedes "caption".
    EXPECT_EQ("caption", symbol.options[1].first);

    // Dynamic names come from the first selected object when it has them.
    EXPECT_THAT(show("runtimeName", ValuePtr("")).options, ElementsAre(std::make_pair("*unresolved*", 0)));
    Rig rig;
    // Replaces the probe, which offers no dynamic names, by an object that does. The names keep
    // the order in which the object gives them.
    manager.setSelectionQuietly(UnsortedSet<PropertySource*>{&rig});
    EXPECT_THAT(show("runtimeName", ValuePtr("")).options,
                ElementsAre(std::make_pair("hip", 0), std::make_pair("knee", 1), std::make_pair("*unresolved*", 2)));
}

TEST_F(DriverKindsTest, ASelectedTransitionsSymbolReferenceOffersStateNames)
{
    SymbolResolver resolver(nullptr);
    // This object offers state names but is no source of dynamic names, so the two kinds of
    // reference must give different lists for the same selection.
    Edge edge;
    manager.setSelectionQuietly(UnsortedSet<PropertySource*>{&edge});
    EXPECT_THAT(show("symbol", ValuePtr("")).options,
                ElementsAre(std::make_pair("Idle", 0), std::make_pair("Walk", 1), std::make_pair("*unresolved*", 2)));
    // The names are those of state machines only, not of dynamic names.
    EXPECT_THAT(show("runtimeName", ValuePtr("")).options, ElementsAre(std::make_pair("*unresolved*", 0)));
}

TEST_F(DriverKindsTest, TypeListsComeFromTheFactoryAndTheSchema)
{
    // The factory is shared by the whole process, and this test does not take the name out again.
    // Hence the list is compared with the factory's current keys and not with a fixed set of
    // names.
    ClassFactory<SymbolSource>::getInstance().registerCreator(
        "DriverTestGizmo", [](const SymbolSource*) -> std::unique_ptr<SymbolSource> { return std::make_unique<Gizmo>(); },
        false);
    std::vector<std::string> created;
    // The loop runs over options that belong to the item in the grid, not to a temporary, so they
    // last through the loop.
    for (const auto& option : show("created", ValuePtr("")).options)
        created.push_back(option.first);
    EXPECT_EQ(ClassFactory<SymbolSource>::getInstance().getKeys(), created);
    EXPECT_THAT(created, ::testing::Contains("DriverTestGizmo"));

    // These names come from the fixture schema and are expected in alphabetical order, with no
    // entry for an unresolved name.
    EXPECT_THAT(show("simpleType", ValuePtr("")).options,
                ElementsAre(std::make_pair("Angle", 0), std::make_pair("Percent", 1), std::make_pair("Projection", 2),
                            std::make_pair("Ratio", 3)));
}

TEST_F(DriverKindsTest, StructuresBecomeCategoriesByTheirFlags)
{
    // The camera is removable and has dynamic children, the lights have
    // selection buttons; the first rule that matches wins.
    const struct {
        const char* element;
        const char* how;
        // A list of elements starts collapsed, the other kinds open.
        bool expanded;
    } cases[] = {{"Camera", "dynamic", false}, {"Lights", "buttons", true}, {"Empty", "subcategory", true}};
    // One object for each case, because the driver keeps the expanded state by object; a shared
    // one would carry the state of the first case into the next.
    Probe objects[std::size(cases)];
    Probe* object = objects;
    for (const auto& c : cases) {
        rows.emplace_back();
        PropertyRow& row = rows.back();
        row.definition = &schema.getElementDefinition(c.element);
        row.parent = &top;
        row.valueHandle = ValuePtr("shown");
        row.iterator = PropertyIterator(object++);
        auto& item = *static_cast<RecordingGrid::Item*>(driver.addProperty(row, topItem, false));
        EXPECT_EQ(c.how, item.how) << c.element;
        EXPECT_EQ(topItem, item.parent) << c.element;
        EXPECT_EQ(c.expanded, item.expanded) << c.element;
    }
    EXPECT_TRUE(grid.find("Scene Camera").dynamicChildren);
    // The item is found by the label from the schema, and the text of the row's value is shown
    // beside it.
    EXPECT_EQ("shown", grid.find("Scene Camera").valueText);
    EXPECT_EQ("A camera of the scene.", grid.find("Scene Camera").description);
    EXPECT_THAT(grid.find("Lights").buttons,
                ElementsAre("show clear", "Clear", "Select", "WM_JOZCLEARSELECTION_CLICKED",
                            "WM_JOZSETSELECTION_CLICKED"));
    // The row has the value "shown" like the others, but a category with buttons does not display
    // it.
    EXPECT_FALSE(grid.find("Lights").hasValueText);
    EXPECT_EQ("shown", grid.find("Empty").valueText);

    // A structure without a category above goes to the top level.
    rows.emplace_back();
    rows.back().definition = &schema.getElementDefinition("Empty");
    rows.back().valueHandle = ValuePtr("");
    auto& topLevel = *static_cast<RecordingGrid::Item*>(driver.addProperty(rows.back(), nullptr, false));
    // The same row gives a category when it is added with no item above and a subcategory when
    // added below one. The parent item passed in decides this, not the row.
    EXPECT_EQ("category", topLevel.how);
    EXPECT_EQ(nullptr, topLevel.parent);
    auto* text = static_cast<RecordingGrid::Item*>(driver.addProperty(rows.back(), &topLevel, false));
    EXPECT_EQ("subcategory", text->how);
}

// The driver under a property manager that shows probes.
class DriverManagerTest : public ::testing::Test {
protected:
    // Stands in for the expressions of a scene: a map from property path to text, with a log of
    // the paths asked for.
    class Expressions : public Properties::ExpressionTargets {
    public:
        ValuePtr findExpressionText(const std::string& path) override
        {
            asked.push_back(path);
            auto found = texts.find(path);
            // An empty handle means that the path has no expression, and the property's own value
            // is shown.
            if (found == texts.end())
                return ValuePtr();
            ValuePtr h;
            h.setTypeWord(ExprParser::PrimitiveProxyType<std::string>::instance());
            // The handle points into the map, so an edit made through it changes the stored text,
            // which the tests then read back. Map entries do not move when others are added.
            h.setPayloadPointer(&found->second);
            return h;
        }
        std::map<std::string, std::string> texts;
        std::vector<std::string> asked;
    };

    void SetUp() override
    {
        registerBindings();
        schema.load(kSchemaFile);
        manager.setControl(&driver);
    }

    // Selecting through the notifier makes the manager listen to it. The tests can then call
    // dispatch(1) to have the items rebuilt or dispatch(0) to have the values refreshed.
    void show() { manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&probe}, true); }

    // Finds a row of the manager by its shown label, as grid.find does for items, and throws when
    // there is none.
    PropertyRow& row(const std::string& label)
    {
        for (PropertyRow& r : manager.getRows()) {
            if (r.getDisplayLabel() == label)
                return r;
        }
        throw std::runtime_error("no row " + label);
    }

    // The manager goes first: it leaves the notifier when destroyed.
    XMLSchema schema;
    CommandHistory history;
    BaseEventDispatcher notifier;
    RecordingGrid grid;
    JOZPropertiesControlDriver driver{&grid, &grid.spin};
    PropertyManager manager{&schema, &history};
    Probe probe;
};

TEST_F(DriverManagerTest, RowsOfAnObjectBecomeItems)
{
    show();
    EXPECT_EQ("category", grid.find("Probe").how);
    // "Strength" is the label of the property level; the label comes from the schema.
    EXPECT_EQ("spin", grid.find("Strength").feel);
    EXPECT_EQ("12.345", grid.find("Strength").valueText);
    EXPECT_EQ(&row("Strength"), grid.find("Strength").row);
    EXPECT_EQ("checkbox", grid.find("on").feel);
    EXPECT_TRUE(row("on").editBuffer.boolean);
    EXPECT_EQ("list", grid.find("mode").feel);
    EXPECT_EQ("hotlink", grid.find("reset").how);
    // Building the link must not trigger the action behind it.
    EXPECT_EQ(0, probe.resets);

    RecordingGrid::Item& settings = grid.find("Settings");
    EXPECT_EQ("subcategory", settings.how);
    EXPECT_EQ(&grid.find("Probe"), settings.parent);
    EXPECT_EQ(0x00FF00, settings.colour);
    // The check box works on the row's own flag by address, in the same way as the bound editors.
    EXPECT_EQ(&row("Settings").enabled, settings.checkBox);
    EXPECT_EQ("Tuning of the probe.", settings.description);
    EXPECT_EQ(&settings, grid.find("gain").parent);
    // Invisible elements add no item; their rows go under the parent's.
    EXPECT_EQ(&grid.find("Probe"), grid.find("depth").parent);
    EXPECT_EQ("dynamic", grid.find("Items").how);
    EXPECT_TRUE(grid.find("Items").dynamicChildren);
    // An element of the list can be removed and so is dynamic too, but it takes no further
    // children, unlike the list itself.
    EXPECT_EQ("dynamic", grid.find("alpha").how);
    EXPECT_FALSE(grid.find("alpha").dynamicChildren);
    EXPECT_EQ("validating", grid.find("Note").how);
    // The counterpart of the test with a read-only provider: without one, no item may get the
    // read-only editor.
    for (const auto& item : grid.items)
        EXPECT_NE("readonlystring", item->feel) << item->label;
    // Drawing is locked around the rebuild, and the value tips are on
    // once it is over.
    EXPECT_EQ((std::vector<bool>{true, false}), grid.lockChanges);
    EXPECT_EQ((std::vector<bool>{true}), grid.valueTips);
}

TEST_F(DriverManagerTest, TheFirstMatchingStructureRuleWins)
{
    PropertyRow picker;
    picker.definition = &schema.getElementDefinition("Picker");
    picker.valueHandle = ValuePtr("");
    auto& item = *static_cast<RecordingGrid::Item*>(driver.addProperty(picker, nullptr, false));
    EXPECT_EQ("dynamic", item.how);
    EXPECT_FALSE(item.dynamicChildren);
    // No buttons were recorded, so the driver stopped at the rule for dynamic categories and did
    // not go on to the one for buttons.
    EXPECT_TRUE(item.buttons.empty());
}

TEST_F(DriverManagerTest, AReadOnlyClientMakesEveryItemReadOnly)
{
    class AlwaysReadOnly : public PropertyManager::ReadOnlyProvider {
        bool isReadOnly() override { return true; }
    } provider;
    // Set before show, because the editor is chosen while the items are made.
    manager.setReadOnlyProvider(&provider);
    show();
    // Without this check an empty grid would pass the loop below.
    ASSERT_FALSE(grid.items.empty());
    for (const auto& item : grid.items)
        EXPECT_EQ("readonlystring", item->feel) << item->label;
}

TEST_F(DriverManagerTest, ExpressionEntriesOverrideTheValueShown)
{
    Expressions expressions;
    // The path uses the attribute's name "level", not its label "Strength". A nested property adds
    // the name of its element, as in "Settings.gain".
    expressions.texts["probe1.$data.level"] = "sin(t)";
    expressions.texts["probe1.$data.on"] = "t > 1";
    // Must come before show: the expressions are looked up while the rows become items.
    driver.setExpressionTargets(&expressions);
    show();
    EXPECT_THAT(expressions.asked, ::testing::Contains("probe1.$data.Settings.gain"));

    // The kind still chooses the editor; the text is the expression, in blue.
    RecordingGrid::Item& level = grid.find("Strength");
    EXPECT_EQ("spin", level.feel);
    EXPECT_EQ("sin(t)", level.valueText);
    // Colours have red in the low byte, so 0xFF0000 is blue.
    EXPECT_EQ(0xFF0000, level.colour);
    EXPECT_TRUE(row("Strength").plainText);
    RecordingGrid::Item& on = grid.find("on");
    EXPECT_EQ("checkbox", on.feel);
    EXPECT_EQ("t > 1", on.valueText);
    EXPECT_EQ(0xFF0000, on.colour);
    // There is no expression for this path, so the colour was not set and keeps its initial -1.
    EXPECT_EQ(-1, grid.find("size").colour);

    std::string formatted;
    // For a row with an expression the text comes back unchanged and is not formatted as a number,
    // although the property is a real.
    manager.formatValue(row("Strength"), ValuePtr("cos(t)"), formatted);
    EXPECT_EQ("cos(t)", formatted);

    // An edit changes the expression, not the property, and undo brings the
    // old text back.
    manager.propertyChanged(row("Strength"), ValuePtr("cos(t)"));
    EXPECT_EQ("cos(t)", expressions.texts["probe1.$data.level"]);
    // The float still has its first value, which shows that the edit went to the expression text.
    EXPECT_EQ(12.345f, probe.level);
    EXPECT_EQ(std::vector<std::string>{"Change sin(t) To cos(t)"}, history.getUndoDescriptions());
    history.undo();
    EXPECT_EQ("sin(t)", expressions.texts["probe1.$data.level"]);
}

TEST_F(DriverManagerTest, CategoriesKeepTheStateTheUserLeftThemIn)
{
    show();
    EXPECT_TRUE(grid.find("Settings").expanded);
    EXPECT_FALSE(grid.find("Items").expanded);
    // The states seen in these tests are 1 for shown open, 2 for closed by the user, 0 for started
    // collapsed and -1 for an object with no record.
    EXPECT_EQ(1, driver.getExpandState(&probe.settings));
    // Setting the flag in the grid plays the user's click. The driver is not told; it reads the
    // state from the items when the next rebuild begins, so the state goes from 1 to 2 in the
    // dispatch below.
    grid.find("Settings").expanded = false;
    grid.find("Items").expanded = true;

    notifier.dispatch(1);
    EXPECT_EQ(2, driver.getExpandState(&probe.settings));
    EXPECT_FALSE(grid.find("Settings").expanded);
    EXPECT_TRUE(grid.find("Items").expanded);
    EXPECT_TRUE(grid.find("Probe").expanded);
    // Item numbers start again with every build.
    EXPECT_EQ(0, grid.find("Probe").id);

    // The user opens it again.
    grid.find("Settings").expanded = true;
    // The reopened state is picked up from the grid in the same way, so the record of a closed
    // category does not stick.
    notifier.dispatch(1);
    EXPECT_TRUE(grid.find("Settings").expanded);
}

TEST_F(DriverManagerTest, ClearedExpansionStatesShowEveryCategoryAsNew)
{
    show();
    grid.find("Settings").expanded = false;
    grid.find("Items").expanded = true;
    notifier.dispatch(1);
    // Makes sure that there is a record of a closed category to forget; otherwise the clearing
    // below would prove nothing.
    ASSERT_EQ(2, driver.getExpandState(&probe.settings));
    ASSERT_FALSE(grid.find("Settings").expanded);

    driver.clearExpansionState();
    EXPECT_EQ(-1, driver.getExpandState(&probe.settings));
    // Someone else emptied the grid meanwhile, so the next build records
    // nothing: both categories come back as first seen, the plain one open
    // and the list closed.
    grid.deleteAllItems();
    notifier.dispatch(1);
    // With the record kept, Settings would come back closed and Items open, so both results show
    // that it is gone.
    EXPECT_TRUE(grid.find("Settings").expanded);
    EXPECT_FALSE(grid.find("Items").expanded);
    EXPECT_EQ(1, driver.getExpandState(&probe.settings));
}

TEST_F(DriverManagerTest, NewCategoriesMayStartCollapsed)
{
    // Set before the first build, since it applies to categories without a record.
    driver.setCollapseNew(true);
    show();
    EXPECT_FALSE(grid.find("Settings").expanded);
    EXPECT_EQ(0, driver.getExpandState(&probe.settings));
    // This part of the probe is not shown, so it has no state, which differs from the 0 of a
    // category that was shown collapsed.
    EXPECT_EQ(-1, driver.getExpandState(&probe.ghost));

    // When the grid no longer shows the saved rows nothing is recorded, and
    // a category seen before opens.
    grid.deleteAllItems();
    notifier.dispatch(1);
    // The option is still on, but Settings already has the state 0 and so is not new any more.
    EXPECT_TRUE(grid.find("Settings").expanded);
    EXPECT_EQ(1, driver.getExpandState(&probe.settings));
}

TEST_F(DriverManagerTest, AListAddedToOpensOnceAndThenKeepsWhatTheUserLeft)
{
    show();
    EXPECT_FALSE(grid.find("Items").expanded);
    EXPECT_FALSE(grid.find("alpha").expanded);

    // The user's add button: the next build shows the lists not seen
    // before open, and the end of that build forgets the click.
    Probe added;
    // Plays the click on the add button. The flag must be set before the selection changes, as
    // that call does the build which uses it up.
    driver.setRowsBeingAdded(true);
    // A second probe has a list of its own that the driver has not met, while the list of the
    // first probe is already on record as closed.
    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&added}, true);
    EXPECT_FALSE(driver.areRowsBeingAdded());
    EXPECT_TRUE(grid.find("Items").expanded);
    // A list shown before keeps its state.
    show();
    // The list of the first probe comes back closed, so the open state belongs to the object and
    // not to the label "Items".
    EXPECT_FALSE(grid.find("Items").expanded);

    // Open stays open across rebuilds until the user closes it.
    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&added}, true);
    // The flag is off by now, so the list is open because of its recorded state.
    EXPECT_TRUE(grid.find("Items").expanded);
    notifier.dispatch(1);
    EXPECT_TRUE(grid.find("Items").expanded);
    grid.find("Items").expanded = false;
    notifier.dispatch(1);
    EXPECT_FALSE(grid.find("Items").expanded);
}

TEST_F(DriverManagerTest, RowValuesAreReadBackByTheirKind)
{
    show();
    PropertyRow& on = row("on");
    // Changes the buffer as the check box would. The probe itself is not touched, so the false
    // read below can only come from the buffer.
    on.editBuffer.boolean = false;
    // The handle of a row is its grid item; the kind of data that the item reports decides where
    // the value is read from.
    ValuePtr flag = driver.getRowValue(on.handle);
    ASSERT_NE(nullptr, flag.getType());
    EXPECT_FALSE(flag.getType()->getBool(flag));

    PropertyRow& mode = row("mode");
    mode.editBuffer.integer = 2;
    ValuePtr choice = driver.getRowValue(mode.handle);
    ASSERT_NE(nullptr, choice.getType());
    EXPECT_EQ(2, choice.getType()->getInt(choice));

    // A text row has its value in the item and not in the buffer, so here the item is changed.
    grid.find("Note").valueText = "typed";
    EXPECT_EQ("typed", PropertyManager::valueText(driver.getRowValue(row("Note").handle)));

    // Categories and links hold no value; no item, no value.
    EXPECT_TRUE(ExprParser::isBareNullValue(driver.getRowValue(row("Settings").handle)));
    EXPECT_TRUE(ExprParser::isBareNullValue(driver.getRowValue(row("reset").handle)));
    EXPECT_TRUE(ExprParser::isBareNullValue(driver.getRowValue(nullptr)));
}

TEST_F(DriverManagerTest, RefreshedValuesReachTheirItems)
{
    show();
    probe.offset = 12;
    // Code 0 asks for new values in the existing items, unlike the 1 used for a rebuild elsewhere.
    notifier.dispatch(0);
    EXPECT_EQ("12", grid.find("offset").valueText);
    // An invisible element's own row does not write into its parent's item.
    EXPECT_EQ("", grid.find("Probe").valueText);
}

} // namespace

namespace {

TEST_F(DriverManagerTest, TheFocusedRowIsFoundAgainByItsNumberAfterARebuild)
{
    show();
    RecordingGrid::Item& before = grid.find("offset");
    // Copied before the dispatch, because the rebuild frees the item that before refers to.
    const int number = before.id;
    grid.focus = &before;

    // The rebuild replaces every item; the old one must not come back.
    notifier.dispatch(1);
    // Emptying the grid sets the focus to null, so a focus here was put back by the driver.
    ASSERT_NE(nullptr, grid.focus);
    auto* after = static_cast<RecordingGrid::Item*>(grid.focus);
    EXPECT_EQ(number, after->id);
    EXPECT_EQ("offset", after->label);
    // Compared by address with the manager's current row, to show that the new item is tied to it.
    EXPECT_EQ(&row("offset"), driver.getItemUserData(after));
}

// Colour changes as the grid sees them: before it exists, and after.
TEST(DriverColoursTest, ColoursReachTheGridAndOnlyTheFrameSkipsTheRepaint)
{
    // Starts without a grid: the colours set now must be kept and passed on when setGrid brings
    // one.
    JOZPropertiesControlDriver driver(nullptr, nullptr);
    EXPECT_EQ(0, driver.getViewState());
    driver.setTextColour(0x0000FF);
    driver.setFrameColour(0x123456);

    RecordingGrid grid;
    driver.setGrid(&grid, &grid.spin);
    using Role = PropertyGrid::ColourRole;
    EXPECT_EQ(0x0000FF, grid.colours[Role::Text]);
    EXPECT_EQ(0x123456, grid.colours[Role::Frame]);
    // Roles that were not set get the driver's initial colours, so the grid receives all five.
    EXPECT_EQ(JOZPropertiesControlDriver::kInitialBackgroundColour, grid.colours[Role::Background]);
    EXPECT_EQ(JOZPropertiesControlDriver::kInitialSelectedBackgroundColour, grid.colours[Role::SelectedBackground]);
    EXPECT_EQ(JOZPropertiesControlDriver::kInitialSelectedTextColour, grid.colours[Role::SelectedText]);
    // The five colours are handed over with a single repaint.
    EXPECT_EQ(1, grid.redraws);

    driver.setFrameColour(0x010203);
    EXPECT_EQ(0x010203, grid.colours[Role::Frame]);
    // The frame colour has reached the grid, but the count stays at 1.
    EXPECT_EQ(1, grid.redraws);

    struct Change {
        void (JOZPropertiesControlDriver::*set)(std::int32_t);
        Role role;
    };
    // Each setter is paired with the role it must reach, so one loop can cover the four that do
    // repaint.
    const Change changes[] = {{&JOZPropertiesControlDriver::setTextColour, Role::Text},
                              {&JOZPropertiesControlDriver::setBackgroundColour, Role::Background},
                              {&JOZPropertiesControlDriver::setSelectedBackgroundColour, Role::SelectedBackground},
                              {&JOZPropertiesControlDriver::setSelectedTextColour, Role::SelectedText}};
    int expectedRedraws = grid.redraws;
    std::int32_t colour = 0x202020;
    for (const Change& change : changes) {
        (driver.*change.set)(++colour);
        // Each setter gets a colour of its own, from 0x202021 to 0x202024, so a setter that wrote
        // to the wrong role would be caught.
        EXPECT_EQ(colour, grid.colours[change.role]);
        // One repaint for each change: the count goes from 1 to 5 over the four setters.
        EXPECT_EQ(++expectedRedraws, grid.redraws);
    }
}

TEST(DriverColoursTest, WithoutAGridNothingIsShownAndNothingBreaks)
{
    JOZPropertiesControlDriver driver(nullptr, nullptr);
    PropertyRow row;
    EXPECT_EQ(nullptr, driver.addProperty(row, nullptr, false));
    driver.beginUpdate();
    driver.clear();
    driver.endUpdate();
    std::list<PropertyRow> rows;
    // With no items to read, saving an empty list must leave the view state at 0.
    driver.saveViewState(rows, 0);
    EXPECT_EQ(0, driver.getViewState());
    // The address of a row is no grid item; it serves as a non-null handle, and without a grid it
    // must not be followed.
    EXPECT_EQ(nullptr, driver.getItemUserData(&row));
}

} // namespace
