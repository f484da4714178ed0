/*
 * Buffers debug lines reported through a callback and draws them in one render pass. The
 * constructor installs collect, which appends to a process-wide vector under a lock; draw flushes
 * the API, then takes the vector's contents. Instances share that vector, so whichever draws first
 * takes the lines.
 */
#include "render/utility/PhysicsDebug.h"

#include "base/core/threads/RankedMutex.h"
#include "scene/model/services/PhysicsDebugDrawAPI.h"

#include <GL/gl.h>

#include <mutex>

namespace UtilityGraphics {

namespace {

// One collection for the process, as the physics layer has one callback.
// The physics layer may report from its own thread, so it is locked.
RankedMutex collectionMutex(LockRank::kLeaf, "physics debug lines lock");
std::vector<PhysicsDebug::DebugLine>& collection()
{
    static std::vector<PhysicsDebug::DebugLine> lines;
    return lines;
}

void collect(const QX::Vector3& start, const QX::Vector3& end, const QX::Vector3& colour)
{
    std::lock_guard lock(collectionMutex);
    collection().push_back({start, end, colour});
}

} // namespace

PhysicsDebug::PhysicsDebug(PhysicsDebugDrawAPI* api) : m_api(api)
{
    if (m_api)
        m_api->setDebugLineCallback(collect);
    std::lock_guard lock(collectionMutex);
    collection().clear();
}

void PhysicsDebug::draw(unsigned pass)
{
    if (pass != kDrawPass)
        return;
    // Flushed before the lock is taken, because collect needs the same lock.
    if (m_api)
        m_api->flush();
    // Swapping empties the collection and keeps the GL calls outside the lock.
    std::vector<DebugLine> lines;
    {
        std::lock_guard lock(collectionMutex);
        lines.swap(collection());
    }
    for (const DebugLine& line : lines) {
        glColor3fv(line.colour.data());
        glBegin(GL_LINES);
        glVertex3fv(line.start.data());
        glVertex3fv(line.end.data());
        glEnd();
    }
}

std::vector<PhysicsDebug::DebugLine> PhysicsDebug::getCollectedLines()
{
    std::lock_guard lock(collectionMutex);
    return collection();
}

} // namespace UtilityGraphics
