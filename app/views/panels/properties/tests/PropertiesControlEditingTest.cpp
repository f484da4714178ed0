/*
 * Tests the property grid with two fixtures. The first runs the whole chain on a real form: the
 * property manager fills the grid through the driver from a selected object, and typed keys travel
 * back to the object and the undo history. The second has no form and builds its rows by hand, so
 * that it can choose which categories show an object with targets, then calls the grid's button
 * handlers directly. Small recording classes stand in for the scene's expressions and the target
 * editing, and the tests compare what was asked of them.
 */
#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "app/views/panels/properties/TargetSelectionEditing.h"
#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/containers/UnsortedSet.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/bindings/PrimitiveProxyType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/properties/ExpressionTargets.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/PropertyRow.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "scene/nodes/tree/HasDependentSelection.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using ExprParser::ValuePtr;
using Properties::JOZPropertiesControlDriver;
using Properties::PropertiesControl;
using Properties::PropertyRow;

// Named, not anonymous: the schema finds an object's element by its class
// name.
namespace propctledit {

// The object of the typed edit, described by the "Gauge" element below.
class Gauge : public PropertySource {
public:
    const std::string& getName() override { return name; }
    // The getter and setter are what the "label" binding calls, so an edit in the grid ends up in
    // the field below.
    const std::string& getLabel() const { return label; }
    void setLabel(const std::string& value) { label = value; }
    std::string name = "gauge1";
    // The starting text: the first test expects it in the row and again after undo.
    std::string label = "light";
};

// An object with target objects of its own.
class TargetOwner : public PropertySource, public HasDependentSelection {
public:
    explicit TargetOwner(std::string n) : name(std::move(n)) {}
    const std::string& getName() override { return name; }
    void getSelectionSettings(SelectionFilter&, SelectionFilter&, int&, int&) override {}
    void setDependentSelection(SelectionEventSource*) override {}
    std::vector<std::string> getDependentNames() override { return {}; }
    std::string name;
};

// Has no HasDependentSelection base, so a category that shows it offers no owner of targets.
class Plain : public PropertySource {};

} // namespace propctledit

namespace {

// "Gauge" matches the class of the edited object. "Rig" and "Targets" have no class here; the
// hand-built rows take their definitions by name.
const char* const kEditingSchemaText = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:qx="urn:kestrova:schema">
  <xs:element name="Gauge">
    <xs:complexType>
      <xs:attribute name="label" type="xs:string"/>
    </xs:complexType>
  </xs:element>
  <xs:element name="Rig">
    <xs:complexType>
      <xs:attribute name="title" type="xs:string"/>
    </xs:complexType>
  </xs:element>
  <xs:element name="Targets" qx:hasSetSelectionButton="true" qx:hasClearSelectionButton="true"/>
</xs:schema>
)";

constexpr int kEditingFormWidth = 420;
constexpr int kEditingFormHeight = 300;

// The registry is shared by the whole process while SetUp runs for each test, so the flag keeps
// the binding from being added a second time.
void registerGaugeBindingOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using LabelBinding =
            ExprParser::ReadWriteMethodType<propctledit::Gauge, const std::string&, &propctledit::Gauge::getLabel,
                                            const std::string&, &propctledit::Gauge::setLabel>;
        addBinding(ReflectionRegistry::getInstance().getClassSymbols("Gauge"), "label", LabelBinding::instance());
    });
}

// The grid on a form, filled by the property manager through the driver,
// as the property editor runs it.
class PropertiesControlEditingTest : public UiTest {
protected:
    // The order matters: the form must exist before the grid can create its window in it, and the
    // driver has its grid before the manager is given the driver as its control.
    void SetUp() override
    {
        UiTest::SetUp();
        registerGaugeBindingOnce();
        schema.loadFromString(std::string(kEditingSchemaText));
        form = std::make_unique<platform::ui::Form>("Properties");
        form->setBounds(0, 0, kEditingFormWidth, kEditingFormHeight);
        form->show();
        grid = std::make_unique<PropertiesControl>(&driver);
        window = &grid->create(*form);
        window->setBounds(0, 0, kEditingFormWidth, kEditingFormHeight);
        grid->onSize(kEditingFormWidth, kEditingFormHeight);
        driver.setGrid(grid.get(), grid->spinFeel());
        manager = std::make_unique<Properties::PropertyManager>(&schema, &history);
        manager->setControl(&driver);
        form->activate();
        app().processEvents();
    }
    // Takes things down from the user to the used: the manager goes while its driver still has a
    // grid, the driver lets go of the grid before it is deleted, and the form that holds the
    // grid's window goes last.
    void TearDown() override
    {
        manager.reset();
        driver.setGrid(nullptr, nullptr);
        grid.reset();
        form.reset();
        UiTest::TearDown();
    }

    // Finds a row by the label it displays. The row's untyped handle is the grid item itself,
    // hence the plain cast. A missing label records a failure and gives null, so callers assert on
    // the result before using it.
    JOZPropertyItem* item(const std::string& label)
    {
        for (PropertyRow& row : manager->getRows()) {
            if (row.getDisplayLabel() == label)
                return static_cast<JOZPropertyItem*>(row.handle);
        }
        ADD_FAILURE() << "no row " << label;
        return nullptr;
    }

    XMLSchema schema;
    CommandHistory history;
    BaseEventDispatcher notifier;
    JOZPropertiesControlDriver driver{nullptr, nullptr};
    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<PropertiesControl> grid;
    platform::ui::ChildWindow* window = nullptr;
    std::unique_ptr<Properties::PropertyManager> manager;
};

// Follows one edit all the way: the row shows "light", "heavy" is typed and confirmed, the object
// changes, and a single undo restores it.
TEST_F(PropertiesControlEditingTest, TextTypedIntoARowIsOneUndoableChangeOfTheObject)
{
    propctledit::Gauge gauge;
    manager->setSelection(&notifier, UnsortedSet<PropertySource*>{&gauge}, true);
    JOZPropertyItem* label = item("label");
    ASSERT_NE(nullptr, label);
    ASSERT_NE(nullptr, label->getValue());
    EXPECT_EQ("light", label->getValue()->getText());

    window->setFocus();
    app().processEvents();
    // Selecting the row is what brings up the editor that the next line asks for.
    grid->setSelectedItem(label);
    auto* editor = dynamic_cast<JOZPropInPlaceEdit*>(grid->getEditor());
    ASSERT_NE(nullptr, editor);
    editor->setFocus();
    app().processEvents();
    // Empties the field first, so that the typed characters are the whole text and do not join the
    // "light" already there.
    editor->setText("");
    platform::ui::typeCharacters(*editor, "heavy");
    platform::ui::pressKeys(*editor, "Return");
    app().processEvents();

    EXPECT_EQ("heavy", gauge.label);
    // Five characters and a Return must add up to one entry, not one for each key.
    EXPECT_EQ(1, history.getNumUndo());
    history.undo();
    EXPECT_EQ("light", gauge.label);
    EXPECT_EQ(0, history.getNumUndo());
}

// The scene's expression entries: one drives the gauge's label.
class GaugeExpressions : public Properties::ExpressionTargets {
public:
    // Notes each path asked for, answered or not. A path without ".label" gets an empty handle,
    // which stands for no expression.
    ValuePtr findExpressionText(const std::string& path) override
    {
        asked.push_back(path);
        if (path.find(".label") == std::string::npos)
            return ValuePtr();
        ValuePtr handle;
        handle.setTypeWord(ExprParser::PrimitiveProxyType<std::string>::instance());
        // The handle points at this object's own string, so the object has to outlive the handles
        // it gives out.
        handle.setPayloadPointer(&text);
        return handle;
    }
    std::string text = "0.5 * time";
    std::vector<std::string> asked;
};

// The row must show the expression's text in place of the property's value, and the object must
// keep its "light".
TEST_F(PropertiesControlEditingTest, ARowThatAnExpressionDrivesShowsItInBlue)
{
    // Windows colours are laid out as 0x00BBGGRR, so 0xFF0000 is blue 255, green 0, red 0.
    constexpr std::uint32_t kWindowsBlue = 0xFF0000;
    GaugeExpressions expressions;
    // Set before the selection, because the rows are made, and the expressions looked up, during
    // setSelection.
    driver.setExpressionTargets(&expressions);
    propctledit::Gauge gauge;
    manager->setSelection(&notifier, UnsortedSet<PropertySource*>{&gauge}, true);
    // Withdrawn before the first assertion that can leave the test early: the driver belongs to
    // the fixture and would otherwise keep a pointer to a local.
    driver.setExpressionTargets(nullptr);
    JOZPropertyItem* label = item("label");
    ASSERT_NE(nullptr, label);
    ASSERT_FALSE(expressions.asked.empty());
    EXPECT_EQ("0.5 * time", label->getValue()->getText());
    EXPECT_EQ(kWindowsBlue, label->getTextColor());
    EXPECT_EQ("light", gauge.label) << "the property itself is left alone";
}

// Writes down what the category buttons ask for.
class TargetSelectionRecorder : public Properties::TargetSelectionEditing {
public:
    // The reference cast throws std::bad_cast if the grid passes an owner that is not a
    // TargetOwner. The name in the entry tells which row's object was chosen.
    void editTargets(HasDependentSelection& owner) override
    {
        asked.push_back("edit " + dynamic_cast<propctledit::TargetOwner&>(owner).name);
    }
    void clearTargets(HasDependentSelection& owner) override
    {
        asked.push_back("clear " + dynamic_cast<propctledit::TargetOwner&>(owner).name);
    }
    std::vector<std::string> asked;
};

// Rows 0 "Rig" (a category), 1 "title", 2 "Targets" A, 3 "title",
// 4 "Targets" B; each of the three categories shows an object that owns
// targets or one that does not.
class PropertiesControlTargetButtonsTest : public ::testing::Test {
protected:
    // The grid gets no window here; the button handlers are called without one.
    void SetUp() override
    {
        schema.loadFromString(std::string(kEditingSchemaText));
        driver.setClient(&manager);
        driver.setGrid(&grid, grid.spinFeel());
        grid.setTargetSelectionEditing(&recorder);
    }
    // The grid is declared after the driver and so destroyed first; the driver has to let go of it
    // before that.
    void TearDown() override { driver.setGrid(nullptr, nullptr); }

    // Replaces all rows with the five described above. Each flag picks between an object with
    // targets and a plain one for its category. The driver is cleared before the list, so the
    // grid's items go before the rows they were made from.
    void build(bool topOwns, bool firstOwns, bool secondOwns)
    {
        driver.beginUpdate();
        driver.clear();
        rows.clear();
        MetaXMLElement& rig = schema.getElementDefinition("Rig");
        // The cast gives both branches one pointer type; TargetOwner* and Plain* have no common
        // type of their own.
        PropertyRow& top = add(&rig, nullptr, topOwns ? static_cast<PropertySource*>(&rigOwner) : &plain[0]);
        // The "title" rows carry no object, so the upward search also has to get past rows with
        // nothing to offer.
        add(rig.findAttributeDefinition("title"), &top, nullptr);
        first = add(&schema.getElementDefinition("Targets"), &top,
                    firstOwns ? static_cast<PropertySource*>(&ownerA) : &plain[1])
                    .handle;
        add(rig.findAttributeDefinition("title"), &top, nullptr);
        second = add(&schema.getElementDefinition("Targets"), &top,
                     secondOwns ? static_cast<PropertySource*>(&ownerB) : &plain[2])
                     .handle;
        driver.endUpdate();
    }

    // Fills in a row and adds it to the grid below its parent's item. The returned reference and
    // the stored parent pointers stay valid as more rows are added, because a std::list does not
    // move its elements.
    PropertyRow& add(MetaXMLElement* definition, PropertyRow* parent, PropertySource* object)
    {
        rows.emplace_back();
        PropertyRow& row = rows.back();
        row.definition = definition;
        row.parent = parent;
        row.valueHandle = ValuePtr("");
        if (object)
            row.iterator = PropertyIterator(object);
        row.handle = driver.addProperty(row, parent ? parent->handle : nullptr, false);
        return row;
    }

    // Null when the handle's item is not a category.
    static JOZCategoryItem* category(void* handle)
    {
        return dynamic_cast<JOZCategoryItem*>(static_cast<JOZPropertyItem*>(handle));
    }

    XMLSchema schema;
    CommandHistory history;
    Properties::PropertyManager manager{&schema, &history};
    JOZPropertiesControlDriver driver{nullptr, nullptr};
    PropertiesControl grid{&driver};
    TargetSelectionRecorder recorder;
    propctledit::TargetOwner rigOwner{"rig"};
    propctledit::TargetOwner ownerA{"A"};
    propctledit::TargetOwner ownerB{"B"};
    propctledit::Plain plain[3];
    std::list<PropertyRow> rows;
    void* first = nullptr;
    void* second = nullptr;
};

// Each case rebuilds the rows, clicks "Select" and then "Clear" on the same category, and compares
// the requests recorded for each.
TEST_F(PropertiesControlTargetButtonsTest, SelectLooksAtItsRowThenRowZeroThenUpwardsAndClearOnlyAtItsRow)
{
    struct Case {
        const char* name;
        bool topOwns;
        bool firstOwns;
        bool secondOwns;
        bool clickSecond;
        std::vector<std::string> afterSelect;
        std::vector<std::string> afterClear;
    };
    // In the second case both A and the rig own targets and B does not: a plain upward search from
    // row 4 would reach A at row 2 first, so "edit rig" proves that row 0 is tried before it. In
    // the last case only B, below the clicked row 2, owns targets, and nothing is asked.
    const Case cases[] = {
        {"its own row first", true, true, true, true, {"edit B"}, {"clear B"}},
        {"row zero before the rows above", true, true, false, true, {"edit rig"}, {}},
        {"the nearest row above", false, true, false, true, {"edit A"}, {}},
        {"no owner anywhere", false, false, false, true, {}, {}},
        {"never a row below", false, false, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.topOwns, c.firstOwns, c.secondOwns);
        JOZCategoryItem* clicked = category(c.clickSecond ? second : first);
        ASSERT_NE(nullptr, clicked);
        // Confirms that the clicked item sits at the row number the case relies on, 4 for the
        // second category and 2 for the first.
        EXPECT_EQ(c.clickSecond ? 4u : 2u, clicked->getID());
        recorder.asked.clear();
        grid.onSetSelectionClicked(clicked);
        EXPECT_EQ(c.afterSelect, recorder.asked);
        // Emptied between the clicks, so that an entry left by "Select" cannot pass for one from
        // "Clear".
        recorder.asked.clear();
        grid.onClearSelectionClicked(clicked);
        EXPECT_EQ(c.afterClear, recorder.asked);
    }
}

// The mark is set by the click, lasts until rows are next built and is gone once that build has
// ended.
TEST_F(PropertiesControlTargetButtonsTest, TheAddButtonMarksTheRowsOfTheNextBuildAsAdded)
{
    // Supplies the category to click, and shows that an ordinary build leaves no mark.
    build(false, false, false);
    EXPECT_FALSE(driver.areRowsBeingAdded());
    grid.onDynAddClicked(category(first), nullptr);
    EXPECT_TRUE(driver.areRowsBeingAdded());
    // The remove button leaves the mark alone, and a build's end clears it.
    grid.onDynRemoveClicked(category(first), nullptr);
    EXPECT_TRUE(driver.areRowsBeingAdded());
    build(false, false, false);
    EXPECT_FALSE(driver.areRowsBeingAdded());
}

} // namespace
