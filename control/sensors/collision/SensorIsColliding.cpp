/*
 * Reads 1 when at least one collision surface of the body part has a model that the last contact
 * pass marked as colliding. Beside that, it keeps a program-wide register of the first sensor per
 * body part, which only decides the console line and has no part in the reading. The register does
 * not own its sensors, so each one removes its own entry when it is destroyed.
 */
#include "control/sensors/collision/SensorIsColliding.h"

#include "base/core/util/ConsoleLine.h"
#include "physics/sim/PhysicsCollisionModel.h"
#include "scene/nodes/bodies/MetaBodyData.h"

namespace Sensors {

namespace {

// The first sensor made for each body part.
std::map<QXData::MetaBodyData*, SensorIsColliding*>& isCollidingRegister()
{
    static std::map<QXData::MetaBodyData*, SensorIsColliding*> entries;
    return entries;
}

} // namespace

SensorIsColliding::SensorIsColliding(const MetaBodySensorArgs& args) : MetaBodySensor(args)
{
    const std::string name = args.metaBody ? args.metaBody->getName() : std::string();
    // try_emplace leaves an existing entry alone, so the first sensor stays registered and a
    // second one only reports itself.
    if (isCollidingRegister().try_emplace(args.metaBody, this).second)
        printConsoleLine(kCreatingLine + name);
    else
        printConsoleLine(kDuplicateLine + name);
}

SensorIsColliding::~SensorIsColliding()
{
    auto& entries = isCollidingRegister();
    auto entry = entries.find(getMetaBody());
    // A duplicate that goes must not remove the entry of the first sensor, which is still alive.
    if (entry != entries.end() && entry->second == this)
        entries.erase(entry);
}

PhysicsCollisionModel* SensorIsColliding::collidingModel(const QXData::CollisionModelData& surface)
{
    // The cast also yields null for a surface that has no run-time model.
    auto* model = dynamic_cast<PhysicsCollisionModel*>(surface.getRuntimeModel());
    return model && model->isColliding() ? model : nullptr;
}

void SensorIsColliding::clearRegister()
{
    isCollidingRegister().clear();
}

float SensorIsColliding::getValue()
{
    m_result = false;
    if (QXData::MetaBodyData* body = getMetaBody()) {
        for (const auto& surface : body->getCollisionModels()) {
            if (collidingModel(*surface.second)) {
                m_result = true;
                break;
            }
        }
    }
    return m_result ? 1.0f : 0.0f;
}

} // namespace Sensors
