/*
 * Checks a list of named variables and its owner: freeing a variable's frame buffer slot when it
 * leaves the list, loading and saving the list as XML, and looking variables up by name. The
 * fixture points the frame buffer shared by all variables at its own one for the length of a test
 * and clears it afterwards. Tests that involve slots add variables through the fixture, which
 * registers a recorded value and gives the variable the resulting slot.
 */
#include "scene/model/services/VariableDataOwner.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/HasBufferedValuePtr.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/expr/script/ExpressionTextEvaluator.h"
#include "base/expr/values/InitialValueEvaluator.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "scene/model/characters/tests/CharacterFileSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::ValuePtrData;
using QXData::VariableDataOwner;

namespace {

// A recorded value that a frame buffer slot can hold.
class BufferedValue : public HasBufferedValuePtr {
public:
    // The tests recognise a recorded value by its address in the slot; none of them reads the 1.0
    // filled in here.
    void fillBufferedValue(ExprParser::ValuePtr& out) override { out.setReal(1.0f); }
    void applyBufferedValue(const ExprParser::ValuePtr&) override {}
};

class VariableDataOwnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        characterfile::registerOnce();
        valuetest::registerStandardTypesOnce();
        // The pointer is shared by all ValuePtrData, while the buffer belongs to this one test
        // object. TearDown has to clear it, or later code would be left with the address of a
        // destroyed buffer.
        ValuePtrData::setVariableFrameBuffer(&frameBuffer);
    }
    void TearDown() override { ValuePtrData::setVariableFrameBuffer(nullptr); }

    // The list takes ownership of the variable and the returned pointer only observes it. The
    // buffer is handed the address of recorded, so the caller's object has to outlive the uses of
    // that slot.
    ValuePtrData* addVariable(const std::string& name, BufferedValue& recorded)
    {
        auto variable = std::make_unique<ValuePtrData>(name, "Real", "2");
        variable->setSlot(frameBuffer.registerValuePtr(&recorded));
        // Taken before the move, after which the unique_ptr is empty.
        ValuePtrData* added = variable.get();
        owner.getVariables().add(std::move(variable));
        return added;
    }

    FrameBuffer frameBuffer;
    // Declared after the buffer and therefore destroyed before it.
    VariableDataOwner owner;
};

TEST_F(VariableDataOwnerTest, AnUndoableRemoveFreesTheVariablesSlot)
{
    BufferedValue first, second;
    ValuePtrData* a = addVariable("a", first);
    ValuePtrData* b = addVariable("b", second);
    // The numbers are noted first, because the removal resets the variable's own slot and the
    // buffer then has to be asked by the old number.
    const int slotA = a->getSlot();
    const int slotB = b->getSlot();
    ASSERT_EQ(frameBuffer.getBufferedValuePtrObject(slotA), &first);

    VariableDataOwner::Variables::RemoveElementCommand remove(owner.getVariables(),
                                                             &owner.getVariables().getDispatcher(), a, &owner);
    remove.execute();
    // The removed variable can still be read here: the command holds on to it so that the removal
    // can be undone. The other variable keeps both its number and its entry in the buffer.
    EXPECT_EQ(a->getSlot(), ValuePtrData::kNoSlot);
    EXPECT_EQ(frameBuffer.getBufferedValuePtrObject(slotA), nullptr);
    EXPECT_EQ(frameBuffer.getBufferedValuePtrObject(slotB), &second);
    EXPECT_EQ(b->getSlot(), slotB);
}

TEST_F(VariableDataOwnerTest, WithoutAFrameBufferTheSlotIsStillDropped)
{
    BufferedValue recorded;
    ValuePtrData* a = addVariable("a", recorded);
    const int slot = a->getSlot();
    ValuePtrData::setVariableFrameBuffer(nullptr);
    // The notification is called directly, without removing the variable from the list. With no
    // buffer set the owner cannot reach the entry, so only the variable forgets its number and the
    // buffer still holds the recorded value.
    owner.elementRemoved(a, 0);
    EXPECT_EQ(a->getSlot(), ValuePtrData::kNoSlot);
    EXPECT_EQ(frameBuffer.getBufferedValuePtrObject(slot), &recorded);
}

TEST_F(VariableDataOwnerTest, LoadingReplacesTheListAndNamesAnswerInOrder)
{
    BufferedValue recorded;
    // Only the number is kept, since loading replaces the list and the old variable with it.
    const int oldSlot = addVariable("old", recorded)->getSlot();
    const std::string text = "<State><Var type=\"Bool\" name=\"speed\"/><Other name=\"x\"/>"
                             "<Var type=\"Real\" name=\"turn\" initialValue=\"3\"/>"
                             "<Var type=\"Real\" name=\"speed\" initialValue=\"4\"/></State>";
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    owner.loadVariables(document->getRootElement(), "Var");
    EXPECT_EQ(frameBuffer.getBufferedValuePtrObject(oldSlot), nullptr);

    // Names are appended, so the entry already there stays in front. Duplicates are listed too,
    // and the element called Other is passed over because only Var items are loaded.
    std::vector<std::string> names = {"kept"};
    owner.getVariableNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "speed", "turn", "speed"}));
    // The first of two equal names answers.
    EXPECT_EQ(owner.getSymbol("speed").getType(), ExprParser::getStandardTypeByName("Bool"));
    EXPECT_EQ(owner.getSymbol("turn").getType(), ExprParser::getStandardTypeByName("Real"));
    // An unknown name is no error; it answers with the type of a default-made value.
    EXPECT_EQ(owner.getSymbol("nothing").getType(), ExprParser::ValuePtr().getType());
}

std::string rendered(const AdvXMLParser::Element& root)
{
    std::string text;
    // The expected texts below contain no line breaks or indentation, so the formatter must not
    // add any.
    XMLFormatter formatter(text, "", XMLFormatter::COMPACT | XMLFormatter::VERBATIM);
    root.write(formatter);
    return text;
}

TEST_F(VariableDataOwnerTest, SavedVariablesAreItemsInOrderInsideTheirContainer)
{
    auto speed = std::make_unique<ValuePtrData>("speed", "Real", "2");
    speed->setComment("m/s");
    owner.getVariables().add(std::move(speed));
    owner.getVariables().add(std::make_unique<ValuePtrData>("on", "Bool", "true"));
    // The type is written as a number, 0 for Real and 2 for Bool. The comment attribute gu appears
    // only where a comment was set, so the second item has none.
    const std::string items = "<Variable fk=\"speed\" kg=\"0\" ja=\"2\" gu=\"m/s\"/>"
                              "<Variable fk=\"on\" kg=\"2\" ja=\"true\"/>";
    struct Case {
        const char* containerName;
        std::string expected;
    };
    // A null and an empty container name mean the same: the items go straight into the parent
    // element.
    const Case cases[] = {
        {"Parameters", "<State><Parameters>" + items + "</Parameters></State>"},
        {nullptr, "<State>" + items + "</State>"},
        {"", "<State>" + items + "</State>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.containerName ? c.containerName : "no container");
        AdvXMLParser::Document document("State");
        owner.saveVariables(document.getRootElement(), c.containerName, "Variable");
        EXPECT_EQ(c.expected, rendered(document.getRootElement()));
    }

    // An empty list writes no container either.
    VariableDataOwner empty;
    AdvXMLParser::Document document("State");
    empty.saveVariables(document.getRootElement(), "Parameters", "Variable");
    EXPECT_EQ("<State/>", rendered(document.getRootElement()));
}

TEST_F(VariableDataOwnerTest, SavedVariablesLoadBackAsTheyWere)
{
    owner.getVariables().add(std::make_unique<ValuePtrData>("turn", "Real", "0.5"));
    owner.getVariables().add(std::make_unique<ValuePtrData>("label", "String", "left"));
    owner.getVariables().add(std::make_unique<ValuePtrData>("count", "Int", "3"));
    AdvXMLParser::Document document("State");
    // The item name is the caller's choice; saving and loading only have to use the same one.
    owner.saveVariables(document.getRootElement(), nullptr, "wx");

    VariableDataOwner read;
    read.loadVariables(document.getRootElement(), "wx");
    // Fatal on a wrong count, as the loop below indexes both lists up to 3.
    ASSERT_EQ(read.getVariables().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const ValuePtrData& before = *owner.getVariables().at(i);
        const ValuePtrData& after = *read.getVariables().at(i);
        EXPECT_EQ(before.getName(), after.getName());
        EXPECT_EQ(before.getType(), after.getType());
        // This compares the initial texts, not evaluated values; no evaluator is installed in this
        // test.
        EXPECT_EQ(before.getInitialValue(), after.getInitialValue());
    }
}

// Installs the program's evaluator of initial-value texts for one test and
// takes it away again, as a test program without the base registration has
// none.
class ProgramEvaluator {
public:
    ProgramEvaluator() { ExprParser::ExpressionTextEvaluator::install(); }
    // The evaluator is global, so it is removed in a destructor, which also runs when a fatal
    // check leaves the test early.
    ~ProgramEvaluator() { ExprParser::InitialValueEvaluator::install(nullptr); }
};

TEST_F(VariableDataOwnerTest, ARealReadWithItsInitialTextHoldsThatValue)
{
    ProgramEvaluator evaluator;
    // The same value in three spellings: long attribute names, short ones with the type by name,
    // and short ones with the type by number. The last one's text, 1 + 1, shows that the text is
    // evaluated as an expression and not just read as a number.
    const std::string text = "<State><Var type=\"Real\" name=\"long\" initialValue=\"2\"/>"
                             "<Var kw=\"Real\" fk=\"compact\" ja=\"2\"/>"
                             "<Var kg=\"0\" fk=\"numbered\" ja=\"1 + 1\"/></State>";
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    owner.loadVariables(document->getRootElement(), "Var");
    for (const char* name : {"long", "compact", "numbered"}) {
        SCOPED_TRACE(name);
        const ExprParser::ValuePtr value = owner.getSymbol(name);
        // Fatal on a wrong type, because the next line reads the value through that type as a
        // real.
        ASSERT_EQ(value.getType(), ExprParser::getStandardTypeByName("Real"));
        EXPECT_EQ(value.getType()->getReal(value), 2.0f);
    }
}

} // namespace
