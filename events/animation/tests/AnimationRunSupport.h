#pragma once

#include "base/expr/values/ReflectionRegistry.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"
#include "events/animation/AnimationEventData.h"
#include "events/poses/tests/PoseTestSupport.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace animationrun {

using Journal = posetest::Journal;

// A run-time effector that records, in one journal with its label, what an
// active animation asks of it: pose values, orientations, calibrations and
// the final hook. Its pose value of a transform is the transform's rotation.
class DriveRecordingEffector : public posetest::PoseRecordingEffector {
public:
    using PoseRecordingEffector::PoseRecordingEffector;

    void getRawDesiredForTransform(QX::Vector4& out, const QX::Matrix4& transform) override
    {
        PoseRecordingEffector::getRawDesiredForTransform(out, transform);
        record("pose");
    }
    void hook() override { record("hook"); }
};

inline void registerOnce()
{
    posetest::registerOnce();
    static std::once_flag once;
    std::call_once(once, [] {
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<DriveRecordingEffector>(),
                                                          getStaticTypeName<EffectorBase>());
    });
}

// The joint of that name in the event's character copy, added when
// missing: buffered, and a node child of the copy so that the motion buffer
// records it. The recording joints do not come through the copy's XML.
inline QXData::StoredJoint& copyJoint(QXData::AnimationEventData& event, const std::string& name)
{
    QXData::CharacterData& copy = event.getAnimationCharacter();
    if (QXData::StoredJoint* found = copy.findRelationship(name))
        return *found;
    auto joint = std::make_unique<jointtest::TestJoint>();
    joint->setName(name);
    joint->setAddToFrameBuffer(true);
    QXData::StoredJoint& added = *joint;
    copy.addRelationship(std::move(joint));
    copy.addChild(&added, false);
    return added;
}

// The hero of a pose rig (World time step given) with the joints Hip > Knee
// (recording joints with run-time joints) and a recording effector on the
// knee; animation events of the hero are kept by the rig.
struct RunRig : posetest::PoseRig {
    explicit RunRig(float timeStep = 0.01f) : PoseRig(timeStep)
    {
        registerOnce();
        hip = addJoint("Hip");
        knee = addJoint("Knee", hip);
        kneeEffector = addDriveEffector(*knee);
    }
    ~RunRig()
    {
        for (auto& event : events)
            event->stopSimulation();
        events.clear();
        // The World goes before the effectors its characters list.
        resolver.reset();
        world->setPhysics(nullptr);
        world.reset();
    }

    DriveRecordingEffector* addDriveEffector(jointtest::TestJoint& joint)
    {
        auto stored = std::make_unique<posetest::LinkedStoredEffector>();
        stored->setName(joint.getName() + "Effector");
        stored->setJointName(joint.getName());
        driveEffectors.push_back(std::make_unique<DriveRecordingEffector>(joint.getName(), journal));
        DriveRecordingEffector* effector = driveEffectors.back().get();
        effector->setClient(joint.getRuntimeJoint());
        stored->runtime = effector;
        const std::string name = stored->getEffectorName();
        runtimeCharacters[hero]->addEffector(name, effector);
        hero->addEffector(name, std::move(stored));
        return effector;
    }

    QXData::AnimationEventData& makeAnimationEvent(int start, int end)
    {
        events.push_back(std::make_unique<QXData::AnimationEventData>("Walk", start, end, 0));
        events.back()->setCharacter(hero);
        return *events.back();
    }

    std::vector<std::unique_ptr<DriveRecordingEffector>> driveEffectors;
    jointtest::TestJoint* hip = nullptr;
    jointtest::TestJoint* knee = nullptr;
    DriveRecordingEffector* kneeEffector = nullptr;
    std::vector<std::unique_ptr<QXData::AnimationEventData>> events;
};

} // namespace animationrun
