#include "base/core/framebuffer/FrameBuffer.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "scene/model/document/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using QXData::ValuePtrData;

namespace {

// User variables recorded in the World's frame buffer while a run is
// prepared, and their slots given back through the buffer the World names.
class WorldVariableBufferTest : public ::testing::Test, public worldtest::WorldFixture {
protected:
    void prepare()
    {
        world->loadFromString("<Element/>");
        world->setSimulationState(World::PREPARED);
        ASSERT_EQ(&world->getFrameBuffer(), ValuePtrData::getVariableFrameBuffer());
    }
};

TEST_F(WorldVariableBufferTest, ALinkedVariableRecordsItsLiveValueAndShowsItAgainOnPlayback)
{
    prepare();
    FrameBuffer& buffer = world->getFrameBuffer();
    ValuePtrData speed("speed", "Real", "");
    ExprParser::ValuePtr live(1.0f);
    speed.setLiveValue(&live);
    speed.registerBuffer(buffer, true);
    ASSERT_NE(ValuePtrData::kNoSlot, speed.getSlot());

    FrameBufferIterator& cursor = world->getSimulationCursor();
    for (float value : {2.0f, 3.0f}) {
        live = ExprParser::ValuePtr(value);
        cursor.recordNextFrame();
    }
    live = ExprParser::ValuePtr(7.0f);
    world->getPlaybackCursor().goToFrame(1);
    speed.restoreFromBuffer(buffer);
    EXPECT_FLOAT_EQ(2.0f, valuetest::real(live));
    world->getPlaybackCursor().goToFrame(2);
    speed.restoreFromBuffer(buffer);
    EXPECT_FLOAT_EQ(3.0f, valuetest::real(live));
}

TEST_F(WorldVariableBufferTest, DestroyingAVariableGivesItsSlotBackButACopyGivesBackNone)
{
    prepare();
    FrameBuffer& buffer = world->getFrameBuffer();
    auto speed = std::make_unique<ValuePtrData>("speed", "Real", "4");
    speed->registerBuffer(buffer, false);
    const int slot = speed->getSlot();
    ASSERT_NE(ValuePtrData::kNoSlot, slot);

    // A copy, as the World's variable list takes one.
    auto copy = std::make_unique<ValuePtrData>(*speed);
    EXPECT_EQ(ValuePtrData::kNoSlot, copy->getSlot());
    copy.reset();
    EXPECT_EQ(speed.get(), buffer.getBufferedValuePtrObject(slot));
    world->getSimulationCursor().recordNextFrame(); // asks the source, which lives

    speed.reset();
    EXPECT_EQ(nullptr, buffer.getBufferedValuePtrObject(slot));
    world->getSimulationCursor().recordNextFrame(); // asks no one for that slot
}

} // namespace
