/*
 * Binds nodes to a FrameBuffer through a FrameBufferIterator, then destroys, clears or rebinds one
 * side and looks at what the other still holds. The link runs both ways: the node knows its buffer
 * and slot index, and the buffer's slot points back to the node. Each ending must undo both
 * halves, or a later frame or destructor would follow a stale pointer.
 */
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/TransformNode.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Either side of a frame-buffer registration may go first; run under
// AddressSanitizer these also show that nothing reaches into the side that
// is gone.
namespace {

// A label for failure traces and a maker of fresh, unbound nodes, so that the same checks run on a
// plain transform node and on a body part.
struct NodeKind {
    const char* name;
    std::function<std::unique_ptr<TransformNode>()> make;
};

const NodeKind kNodeKinds[] = {
    {"transform node", [] { return std::make_unique<TransformNode>(); }},
    {"body part", [] { return std::make_unique<QXData::MetaBodyData>(); }},
};

class BufferedNodeLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }
};

TEST_F(BufferedNodeLifetimeTest, NodeDestroyedBeforeItsBufferLeavesIt)
{
    for (const NodeKind& kind : kNodeKinds) {
        SCOPED_TRACE(kind.name);
        FrameBuffer buffer;
        FrameBufferIterator position(&buffer);
        std::unique_ptr<TransformNode> node = kind.make();
        std::unique_ptr<TransformNode> stays = kind.make();
        node->bindToFrameBuffer(&position);
        stays->bindToFrameBuffer(&position);
        // Read now, because the node is gone when its slot is looked up again.
        const int index = node->getBufferIndex();
        ASSERT_EQ(&buffer, node->getFrameBuffer());
        ASSERT_EQ(node.get(), dynamic_cast<TransformNode*>(buffer.getBufferedTMObject(index)));

        node.reset();
        EXPECT_EQ(nullptr, buffer.getBufferedTMObject(index));
        EXPECT_EQ(stays.get(), dynamic_cast<TransformNode*>(buffer.getBufferedTMObject(stays->getBufferIndex())));
        // Recording and applying go on with one slot empty and one in use, so an emptied slot must
        // be skipped, not followed.
        position.recordNextFrame();
        position.applyFrame();
        buffer.clear();
    }
}

TEST_F(BufferedNodeLifetimeTest, BufferDestroyedOrClearedBeforeItsNodesIsForgotten)
{
    enum class Ending { destroyed, cleared };
    for (const NodeKind& kind : kNodeKinds) {
        for (Ending ending : {Ending::destroyed, Ending::cleared}) {
            SCOPED_TRACE(std::string(kind.name) + (ending == Ending::destroyed ? " destroyed" : " cleared"));
            auto buffer = std::make_unique<FrameBuffer>();
            auto position = std::make_unique<FrameBufferIterator>(buffer.get());
            std::unique_ptr<TransformNode> node = kind.make();
            node->bindToFrameBuffer(position.get());
            ASSERT_EQ(0, node->getBufferIndex());

            if (ending == Ending::destroyed) {
                // The iterator was built on the buffer, so it goes first.
                position.reset();
                buffer.reset();
            } else {
                buffer->clear();
            }
            // Index -1 and a null buffer are the unbound state; with them the node's destructor
            // has no slot to give up.
            EXPECT_EQ(-1, node->getBufferIndex());
            EXPECT_EQ(nullptr, node->getFrameBuffer());

            if (ending == Ending::cleared) {
                // A node registered after the clear takes slot 0; the first
                // node's end must not take it away.
                std::unique_ptr<TransformNode> newcomer = kind.make();
                newcomer->bindToFrameBuffer(position.get());
                ASSERT_EQ(0, newcomer->getBufferIndex());
                node.reset();
                EXPECT_EQ(newcomer.get(), dynamic_cast<TransformNode*>(buffer->getBufferedTMObject(0)));
            }
            // After a destroyed buffer this ends a node that has outlived it; after a clear the
            // pointer is already null and nothing happens.
            node.reset();
        }
    }
}

TEST_F(BufferedNodeLifetimeTest, BindingToAnotherBufferLeavesTheFirst)
{
    FrameBuffer first;
    FrameBuffer second;
    FrameBufferIterator onFirst(&first);
    FrameBufferIterator onSecond(&second);
    TransformNode node;
    node.bindToFrameBuffer(&onFirst);
    const int firstIndex = node.getBufferIndex();
    node.bindToFrameBuffer(&onSecond);
    // The slot in the first buffer must be emptied by the move, or both buffers would point to the
    // node.
    EXPECT_EQ(nullptr, first.getBufferedTMObject(firstIndex));
    EXPECT_EQ(&second, node.getFrameBuffer());
    EXPECT_EQ(&node, dynamic_cast<TransformNode*>(second.getBufferedTMObject(node.getBufferIndex())));
    // Binding again in the same buffer keeps one live slot.
    const int before = node.getBufferIndex();
    // Binding again takes a new slot and empties the old one, so an index saved earlier no longer
    // leads to the node.
    node.bindToFrameBuffer(&onSecond);
    EXPECT_EQ(nullptr, second.getBufferedTMObject(before));
    EXPECT_EQ(&node, dynamic_cast<TransformNode*>(second.getBufferedTMObject(node.getBufferIndex())));
}

} // namespace
