/*
 * Holds the settings and the clock of the dynamics simulation and owns the kit world that does the
 * stepping. Settings start from defaults, may be replaced from an XML element or engine data, and
 * are read when create builds the kit world. Bodies register in two parallel lists, which let step
 * find those with a pending pose write, hand them over, and then advance kit and clock together.
 * Both step and reset need a created world.
 */
#include "physics/sim/MeWorld.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "physics/sim/BodyPose.h"
#include "physics/sim/KitMemoryTable.h"
#include "physics/sim/KitTransform.h"
#include "physics/sim/PhysicsBody.h"
#include "platform/physics/DynamicsWorld.h"
#include "scene/model/document/EngineData.h"

#include <algorithm>
#include <cmath>

namespace {

// Lets the loader tell a missing attribute, which keeps the current value, from one that is
// present.
bool has(const AdvXMLParser::Element& element, const char* attribute)
{
    return !AdvXMLParser::XMLNode::isNull(element.getAttribute(attribute));
}

} // namespace

MeWorld::MeWorld()
{
    setDefaults();
}

MeWorld::~MeWorld() = default;

void MeWorld::setDefaults()
{
    time = 0.0f;
    timeStepSize = kDefaultTimeStepSize;
    maxNumBodies = 0;
    maxNumConstraints = 0;
    enableNonSphericalInertialBodies = false;
    gravity = QX::Vector3(0.0f, kDefaultGravityY, 0.0f);
    unitLength = 1.0f;
    unitMass = 1.0f;
    nextBodyKey = 0;
    nextConstraintKey = 0;
}

void MeWorld::loadFromElement(AdvXMLParser::Element& element)
{
    if (AdvXMLParser::XMLNode::isNull(element))
        return;
    if (has(element, "timeStepSize")) {
        const float step = element.getAttribute("timeStepSize").getFloatValue();
        if (isUsableTimeStep(step))
            timeStepSize = step;
    }
    // Read after timeStepSize, so a usable rate wins when both are given: a step of 0.01 with a
    // rate of 50 ends as 0.02. A rate out of range leaves the step as it stands.
    if (has(element, "simulationFrameRate")) {
        const int rate = element.getAttribute("simulationFrameRate").getIntValue();
        if (rate > 0 && rate <= QXData::EngineData::kMaximumFrameRate)
            timeStepSize = 1.0f / static_cast<float>(rate);
    }
    if (has(element, "unitLength"))
        unitLength = element.getAttribute("unitLength").getFloatValue();
    if (has(element, "unitMass"))
        unitMass = element.getAttribute("unitMass").getFloatValue();
    maxNumBodies = element.getAttribute("maxNumBodies").getIntValue();
    maxNumConstraints = element.getAttribute("maxNumConstraints").getIntValue();

    AdvXMLParser::Element& gravityElement = element.getElement("Gravity");
    // Only Y goes back to the default here; X and Z keep their values.
    if (AdvXMLParser::XMLNode::isNull(gravityElement)) {
        gravity.setY(kDefaultGravityY);
        return;
    }
    AdvXMLParser::Element& vector = gravityElement.getElement("Vector3");
    // A plain number sets Y alone, so -5 gives a Y of -5 with X and Z unchanged; a Vector3 child
    // is read as a whole vector.
    if (AdvXMLParser::XMLNode::isNull(vector))
        gravity.setY(gravityElement.getFloatValue());
    else
        gravity.read(vector);
}

bool MeWorld::isUsableTimeStep(float step)
{
    // The frame rate is 1 / step: it must be a finite number within the
    // engine settings' bounds, or runs could not be timed and the scene
    // would save a rate its reader refuses.
    if (!std::isfinite(step) || step <= 0.0f)
        return false;
    // Even a positive finite step can fail: 1e-39 gives a rate too large for a float, which
    // becomes infinite. A step of 0.01 gives about 100, which is then held against both bounds.
    const float rate = 1.0f / step;
    return std::isfinite(rate) && rate >= QXData::EngineData::kMinimumFrameRate &&
           rate <= QXData::EngineData::kMaximumFrameRate;
}

void MeWorld::setFromEngineData(const QXData::EngineData& settings)
{
    enableNonSphericalInertialBodies = settings.enableNonSphericalInertialBodies();
    // Without units in the engine data, those loaded earlier stay in force.
    if (settings.m_unitsGiven) {
        unitLength = settings.getUnitLength();
        unitMass = settings.getUnitMass();
    }
}

void MeWorld::create(const KitMemoryTable& memory)
{
    // A world made again takes the old one's bodies with it.
    if (m_kitWorld)
        destroy();
    time = 0.0f;
    nextBodyKey = 0;
    nextConstraintKey = 0;
    platform::physics::WorldSettings settings;
    settings.maxBodies = maxNumBodies;
    settings.maxConstraints = maxNumConstraints;
    settings.unitLength = unitLength;
    settings.unitMass = unitMass;
    settings.memoryTable = &memory;
    m_kitWorld = std::make_unique<platform::physics::DynamicsWorld>(settings);
    m_kitWorld->setOption(kWorldOption);
    m_kitWorld->setGravity(toKitVector(gravity));
}

void MeWorld::destroy()
{
    // The kit world takes its bodies with it.
    for (PhysicsBody* body : m_bodies)
        body->forgetKitBody();
    m_bodies.clear();
    m_poses.clear();
    m_kitWorld.reset();
}

void MeWorld::addBody(PhysicsBody* body)
{
    // Reserving first means the second push_back needs no allocation, so a failure to allocate
    // cannot leave the two lists with different lengths.
    m_poses.reserve(m_bodies.size() + 1);
    m_bodies.push_back(body);
    m_poses.push_back(&body->getPose());
}

void MeWorld::removeBody(PhysicsBody* body)
{
    const auto at = std::find(m_bodies.begin(), m_bodies.end(), body);
    if (at == m_bodies.end())
        return;
    // The pose goes first because its index is worked out from the iterator, which the erase on
    // m_bodies invalidates. Both lists must lose the same index, or step would sync the wrong
    // body.
    m_poses.erase(m_poses.begin() + (at - m_bodies.begin()));
    m_bodies.erase(at);
}

void MeWorld::step()
{
    // Only a body a holder wrote to has anything to hand to the kit; the
    // step writes every body's new pose into its pose itself.
    for (std::size_t i = 0; i < m_poses.size(); ++i) {
        if (m_poses[i]->written())
            m_bodies[i]->syncTransform();
    }
    m_kitWorld->step(timeStepSize);
    time += timeStepSize;
}

void MeWorld::reset()
{
    // Only the clock and the accumulators are touched; putting bodies back in their starting poses
    // is left to the caller.
    time = 0.0f;
    m_kitWorld->clearAccumulators();
}

void MeWorld::setGravityY(float y)
{
    gravity.setY(y);
    setKitGravity(gravity);
}

void MeWorld::setGravity(const QX::Vector3& newGravity)
{
    gravity = newGravity;
    setKitGravity(gravity);
}

void MeWorld::setKitGravity(const QX::Vector3& kitGravity)
{
    // Before create there is nothing to tell; create hands over the stored gravity itself.
    if (m_kitWorld)
        m_kitWorld->setGravity(toKitVector(kitGravity));
}
