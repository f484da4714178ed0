/*
 * Exercises a script variable through its whole life: type and initial text, the value built from
 * them, saving and loading, recording to a frame buffer, copying, and editing through properties,
 * schema and scripts. The fixture registers types and bindings, then installs the text evaluator
 * before each test and removes it afterwards, as that pointer is shared by the whole process.
 * Cases that differ only in data sit in tables of rows, with a trace naming the failing one.
 * Recording tests register a slot, write frames, link a live value and move the visible iterator
 * before they restore.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/persist/FileProject.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/script/ExpressionTextEvaluator.h"
#include "base/expr/values/InitialValueEvaluator.h"
#include "base/expr/values/ObjectType.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "tests/support/UserInterfaceFlagScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

using ExprParser::ValuePtr;
using QXData::ValuePtrData;
using namespace valuetest;

namespace {

// An object with properties that Object variables create by name.
class VariableTestGauge : public PropertySource {
public:
    float level = 0.0f;
    void copyFrom(SymbolSource* other) override
    {
        // The cast gives null for a null source or one of another class, and level then keeps its
        // value.
        if (auto* gauge = dynamic_cast<VariableTestGauge*>(other))
            level = gauge->level;
    }
};

// A real value that a scope publishes under a name.
class Amplitude : public SymbolSource {
public:
    explicit Amplitude(float value) : m_value(value) {}
    ValuePtr getSymbol(const std::string& name) override
    {
        // Names compare exactly, and an empty ValuePtr is the answer for a name this scope does
        // not have.
        return name == "Amplitude" ? ValuePtr(m_value) : ValuePtr();
    }

private:
    float m_value;
};

class ValuePtrDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerExpressionTypesOnce();
        registerBuiltinBindingsOnce();
        // SetUp runs before each test while the class factory is a single shared instance, so the
        // flag lets the registration run just once per process.
        static std::once_flag once;
        std::call_once(once, [] {
            ClassFactory<SymbolSource>::getInstance().registerClass<VariableTestGauge>();
            ValuePtrData::registerBindings();
        });
        // The evaluator is a member of the fixture, so the installed pointer is good only until
        // this test object is destroyed; TearDown removes it before then.
        ExprParser::InitialValueEvaluator::install(&m_evaluator);
    }
    void TearDown() override
    {
        ExprParser::InitialValueEvaluator::install(nullptr);
        // The buffer a test sets here is a local of its body and is gone by now. Clearing the
        // pointer keeps it from reaching the next test.
        ValuePtrData::setVariableFrameBuffer(nullptr);
    }

    static std::string rendered(const AdvXMLParser::Element& element)
    {
        std::string out;
        // The formatter appends to out while the element is written, so out must outlive it. The
        // flags add no layout, which lets callers compare the text byte for byte.
        XMLFormatter formatter(out, "", XMLFormatter::COMPACT | XMLFormatter::VERBATIM);
        element.write(formatter);
        return out;
    }

    static std::string saved(ValuePtrData& variable)
    {
        // The caller supplies the element and saveToElement fills it in, so the tag in the
        // expected texts comes from this name.
        AdvXMLParser::Document document("Variable");
        variable.saveToElement(document.getRootElement());
        return rendered(document.getRootElement());
    }

    static void load(ValuePtrData& variable, const std::string& text)
    {
        auto document = AdvXMLParser::Parser().parse(text);
        variable.loadFromElement(document->getRootElement());
    }

private:
    ExprParser::ExpressionTextEvaluator m_evaluator;
};

// The default constructor stores the text "0" without evaluating it, which is why the value is
// null although the type is already Real.
TEST_F(ValuePtrDataTest, ANewVariableIsAnUnnamedRealOfTextZeroWithoutValue)
{
    const ValuePtrData variable;
    EXPECT_EQ("", variable.getName());
    EXPECT_EQ("Real", variable.getType());
    EXPECT_EQ("0", variable.getInitialValue());
    EXPECT_TRUE(ExprParser::isNullValue(variable.getValue()));
    EXPECT_EQ("", variable.getPropertyType());
    EXPECT_EQ("", variable.getComment());
    EXPECT_EQ(ValuePtrData::kNoSlot, variable.getSlot());
    EXPECT_EQ(nullptr, variable.getLiveValue());
}

// Setting a type swaps the text for the type's default only when it is exactly "0". "0.0" and " 0"
// count as text the user wrote and stay. The value is built from the resulting text and converted
// to the type: "2.6" as Int keeps its text but gives 3, so the conversion rounds and does not
// truncate.
TEST_F(ValuePtrDataTest, SetTypeRewritesOnlyAZeroTextAndTakesRealForUnknownNames)
{
    struct Row {
        const char* text;
        const char* typeName;
        const char* type;     // getType afterwards
        const char* newText;  // the initial value afterwards
        const char* value;    // the value built, as text
    };
    const Row rows[] = {
        {"0", "Real", "Real", "0.0", "0.0"},
        {"0", "Int", "Int", "0", "0"},
        {"0", "Bool", "Bool", "false", "false"},
        {"0", "String", "String", "", ""},
        {"0", "Vector", "Vector", "Vector(0.0, 0.0, 0.0)", "Vector(0.0, 0.0, 0.0)"},
        {"0", "Object", "Object", "", ""},  // no default object: emptied
        {"0", "nonsense", "Real", "0.0", "0.0"},
        {"0", "real", "Real", "0.0", "0.0"}, // names compare exactly
        {"0.0", "Int", "Int", "0.0", "0"},
        {"2.6", "Int", "Int", "2.6", "3"},
        {" 0", "String", "String", " 0", " 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " as " + row.typeName);
        ValuePtrData variable;
        // The text goes in first because setType looks at it to decide on the rewrite; in the
        // other order the row's text would simply replace the default.
        variable.setInitialValue(row.text);
        variable.setType(row.typeName);
        EXPECT_EQ(row.type, variable.getType());
        EXPECT_EQ(row.newText, variable.getInitialValue());
        // An Object without text has a null value, which is not passed to text(); its row expects
        // the empty string instead.
        if (ExprParser::isNullValue(variable.getValue()))
            EXPECT_EQ("", std::string(row.value));
        else
            EXPECT_EQ(row.value, text(variable.getValue()));
    }
}

TEST_F(ValuePtrDataTest, NamesInTheTextResolveOnlyWithAScopeThatResolvesThem)
{
    // Name look-ups go through the current resolver, as in a run.
    SymbolResolver resolver(nullptr);
    // The constructor builds the value at once and has no scope to offer, so Amplitude counts as 0
    // and the product is 0 * 2 = 0.
    ValuePtrData variable("gain", "Real", "Amplitude * 2");
    EXPECT_FLOAT_EQ(0.0f, real(variable.getValue())) << "unresolved names count as 0";

    Amplitude scope(1.5f);
    ValuePtr built;
    // With true the scope answers for Amplitude, giving 1.5 * 2 = 3. The call below passes the
    // same scope with false, and the name counts as 0 again, so the flag alone decides whether the
    // scope is used.
    variable.createValue(built, &scope, true);
    EXPECT_FLOAT_EQ(3.0f, real(built));
    variable.createValue(built, &scope, false);
    EXPECT_FLOAT_EQ(0.0f, real(built));
}

// Either way a text that cannot be evaluated leaves a null result; the user interface flag decides
// only whether a line goes to standard output.
TEST_F(ValuePtrDataTest, AFailedValuePrintsItsLineOnlyWithoutTheUserInterface)
{
    for (bool interactive : {false, true}) {
        SCOPED_TRACE(interactive);
        const testsupport::UserInterfaceFlagScope flag(interactive);
        ValuePtrData variable("speed", "Real", "1");
        // A Real is not rebuilt when its text changes, so the broken text is stored here and first
        // evaluated by createValue below, inside the capture.
        variable.setInitialValue("1 +");
        // Starts with a real value so that the null check proves the failed build clears the
        // result and does not leave the old 2.0 behind.
        ValuePtr built(2.0f);
        testing::internal::CaptureStdout();
        variable.createValue(built, nullptr, false);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ExprParser::isNullValue(built));
        if (interactive) {
            EXPECT_EQ("", printed);
        } else {
            // Searching backwards from position 0 can match only at the start, so 0 means that the
            // line begins with this prefix.
            EXPECT_EQ(0u, printed.rfind("Error creating Variable speed: ", 0)) << printed;
            // Longer than the prefix plus its newline, so the line also carries the text of the
            // error.
            EXPECT_GT(printed.size(), std::string("Error creating Variable speed: \n").size());
        }
    }
}

// A Real keeps the value 1 after its text becomes "2", so text and value may differ until the next
// build. An Object is built at once from the class name in its text.
TEST_F(ValuePtrDataTest, OnlyAnObjectVariableRebuildsWhenItsTextChanges)
{
    ValuePtrData number("n", "Real", "1");
    number.setInitialValue("2");
    EXPECT_EQ("2", number.getInitialValue());
    EXPECT_FLOAT_EQ(1.0f, real(number.getValue())) << "rebuilt when a run-time state is built";

    ValuePtrData object("o", "Object", "");
    EXPECT_TRUE(ExprParser::isNullValue(object.getValue()));
    object.setInitialValue("VariableTestGauge");
    ASSERT_EQ(ExprParser::ValueKinds::Object, kind(object.getValue()));
    // The cast confirms that the object was created from the class name which SetUp registered
    // with the factory, and is not merely some object.
    auto* gauge = dynamic_cast<VariableTestGauge*>(
        object.getValue().getType()->getSymbolSource(object.getValue()));
    EXPECT_NE(nullptr, gauge);
}

// The description is the type, three spaces and the name. A linked live value follows in braces,
// except for an Object, where it is left out.
TEST_F(ValuePtrDataTest, TheDescriptionShowsALinkedLiveValueOfAPlainType)
{
    ValuePtrData variable("speed", "Real", "1");
    EXPECT_EQ("Real   speed", variable.getPropertyDescription());
    // The variable keeps the address and not a copy, so the live value has to stay in place while
    // it is linked.
    ValuePtr live(2.5f);
    variable.setLiveValue(&live);
    EXPECT_EQ("Real   speed   { 2.5 }", variable.getPropertyDescription());

    ValuePtrData object("o", "Object", "VariableTestGauge");
    // Links a live value that is not null, so the missing braces can only come from the type.
    ValuePtr liveObject = object.getValue();
    object.setLiveValue(&liveObject);
    EXPECT_EQ("Object   o", object.getPropertyDescription());
}

// Two spellings of the attributes are read, but saving uses the short one. There the type is a
// number, running in the order of the rows from 0 for Real to 4 for Vector, and fk, ja, de and gu
// carry the name, initial text, property type and comment. Changing one of these names or numbers
// would make stored files unreadable.
TEST_F(ValuePtrDataTest, BothElementFormsReadAndTheCompactFormIsWrittenByteForByte)
{
    struct Row {
        const char* type;
        const char* initial;
        const char* compact; // written, and read back to the same
        const char* longForm;
    };
    const Row rows[] = {
        {"Real", "2.5", R"x(<Variable fk="v" kg="0" ja="2.5" de="Speed" gu="note"/>)x",
         R"x(<Variable type="Real" name="v" initialValue="2.5" propertyType="Speed" comment="note"/>)x"},
        {"Int", "3", R"x(<Variable fk="v" kg="1" ja="3" de="Speed" gu="note"/>)x",
         R"x(<Variable type="Int" name="v" initialValue="3" propertyType="Speed" comment="note"/>)x"},
        {"Bool", "true", R"x(<Variable fk="v" kg="2" ja="true" de="Speed" gu="note"/>)x",
         R"x(<Variable type="Bool" name="v" initialValue="true" propertyType="Speed" comment="note"/>)x"},
        {"String", "left", R"x(<Variable fk="v" kg="3" ja="left" de="Speed" gu="note"/>)x",
         R"x(<Variable type="String" name="v" initialValue="left" propertyType="Speed" comment="note"/>)x"},
        {"Vector", "Vector(0, 1, 0)", R"x(<Variable fk="v" kg="4" ja="Vector(0, 1, 0)" de="Speed" gu="note"/>)x",
         R"x(<Variable type="Vector" name="v" initialValue="Vector(0, 1, 0)" propertyType="Speed" comment="note"/>)x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        ValuePtrData written("v", row.type, row.initial);
        written.setPropertyType("Speed");
        written.setComment("note");
        EXPECT_EQ(row.compact, saved(written));

        // Each form is loaded into a fresh variable, and both must save as the compact text, so a
        // file in the long form changes its spelling once it is saved again.
        for (const char* form : {row.compact, row.longForm}) {
            SCOPED_TRACE(form);
            ValuePtrData read;
            load(read, form);
            EXPECT_EQ("v", read.getName());
            EXPECT_EQ(row.type, read.getType());
            EXPECT_EQ(row.initial, read.getInitialValue());
            EXPECT_EQ("Speed", read.getPropertyType());
            EXPECT_EQ("note", read.getComment());
            // Loading also builds the value, not just the text, so both variables must show the
            // same one.
            EXPECT_EQ(text(written.getValue()), text(read.getValue()));
            EXPECT_EQ(row.compact, saved(read));
        }
    }
}

// Loading has to replace a value that is already built, or the variable would keep the old one
// beside its new text. The tag, here wx, plays no part in reading, and the type may be given by
// name under either type or kw.
TEST_F(ValuePtrDataTest, AVariableThatHadAValueOfTheSameTypeTakesTheTextItReads)
{
    struct Row {
        const char* element;
        const char* value;
    };
    const Row rows[] = {
        {R"x(<wx type="Real" name="speed" initialValue="2"/>)x", "2.0"},
        {R"x(<wx type="Int" name="laps" initialValue="3"/>)x", "3"},
        {R"x(<wx kw="Real" fk="speed" ja="4.5"/>)x", "4.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        // As a list of variables makes its entries: a value built already.
        ValuePtrData read{std::string(), row.element[8] == 'I' ? "Int" : "Real", std::string()};
        // Makes sure there is a typed value before the load, since without one the test would pass
        // through the path for empty variables.
        ASSERT_NE(nullptr, read.getValue().getType());
        load(read, row.element);
        EXPECT_EQ(row.value, text(read.getValue()));
    }
}

// A type read from an element follows the rule of setType, whether it comes as a number or a name:
// "0" with kg 3 becomes the empty text of a String. Numbers that match no variable type, such as
// 11 and 99, give an empty type name and leave the text alone.
TEST_F(ValuePtrDataTest, AStoredKindNumberRewritesAZeroTextAsSetTypeDoes)
{
    struct Row {
        const char* stored;
        const char* type;
        const char* text;
    };
    const Row rows[] = {
        {R"x(<Variable fk="v" kg="1" ja="0"/>)x", "Int", "0"},
        {R"x(<Variable fk="v" kg="0" ja="0"/>)x", "Real", "0.0"},
        {R"x(<Variable fk="v" kg="3" ja="0"/>)x", "String", ""},
        {R"x(<Variable fk="v" kw="Bool" ja="0"/>)x", "Bool", "false"},
        {R"x(<Variable fk="v" kg="11" ja="0"/>)x", "", "0"}, // a kind without a type
        {R"x(<Variable fk="v" kg="99" ja="0"/>)x", "", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        ValuePtrData read;
        load(read, row.stored);
        EXPECT_EQ(row.type, read.getType());
        EXPECT_EQ(row.text, read.getInitialValue());
    }
}

// Recording takes the live value when one is linked and the variable's own value otherwise.
// Restoring writes the visible frame's value into the live value.
TEST_F(ValuePtrDataTest, APlainVariableRecordsItsLiveValueAndRestoresIt)
{
    // Declared before the variable and therefore destroyed after it, so the buffer outlives
    // whatever is registered with it.
    FrameBuffer buffer;
    ValuePtrData::setVariableFrameBuffer(&buffer);
    ValuePtrData speed("speed", "Real", "1");
    speed.registerBuffer(buffer, false);
    const int slot = speed.getSlot();
    ASSERT_NE(ValuePtrData::kNoSlot, slot);
    EXPECT_EQ(&speed, buffer.getBufferedValuePtrObject(slot));
    speed.registerBuffer(buffer, true);
    EXPECT_EQ(slot, speed.getSlot()) << "onlyIfNew keeps the slot";

    // Unlinked, the variable's own value is recorded.
    buffer.writeNextFrame(buffer.getRecordIterator());
    ValuePtr live(4.0f);
    speed.setLiveValue(&live);
    // Two frames now exist: frame 1 holds the variable's own 1 and frame 2 the live 4.
    buffer.writeNextFrame(buffer.getRecordIterator());

    // A value found in neither frame, so the checks below can pass only if restoring really wrote
    // to live.
    live = ValuePtr(9.0f);
    FrameBufferIterator& visible = buffer.getVisibleIterator();
    // Frames count from 1, so this is the first one written.
    visible.goToFrame(1);
    speed.restoreFromBuffer(buffer);
    EXPECT_FLOAT_EQ(1.0f, real(live));
    visible.goToFrame(2);
    speed.restoreFromBuffer(buffer);
    EXPECT_FLOAT_EQ(4.0f, real(live));

    // Taking a new slot gives the old one back.
    speed.registerBuffer(buffer, false);
    EXPECT_NE(slot, speed.getSlot());
    EXPECT_EQ(nullptr, buffer.getBufferedValuePtrObject(slot));
    // Kept aside because getSlot answers kNoSlot once the slot is released, and the buffer still
    // has to be asked about the old number.
    const int second = speed.getSlot();
    speed.releaseSlot();
    EXPECT_EQ(nullptr, buffer.getBufferedValuePtrObject(second));
    EXPECT_EQ(ValuePtrData::kNoSlot, speed.getSlot());
}

// Registering an Object is accepted but gives it no slot. A plain variable gets one, yet restoring
// it without a live value leaves its own value at 1.
TEST_F(ValuePtrDataTest, ObjectVariablesTakeNoSlotAndUnlinkedOnesRestoreNothing)
{
    FrameBuffer buffer;
    ValuePtrData object("o", "Object", "VariableTestGauge");
    object.registerBuffer(buffer, false);
    EXPECT_EQ(ValuePtrData::kNoSlot, object.getSlot());

    ValuePtrData speed("speed", "Real", "1");
    speed.registerBuffer(buffer, false);
    buffer.writeNextFrame(buffer.getRecordIterator());
    buffer.getVisibleIterator().goToFrame(1);
    speed.restoreFromBuffer(buffer); // no live value: nothing to write into
    EXPECT_FLOAT_EQ(1.0f, real(speed.getValue()));
    // speed still holds its slot and is destroyed before buffer, so the pointer is set while both
    // exist.
    ValuePtrData::setVariableFrameBuffer(&buffer);
}

// Name, comment and other settings are copied, but the slot and the live link belong to one
// variable. If a copy shared the slot, destroying it would give back a slot the source still
// records into.
TEST_F(ValuePtrDataTest, ACopyHasNeitherSlotNorLinkAndLeavesTheSourcesSlotAlone)
{
    FrameBuffer buffer;
    ValuePtrData::setVariableFrameBuffer(&buffer);
    // Held by pointer so that the test can destroy the source midway and then look at the buffer.
    auto source = std::make_unique<ValuePtrData>("speed", "Real", "1");
    source->setComment("c");
    ValuePtr live(4.0f);
    source->setLiveValue(&live);
    source->registerBuffer(buffer, false);
    const int slot = source->getSlot();
    {
        const ValuePtrData copy(*source);
        EXPECT_EQ("speed", copy.getName());
        EXPECT_EQ("c", copy.getComment());
        EXPECT_EQ(ValuePtrData::kNoSlot, copy.getSlot());
        EXPECT_EQ(nullptr, copy.getLiveValue());
        ValuePtrData assigned;
        // Assignment must follow the same rule as the copy constructor above. Both copies are
        // destroyed at the end of this block, before the slot is checked.
        assigned = *source;
        EXPECT_EQ(ValuePtrData::kNoSlot, assigned.getSlot());
        EXPECT_EQ(nullptr, assigned.getLiveValue());
    }
    EXPECT_EQ(source.get(), buffer.getBufferedValuePtrObject(slot)) << "the copies gave back no slot of the source";
    // Recording after the copies went asks the source, which is still there.
    buffer.writeNextFrame(buffer.getRecordIterator());
    // 4 and not the initial 1 shows that the source has also kept its live link.
    EXPECT_FLOAT_EQ(4.0f, real(buffer.getRecordIterator().getBufferedValuePtr(slot)));
    // The destructor gives the slot back, so the next frame no longer asks this variable for a
    // value.
    source.reset();
    EXPECT_EQ(nullptr, buffer.getBufferedValuePtrObject(slot));
    buffer.writeNextFrame(buffer.getRecordIterator()); // reaches no freed variable
}

// A property value refers to the variable's own field, so assigning through its type changes the
// variable itself.
TEST_F(ValuePtrDataTest, TheGridReadsAndWritesTheVariableThroughItsProperties)
{
    ValuePtrData variable("speed", "Real", "2");
    ValuePtr name = variable.getPropertyValue(XMLNames::getToken("name"));
    EXPECT_EQ("speed", text(name));
    name.getType()->assign(name, ValuePtr("pace"));
    EXPECT_EQ("pace", variable.getName());

    ValuePtr type = variable.getPropertyValue(XMLNames::getToken("type"));
    // The text is "2" and not "0", so changing the type does not rewrite it.
    type.getType()->assign(type, ValuePtr("Int"));
    EXPECT_EQ("Int", variable.getType());

    ValuePtr initial = variable.getPropertyValue(XMLNames::getToken("initialValue"));
    initial.getType()->assign(initial, ValuePtr("7"));
    EXPECT_EQ("7", variable.getInitialValue());

    ValuePtr propertyType = variable.getPropertyValue(XMLNames::getToken("propertyType"));
    propertyType.getType()->assign(propertyType, ValuePtr("Angle"));
    EXPECT_EQ("Angle", variable.getPropertyType());

    // The description is put together from the current fields and so shows both edits made above.
    EXPECT_EQ("Int   pace", text(variable.getPropertyValue(XMLNames::getToken("description"))));
    // The comment is not offered as a property here, though scripts can reach it by name through
    // the reflection registry.
    EXPECT_TRUE(ExprParser::isNullValue(variable.getPropertyValue(XMLNames::getToken("comment"))));
}

// A Real leaves each token as it is and has no properties to list. An Object turns its initial
// value into a creatable symbol, maps the token just below EmbeddedObject to EmbeddedObject, and
// offers the properties of the object it built.
TEST_F(ValuePtrDataTest, TheSchemaDescribesObjectsAsCreatableAndEmbedsTheirProperties)
{
    const int initialValue = XMLNames::getToken("initialValue");
    const int embedded = XMLNames::getToken("EmbeddedObject");
    const int withProperties = XMLNames::getToken("EmbeddedObjectWithProperties");
    MetaXMLElement* definition = nullptr;

    ValuePtrData number("n", "Real", "1");
    EXPECT_EQ(initialValue, number.mapTypeToken(initialValue, nullptr, definition));
    EXPECT_EQ(embedded - 1, number.getTypeToken(embedded - 1));
    EXPECT_TRUE(number.getPropertyIterator().isNull());

    ValuePtrData object("o", "Object", "VariableTestGauge");
    EXPECT_EQ(XMLNames::getToken("CreateableSymbol"), object.mapTypeToken(initialValue, nullptr, definition));
    EXPECT_EQ(embedded, object.getTypeToken(embedded - 1));
    EXPECT_EQ(withProperties, object.getTypeToken(withProperties));
    EXPECT_FALSE(object.getPropertyIterator().isNull());
    // No schema was passed, so none of the calls had a definition to hand out.
    EXPECT_EQ(nullptr, definition);
}

TEST_F(ValuePtrDataTest, APropertyTypeNamesTheSchemaDefinitionOfTheInitialValue)
{
    XMLSchema schema;
    schema.load(FileProject::getInstance().getImportPath("XML", "xmlSchema"));
    const int initialValue = XMLNames::getToken("initialValue");
    ValuePtrData variable("turn", "Int", "2");
    MetaXMLElement* definition = nullptr;
    variable.mapTypeToken(initialValue, &schema, definition);
    EXPECT_EQ(nullptr, definition) << "no property type, no definition";

    variable.setPropertyType("Units");
    // Without this check a schema lacking Units would give null on both sides of the comparison
    // below, and the test would pass without proving anything.
    ASSERT_NE(nullptr, schema.findDefinition("Units"));
    EXPECT_EQ(initialValue, variable.mapTypeToken(initialValue, &schema, definition));
    EXPECT_EQ(schema.findDefinition("Units"), definition);

    // A fresh pointer, since definition is already set and could not show that a call leaves its
    // argument alone.
    MetaXMLElement* other = nullptr;
    EXPECT_EQ(XMLNames::getToken("name"), variable.mapTypeToken(XMLNames::getToken("name"), &schema, other));
    EXPECT_EQ(nullptr, other) << "only the initial value is described by it";
    variable.setPropertyType("NoSuchDefinition");
    variable.mapTypeToken(initialValue, &schema, other);
    EXPECT_EQ(nullptr, other);
}

TEST_F(ValuePtrDataTest, ScriptsReadAndWriteTheComment)
{
    ValuePtrData variable("speed", "Real", "1");
    variable.setComment("before");
    ValuePtr comment;
    // The symbol found is tied to the variable, so the assignment below writes into its comment
    // and not into a temporary string.
    ReflectionRegistry::getInstance().getSymbol(comment, &variable, "comment", nullptr);
    ASSERT_FALSE(ExprParser::isNullValue(comment));
    EXPECT_EQ("before", text(comment));
    comment.getType()->assign(comment, ValuePtr("after"));
    EXPECT_EQ("after", variable.getComment());
}

} // namespace
