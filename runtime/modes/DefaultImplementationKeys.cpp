/*
 * Edits animation keys by handing key creation at the current selection state to the tool engine,
 * and by baking recorded frames into, or removing keys from, a node's channels in the scene
 * directly, with frame numbers turned into seconds at the simulation frame rate.
 */
#include "runtime/modes/DefaultImplementation.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

namespace OrvSModes {

// Keys.

void DefaultImplementation::createKey()
{
    if (ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine())
        tools->createKey();
}

void DefaultImplementation::createSingleKey(ObjectNode* node)
{
    if (!node)
        return;
    if (ToolEngineInterface* tools = m_engine.getRuntimeEngine()->getToolEngine())
        tools->createSingleKey(*node);
}

// Old keys go before the bake, so none from the replaced stretch mix with the new ones. Frame 0
// replaces the channels whole; a later start keeps the earlier keys: frame 15 at 30 frames per
// second removes from 0.5 s on.
void DefaultImplementation::createAllKeys(ObjectNode* node, int fromFrame)
{
    if (!node)
        return;
    World& world = *m_engine.getRuntimeEngine()->getWorld();
    QXData::SceneData& channels = world.getScene();
    FrameBufferIterator& cursor = world.getFrameBuffer().getRecordIterator();
    if (fromFrame == 0) {
        node->deleteChannelsRecursive(&channels);
        node->bake(&channels, false, &cursor, nullptr);
        return;
    }
    const double framePeriod = 1.0 / world.getSimulationFrameRate();
    node->removeChannelKeysFromRecursive(&channels, fromFrame * framePeriod);
    node->bakeFrom(&channels, fromFrame, false, &cursor, nullptr);
}

void DefaultImplementation::deleteKeys(ObjectNode* node, int fromFrame, int toFrame)
{
    if (!node)
        return;
    World& world = *m_engine.getRuntimeEngine()->getWorld();
    QXData::SceneData& channels = world.getScene();
    // Only the pair 0 and -1 drops the channels themselves; other ranges remove keys.
    if (fromFrame == 0 && toFrame == -1) {
        node->deleteChannelsRecursive(&channels);
        return;
    }
    const double framePeriod = 1.0 / world.getSimulationFrameRate();
    const double from = fromFrame * framePeriod;
    // A negative end that differs from the start leaves the range open. Otherwise both ends count,
    // widened by the tolerance so that rounding in the frame times does not miss a key on the
    // boundary.
    if (fromFrame != toFrame && toFrame < 0)
        node->removeChannelKeysFromRecursive(&channels, from);
    else if (fromFrame != toFrame)
        node->removeChannelKeysRecursive(&channels, from - kKeyTimeTolerance, toFrame * framePeriod + kKeyTimeTolerance);
    else
        node->removeChannelKeysRecursive(&channels, from - kKeyTimeTolerance, from + kKeyTimeTolerance);
}

} // namespace OrvSModes
