/*
 * Checks that variables and the frame buffer slots that record them stay in step when a variable
 * is removed or the list is reloaded. The fixture installs its own frame buffer as the shared one,
 * and addVariable puts a variable with a registered slot into the owner. The tests then look at
 * both sides: the variable's slot number and the buffer's entry for that slot.
 */
#include "scene/model/VariableDataOwner.h"

#include "base/core/FrameBuffer.h"
#include "base/core/HasBufferedValuePtr.h"
#include "base/core/xml/Parser.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "scene/model/tests/CharacterFileSupport.h"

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
    // The tests compare these objects by address alone, so the value written is arbitrary.
    void fillBufferedValue(ExprParser::ValuePtr& out) override { out.setReal(1.0f); }
    void applyBufferedValue(const ExprParser::ValuePtr&) override {}
};

class VariableDataOwnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        characterfile::registerOnce();
        valuetest::registerStandardTypesOnce();
        ValuePtrData::setVariableFrameBuffer(&frameBuffer);
    }
    // The static pointer would otherwise outlive the fixture's frameBuffer.
    void TearDown() override { ValuePtrData::setVariableFrameBuffer(nullptr); }

    ValuePtrData* addVariable(const std::string& name, BufferedValue& recorded)
    {
        auto variable = std::make_unique<ValuePtrData>(name, "Real", "2");
        variable->setSlot(frameBuffer.registerValuePtr(&recorded));
        // Taken before the move, since the list owns the variable afterwards.
        ValuePtrData* added = variable.get();
        owner.getVariables().add(std::move(variable));
        return added;
    }

    // Declared before owner, so it is destroyed after the variables that hold slots in it.
    FrameBuffer frameBuffer;
    VariableDataOwner owner;
};

TEST_F(VariableDataOwnerTest, AnUndoableRemoveFreesTheVariablesSlot)
{
    BufferedValue first, second;
    ValuePtrData* a = addVariable("a", first);
    ValuePtrData* b = addVariable("b", second);
    const int slotA = a->getSlot();
    const int slotB = b->getSlot();
    ASSERT_EQ(frameBuffer.getBufferedValuePtrObject(slotA), &first);

    VariableDataOwner::Variables::RemoveElementCommand remove(owner.getVariables(),
                                                             &owner.getVariables().getDispatcher(), a, &owner);
    remove.execute();
    // Reading a after the removal relies on the command keeping the removed variable alive for an
    // undo.
    EXPECT_EQ(a->getSlot(), ValuePtrData::noSlot);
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
    // With no buffer installed, only the variable's side is cleared; the buffer's entry stays.
    owner.elementRemoved(a, 0);
    EXPECT_EQ(a->getSlot(), ValuePtrData::noSlot);
    EXPECT_EQ(frameBuffer.getBufferedValuePtrObject(slot), &recorded);
}

TEST_F(VariableDataOwnerTest, LoadingReplacesTheListAndNamesAnswerInOrder)
{
    BufferedValue recorded;
    const int oldSlot = addVariable("old", recorded)->getSlot();
    // The Other element must be skipped, and the two variables named speed differ in type so that
    // getSymbol shows which one answers.
    const std::string text = "<State><Var type=\"Bool\" name=\"speed\"/><Other name=\"x\"/>"
                             "<Var type=\"Real\" name=\"turn\" initialValue=\"3\"/>"
                             "<Var type=\"Real\" name=\"speed\" initialValue=\"4\"/></State>";
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    owner.loadVariables(document->getRootElement(), "Var");
    EXPECT_EQ(frameBuffer.getBufferedValuePtrObject(oldSlot), nullptr);

    // The entry already in the vector shows that names are appended.
    std::vector<std::string> names = {"kept"};
    owner.getVariableNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "speed", "turn", "speed"}));
    // The first of two equal names answers.
    EXPECT_EQ(owner.getSymbol("speed").getType(), ExprParser::getStandardTypeByName("Bool"));
    EXPECT_EQ(owner.getSymbol("turn").getType(), ExprParser::getStandardTypeByName("Real"));
    EXPECT_EQ(owner.getSymbol("nothing").getType(), ExprParser::ValuePtr().getType());
}

} // namespace
