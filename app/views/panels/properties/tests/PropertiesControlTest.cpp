/*
 * Builds a property grid from a small schema and checks both directions of traffic between the
 * grid and its client. On the way in, build() passes one PropertyRow per attribute through the
 * driver, and the tests read back the items, values and editors that result. On the way out, the
 * grid's notification calls take an item number, find the row behind it and reach the client,
 * which logs them as short strings. Client and grid have to be set on the driver before the first
 * build. Tests call build() again to act out a refresh, and then look the items up afresh by
 * label.
 */
#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/views/panels/properties/AutoCompleteSupplier.h"
#include "app/views/panels/properties/FolderQuestion.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "app/views/panels/properties/ValidatingValue.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/PropertyRow.h"
#include "base/expr/values/ValuePtrType.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <string>
#include <vector>

using ExprParser::ValuePtr;
using Properties::JOZPropertiesControlDriver;
using Properties::PropertiesControl;
using Properties::PropertyRow;

namespace {

// Each attribute stands for one kind of row. The order of the enumeration values counts, since
// mode is stored as an index into them, and the qx:data text of source has to come back unchanged
// as the filter of a file request.
const char* const kPropertiesControlSchemaText = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:qx="urn:kestrova:schema">
  <xs:element name="Panel">
    <xs:complexType>
      <xs:attribute name="title" type="xs:string"/>
      <xs:attribute name="visible" type="xs:boolean"/>
      <xs:attribute name="mode">
        <xs:simpleType>
          <xs:restriction base="xs:string">
            <xs:enumeration value="first"/>
            <xs:enumeration value="second"/>
          </xs:restriction>
        </xs:simpleType>
      </xs:attribute>
      <xs:attribute name="count" type="xs:integer"/>
      <xs:attribute name="notes" type="multiLine"/>
      <xs:attribute name="fixed" type="readOnlyString"/>
      <xs:attribute name="image" type="file"/>
      <xs:attribute name="open" type="hotlink"/>
      <xs:attribute name="folder" type="path"/>
      <xs:attribute name="source" type="readOnlyFile" qx:data="Pictures (*.png)|*.png||"/>
      <xs:attribute name="target" type="symbolRef"/>
      <xs:attribute name="part" type="dynamicNameRef"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// Records what the grid hands to the property manager's side.
class PropertiesControlClientRecorder : public Properties::PropertyControl::Client {
public:
    // Ignores the row, so no schema limits are applied here and a typed text such as "Other" is
    // logged as it was set.
    void formatValue(PropertyRow&, const ValuePtr& value, std::string& out) override
    {
        out = Properties::PropertyManager::valueText(value);
    }
    // Logs label and value text, for example "mode=0" once the list row shows "first": the index
    // arrives here, not the text of the entry.
    void propertyChanged(PropertyRow& row, const ValuePtr& value) override
    {
        changes.push_back(row.getDisplayLabel() + "=" + Properties::PropertyManager::valueText(value));
    }
    void setEnabled(PropertyRow& row, bool enabled) override
    {
        changes.push_back(row.getDisplayLabel() + (enabled ? " on" : " off"));
    }
    void addElement(PropertyRow& container, PropertyRow*) override { changes.push_back("add " + container.getDisplayLabel()); }
    void removeElement(PropertyRow& container, PropertyRow&) override
    {
        changes.push_back("remove " + container.getDisplayLabel());
    }
    void pressButton(PropertyRow& row) override { changes.push_back("press " + row.getDisplayLabel()); }
    // SetUp has already built the rows with false, so a test that sets readOnly has to build again
    // to see its effect.
    bool isReadOnly() override { return readOnly; }
    PropertySource* getPropertySource(PropertyRow&) override { return nullptr; }

    std::vector<std::string> changes;
    bool readOnly = false;
};

class PropertiesControlTest : public ::testing::Test {
protected:
    // The order matters: panel is taken from the loaded schema, and build() at the end adds rows
    // through the driver at once, so client and grid must be in place by then.
    void SetUp() override
    {
        schema.loadFromString(std::string(kPropertiesControlSchemaText));
        panel = &schema.getElementDefinition("Panel");
        driver.setClient(&client);
        // The second argument is the feel for number rows; the first test expects to find it on
        // count.
        driver.setGrid(&grid, grid.spinFeel());
        build();
    }

    // One build as the property manager runs it.
    void build()
    {
        driver.beginUpdate();
        driver.clear();
        // The driver is cleared before the rows are destroyed, because its items carry the address
        // of their PropertyRow as user data.
        rows.clear();
        top = PropertyRow();
        top.definition = panel;
        top.valueHandle = ValuePtr("");
        // The element's own row has no parent and becomes the category item that all the attribute
        // rows hang under.
        topItem = driver.addProperty(top, nullptr, false);
        show("title", ValuePtr("Main"));
        ValuePtr flag;
        flag.setBool(true);
        show("visible", flag);
        ValuePtr mode;
        // The index counts from zero, so 1 selects "second".
        mode.setInt(1);
        show("mode", mode);
        ValuePtr count;
        count.setInt(7);
        show("count", count);
        show("notes", ValuePtr("one\ntwo"));
        show("fixed", ValuePtr("constant"));
        show("image", ValuePtr("/tmp/a.png"));
        // A hotlink has nothing to show, so it gets an empty value here and its item has no value
        // object at all.
        show("open", ValuePtr());
        show("folder", ValuePtr("/data/takes"));
        show("source", ValuePtr("/tmp/b.png"));
        show("target", ValuePtr("nowhere"));
        show("part", ValuePtr("hip"));
        driver.endUpdate();
    }

    // Adds one attribute row below the category. The row is put in its final place in the list
    // first, and only then given to the driver, which keeps its address.
    JOZPropertyItem* show(const std::string& attribute, const ValuePtr& value)
    {
        rows.emplace_back();
        PropertyRow& row = rows.back();
        row.definition = panel->findAttributeDefinition(attribute);
        row.parent = &top;
        row.valueHandle = value;
        // Keeping the handle in the row is what lets item() get from a label to the grid's item.
        row.handle = driver.addProperty(row, topItem, false);
        return static_cast<JOZPropertyItem*>(row.handle);
    }

    // Searches the present rows on each call, so the result is right after a rebuild too. An
    // unknown label is recorded as a failure but does not stop the test; the caller gets null.
    JOZPropertyItem* item(const std::string& label)
    {
        for (PropertyRow& row : rows) {
            if (row.getDisplayLabel() == label)
                return static_cast<JOZPropertyItem*>(row.handle);
        }
        ADD_FAILURE() << "no row " << label;
        return nullptr;
    }

    XMLSchema schema;
    MetaXMLElement* panel = nullptr;
    PropertiesControlClientRecorder client;
    JOZPropertiesControlDriver driver{nullptr, nullptr};
    // Declared after driver because it takes the driver's address. Members are destroyed in
    // reverse order, so the driver is still there when the grid goes.
    PropertiesControl grid{&driver};
    PropertyRow top;
    void* topItem = nullptr;
    // A list and not a vector: adding a row must not move the earlier ones, whose addresses the
    // grid's items hold.
    std::list<PropertyRow> rows;
};

TEST_F(PropertiesControlTest, EachSchemaKindBecomesItsRowEditorAndText)
{
    struct Expected {
        const char* label;
        int valueType;
        // Null stands for the grid's spin feel, which is fetched with spinFeel() and not by name.
        const char* feel;
        const char* text;
    };
    // A number row holds text, so count is a string "7", while mode holds an integer and shows the
    // text of the entry it points to.
    const Expected table[] = {
        {"title", JOZPropertyValue::kStringType, "edit", "Main"},
        {"visible", JOZPropertyValue::kBoolType, "checkbox", JOZPropertyValue::kTrueText},
        {"mode", JOZPropertyValue::kIntType, "list", "second"},
        {"count", JOZPropertyValue::kStringType, nullptr, "7"},
        {"notes", JOZPropertyValue::kStringType, "editmultiline", "one\ntwo"},
        {"fixed", JOZPropertyValue::kStringType, "readonlystring", "constant"},
        {"image", JOZPropertyValue::kStringType, "button", "/tmp/a.png"},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.label);
        JOZPropertyItem* row = item(expected.label);
        ASSERT_NE(nullptr, row);
        ASSERT_NE(nullptr, row->getValue());
        EXPECT_EQ(expected.valueType, row->getValue()->getType());
        auto* feel = expected.feel ? grid.JOZPropertiesCtrl::findFeel(expected.feel)
                                   : static_cast<JOZPropertyFeel*>(grid.spinFeel());
        // Compared by address: rows with the same kind of editor share one feel object of the
        // grid.
        EXPECT_EQ(feel, row->getFeel());
        EXPECT_EQ(expected.text, row->getValue()->getText());
        EXPECT_EQ(topItem, row->getParent());
    }
    EXPECT_EQ(nullptr, item("open")->getValue());
    // Rows typed in place check and format their text through the client.
    EXPECT_NE(nullptr, dynamic_cast<Properties::ValidatingValue*>(item("title")->getValue()));
    EXPECT_NE(nullptr, dynamic_cast<Properties::ValidatingValue*>(item("count")->getValue()));
}

// The four labels would otherwise have four different editors: text, check box, spin and button.
// All of them have to give way to the same read-only one.
TEST_F(PropertiesControlTest, AReadOnlyClientGetsReadOnlyEditors)
{
    client.readOnly = true;
    build();
    for (const char* label : {"title", "visible", "count", "image"})
        EXPECT_EQ(grid.JOZPropertiesCtrl::findFeel("readonlystring"), item(label)->getFeel()) << label;
}

// An edit takes two steps: the buffer or value of the row is changed first, then the grid is told
// the item's number. The list row is set by its text "first" and reported as 0, and a click on the
// hotlink arrives as a button press.
TEST_F(PropertiesControlTest, EditsReachTheClientForTheirRow)
{
    // A check box writes the row's buffer, then the grid says so.
    PropertyRow& visible = *PropertiesControl::rowOf(item("visible"));
    visible.editBuffer.boolean = false;
    grid.onPropertyChanged(item("visible")->getID());
    item("mode")->getValue()->setText("first");
    grid.onPropertyChanged(item("mode")->getID());
    item("title")->getValue()->setText("Other");
    grid.onPropertyChanged(item("title")->getID());
    grid.onHotLinkClicked(item("open")->getID());
    // A number the grid no longer holds reaches nobody.
    grid.onPropertyChanged(999);
    // The whole log is compared, so any entry caused by the number 999 would fail the test as
    // well.
    EXPECT_EQ((std::vector<std::string>{"visible=false", "mode=0", "title=Other", "press open"}), client.changes);
}

// The generation changes with a rebuild but the item number must not, because the selection is
// found again by that number. The last check makes sure that the selected item refers to the new
// row and not to the one that was cleared.
TEST_F(PropertiesControlTest, TheFocusedRowComesBackByItsNumberAfterARebuild)
{
    JOZPropertyItem* before = item("count");
    const std::uint32_t number = before->getID();
    grid.setSelectedItem(before);
    const unsigned generation = grid.getGeneration();
    build();
    EXPECT_NE(generation, grid.getGeneration());
    ASSERT_NE(nullptr, grid.getSelectedItem());
    EXPECT_EQ(number, grid.getSelectedItem()->getID());
    EXPECT_EQ("count", grid.getSelectedItem()->getName());
    EXPECT_EQ(PropertiesControl::rowOf(item("count")), driver.getItemUserData(grid.getSelectedItem()));
}

TEST_F(PropertiesControlTest, EveryRebuildSwitchesTheValueTipsOn)
{
    EXPECT_TRUE(grid.areValueTipsEnabled());
    // Switched off on the grid directly, so that only the rebuild can have switched the tips on
    // again. The check before this one covers the build in SetUp.
    grid.JOZPropertiesCtrl::enableValueTips(false);
    build();
    EXPECT_TRUE(grid.areValueTipsEnabled());
}

TEST_F(PropertiesControlTest, CategoriesStayCollapsedAcrossRebuildsOfTheSameGrid)
{
    // The handle is a void pointer, so it is first cast back to JOZPropertyItem and only from
    // there to the category; a direct cast to the derived type would skip the check of what the
    // item really is.
    auto* category = dynamic_cast<JOZCategoryItem*>(static_cast<JOZPropertyItem*>(topItem));
    ASSERT_NE(nullptr, category);
    EXPECT_TRUE(category->isExpanded());
    category->setExpanded(false);
    std::list<PropertyRow> shown{top};
    // build() keeps the category's handle in topItem and never in top, so the copied row has to be
    // given it by hand.
    shown.back().handle = topItem;
    // Passing the driver's current view state marks the record as one of this grid, so it is
    // accepted. The later call passes one less and is ignored.
    driver.saveViewState(shown, driver.getViewState());
    build();
    // build() has replaced topItem, so the category must be fetched again before it is asked.
    category = dynamic_cast<JOZCategoryItem*>(static_cast<JOZPropertyItem*>(topItem));
    EXPECT_FALSE(category->isExpanded());

    // A stale generation records nothing: the category opened again stays
    // as the earlier record says.
    category->setExpanded(true);
    shown.back().handle = topItem;
    driver.saveViewState(shown, driver.getViewState() - 1);
    build();
    EXPECT_FALSE(dynamic_cast<JOZCategoryItem*>(static_cast<JOZPropertyItem*>(topItem))->isExpanded());
}

// Answers the folder question as a person would, and remembers it.
class PropertiesControlFolderAnswer : public Properties::FolderQuestion {
public:
    // The offered folder is logged before it can be overwritten. No answer stands for a cancelled
    // dialog: folder stays as it was and the result is false.
    bool askFolder(std::string& folder, const std::string& title) override
    {
        asked.push_back(title + ":" + folder);
        if (!answer)
            return false;
        folder = *answer;
        return true;
    }
    std::optional<std::string> answer;
    std::vector<std::string> asked;
};

TEST_F(PropertiesControlTest, PathRowsChooseAFolderWithOneTrailingSeparator)
{
    PropertiesControlFolderAnswer folders;
    // The question is installed for the class, not for this one grid, so the previous one is put
    // back at the end, while folders still exists.
    Properties::FolderQuestion* previous = PropertiesControl::installFolderQuestion(&folders);
    struct Case {
        std::optional<std::string> answer;
        bool changed;
        std::string shown;
    };
    // A cancel keeps the old folder, "/data/clips" gains a separator, and the last two already end
    // in one and must not get a second.
    const Case cases[] = {{std::nullopt, false, "/data/takes"},
                          {std::string("/data/clips"), true, "/data/clips/"},
                          {std::string("/"), true, "/"},
                          {std::string("/data/ready/"), true, "/data/ready/"}};
    for (const Case& c : cases) {
        folders.answer = c.answer;
        // Puts "/data/takes" back, so that each case starts from the same folder and not from the
        // answer before it.
        build();
        EXPECT_EQ(c.changed, grid.onPropertyButtonClicked(item("folder")->getID()));
        EXPECT_EQ(c.shown, item("folder")->getValue()->getText());
    }
    EXPECT_EQ("Choose Path:/data/takes", folders.asked.front());
    // One question for each of the four cases, the cancelled one included. The count has to be the
    // same after the two calls below.
    EXPECT_EQ(4u, folders.asked.size());

    // Other rows' buttons, and numbers of rows gone, ask nothing.
    EXPECT_FALSE(grid.onPropertyButtonClicked(item("title")->getID()));
    EXPECT_FALSE(grid.onPropertyButtonClicked(999));
    EXPECT_EQ(4u, folders.asked.size());
    PropertiesControl::installFolderQuestion(previous);
}

TEST_F(PropertiesControlTest, FileRowsAskForAFileWithTheSchemasFilterAndTheirFlags)
{
    std::vector<platform::ui::FileRequest> requests;
    std::optional<platform::ui::FileChoice> answer = platform::ui::FileChoice{"/tmp/chosen.png"};
    // The hook refers to answer and requests themselves, so resetting answer below makes the next
    // request a cancelled one without a new hook.
    platform::ui::FileHook previous = platform::ui::setFileHook([&](const platform::ui::FileRequest& request) {
        requests.push_back(request);
        return answer;
    });
    EXPECT_TRUE(grid.onPropertyButtonClicked(item("image")->getID()));
    EXPECT_EQ("/tmp/chosen.png", item("image")->getValue()->getText());
    answer.reset();
    EXPECT_FALSE(grid.onPropertyButtonClicked(item("source")->getID()));
    EXPECT_EQ("/tmp/b.png", item("source")->getValue()->getText());
    // Restored ahead of the ASSERT, which would leave the test at once on failure and keep a hook
    // installed that refers to dead locals.
    platform::ui::setFileHook(previous);

    ASSERT_EQ(2u, requests.size());
    // The first request comes from image, a plain file row: it may name a new file, asks before
    // overwriting and has no filter, as its attribute has no qx:data. The second comes from
    // source, a read-only file row, where the file must exist and no overwrite question is needed.
    EXPECT_EQ("/tmp/a.png", requests[0].fileName);
    EXPECT_TRUE(requests[0].overwritePrompt);
    EXPECT_TRUE(requests[0].hideReadOnly);
    EXPECT_FALSE(requests[0].mustExist);
    EXPECT_EQ("", requests[0].filter);
    EXPECT_EQ("/tmp/b.png", requests[1].fileName);
    EXPECT_TRUE(requests[1].mustExist);
    EXPECT_FALSE(requests[1].overwritePrompt);
    EXPECT_EQ("Pictures (*.png)|*.png||", requests[1].filter);
}

// Does without the fixture, whose SetUp connects the grid at once; here the colours have to be set
// while the driver has none.
TEST(PropertiesControlColoursTest, ColoursSetBeforeTheGridArePassedWhenItComes)
{
    JOZPropertiesControlDriver driver(nullptr, nullptr);
    driver.setTextColour(0x0000FF);
    driver.setSelectedTextColour(0x00FF00);
    PropertiesControl grid(&driver);
    driver.setGrid(&grid, grid.spinFeel());
    EXPECT_EQ(0x0000FFu, grid.getTextColour());
    EXPECT_EQ(0x00FF00u, grid.getSelectedTextColour());
    // The two colours nobody set arrive as the driver's initial ones.
    EXPECT_EQ(static_cast<std::uint32_t>(JOZPropertiesControlDriver::kInitialBackgroundColour),
              grid.getBackgroundColour());
    EXPECT_EQ(static_cast<std::uint32_t>(JOZPropertiesControlDriver::kInitialFrameColour), grid.getFrameColour());

    // A frame colour is passed on without a repaint, while a background colour causes at least
    // one. The exact number is left open.
    const int repaints = grid.getRepaintCount();
    driver.setFrameColour(0x111111);
    EXPECT_EQ(0x111111u, grid.getFrameColour());
    EXPECT_EQ(repaints, grid.getRepaintCount());
    driver.setBackgroundColour(0x222222);
    EXPECT_EQ(0x222222u, grid.getBackgroundColour());
    EXPECT_LT(repaints, grid.getRepaintCount());
    // The grid is destroyed before the driver, so the driver lets go of it first.
    driver.setGrid(nullptr, nullptr);
}

} // namespace

namespace {

// updateValue changes a row in place, without a rebuild. A check box has both an edit buffer and a
// shown text, and the two must agree afterwards; for the list row the buffer is checked, for the
// title its text.
TEST_F(PropertiesControlTest, RefreshedValuesReachTypedRowsToo)
{
    ValuePtr off;
    off.setBool(false);
    driver.updateValue(item("visible"), off);
    EXPECT_FALSE(PropertiesControl::rowOf(item("visible"))->editBuffer.boolean);
    EXPECT_EQ(JOZPropertyValue::kFalseText, item("visible")->getValue()->getText());
    ValuePtr first;
    first.setInt(0);
    driver.updateValue(item("mode"), first);
    EXPECT_EQ(0, PropertiesControl::rowOf(item("mode"))->editBuffer.integer);
    driver.updateValue(item("title"), ValuePtr("Renamed"));
    EXPECT_EQ("Renamed", item("title")->getValue()->getText());
}

} // namespace

namespace {

TEST_F(PropertiesControlTest, OnlyExpressionRowsCompleteNamesAsTheyAreTyped)
{
    // The supplier is a shared instance, so comparing addresses is enough. The multi-line row has
    // it; text, number, read-only and folder rows have none.
    EXPECT_EQ(&Properties::AutoCompleteSupplier::instance(), item("notes")->getAutoCompleteSupplier());
    for (const char* label : {"title", "count", "fixed", "folder"})
        EXPECT_EQ(nullptr, item(label)->getAutoCompleteSupplier()) << label;
}

} // namespace

namespace {

// The unresolved choice has to be the last option of a reference list. The enumeration row serves
// as the counterexample, since its list ends with an entry of its own.
TEST_F(PropertiesControlTest, OnlyReferenceListsEndWithTheUnresolvedChoice)
{
    const struct {
        const char* label;
        bool endsUnresolved;
        const char* text;
    } cases[] = {{"target", true, "nowhere"}, {"part", true, "hip"}, {"mode", false, "second"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        JOZPropertyValue* value = item(c.label)->getValue();
        ASSERT_NE(nullptr, value);
        // Stops here on an empty list, where the index count - 1 below would be -1.
        ASSERT_GT(value->getOptionCount(), 0);
        const std::string last = value->getOption(value->getOptionCount() - 1)->getText();
        EXPECT_EQ(c.endsUnresolved, last == JOZPropertiesControlDriver::kUnresolvedChoice) << last;
        // A name that resolves to nothing is still shown as it is.
        EXPECT_EQ(c.text, value->getText());
        EXPECT_EQ(grid.JOZPropertiesCtrl::findFeel("list"), item(c.label)->getFeel());
    }
}

} // namespace
