#pragma once

#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"
#include "control/EffectorBase.h"
#include "scene/model/characters/RuntimeCalibration.h"
#include "control/RuntimeCharacter.h"
#include "events/poses/DesiredPoseEventData.h"
#include "events/tests/EventTestSupport.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/tests/RecordingJoints.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/characters/tests/StoredEffectorDouble.h"
#include "scene/model/document/tests/WorldTestSupport.h"

#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace posetest {

// What the effector doubles were asked, in order: "<label> <call> <value>".
using Journal = std::vector<std::string>;

inline std::string text(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// A run-time effector that records the calls a pose blend makes on it and
// answers a transform's rotation as its pose value.
class PoseRecordingEffector : public EffectorBase {
public:
    PoseRecordingEffector(std::string label, Journal& journal) : m_label(std::move(label)), m_journal(journal) {}

    void setRawDesiredPoseRotation(const QX::Vector4& rotation) override
    {
        rotations.push_back(rotation);
        record("rotation");
    }
    void setCalibration(const std::string& name) override { record("calibration " + name); }
    void scaleCalibration(float factor) override { record("scale " + text(factor)); }
    void clampCalibration(float limit) override { record("clamp " + text(limit)); }
    void getRawDesiredForTransform(QX::Vector4& out, const QX::Matrix4& transform) override
    {
        transforms.push_back(transform);
        out = transform.getRotationQuaternion();
    }

    void initFromData(const QXData::EffectorBaseData&) override {}
    bool isActive() const override { return true; }
    void setDesiredPose(const std::string&) override {}
    void setActive(bool) override {}
    void reset() override {}
    void tick() override {}

    std::vector<QX::Vector4> rotations;
    std::vector<QX::Matrix4> transforms;

protected:
    void record(const std::string& call) { m_journal.push_back(m_label + " " + call); }

private:
    std::string m_label;
    Journal& m_journal;
};

// A stored effector whose run-time effector the test sets.
class LinkedStoredEffector : public charactertest::StoredEffectorDouble {
public:
    RuntimeEffector* getRuntimeEffector() const override { return runtime; }
    RuntimeEffector* runtime = nullptr;
};

// The World's, the events' and the effectors' script names, and the
// recording joint and effector kinds, once per test program.
inline void registerOnce()
{
    worldtest::registerOnce();
    eventtest::registerOnce();
    jointtest::registerRecordingKinds();
    static std::once_flag once;
    std::call_once(once, [] {
        EffectorBase::registerBindings();
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<PoseRecordingEffector>(),
                                                          getStaticTypeName<EffectorBase>());
    });
}

inline QX::Matrix4 rotationAboutZ(float angle, float x = 0.0f, float y = 0.0f, float z = 0.0f)
{
    QX::Matrix4 m;
    m.rotateAxisAngle(QX::Vector3(0.0f, 0.0f, 1.0f), angle);
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
    return m;
}

// A World with a physics time step, one character "Hero" in it with a
// run-time character, and a resolver on the World. Joints are recording
// joints with their run-time joints made; each effector drives one joint.
class PoseRig {
public:
    explicit PoseRig(float timeStep = 0.01f) : physics(physicsJournal)
    {
        registerOnce();
        world = std::make_unique<World>();
        physics.timeStep = timeStep;
        world->setPhysics(&physics);
        hero = addCharacter("Hero");
        resolver = std::make_unique<SymbolResolver>(world.get());
    }
    ~PoseRig()
    {
        resolver.reset();
        if (world)
            world->setPhysics(nullptr);
        world.reset();
    }
    PoseRig(const PoseRig&) = delete;
    PoseRig& operator=(const PoseRig&) = delete;

    QXData::CharacterData* addCharacter(const std::string& name)
    {
        auto character = std::make_unique<QXData::CharacterData>();
        character->setName(name);
        QXData::CharacterData* made = character.get();
        world->getScene().insertCharacter(name, std::move(character));
        world->addCharacter(made);
        auto runtime = std::make_unique<RuntimeCharacter>();
        runtimeCharacters[made] = runtime.get();
        made->setRuntimeCharacter(std::move(runtime));
        return made;
    }

    // A joint below the parent (a top-level one without) with a primary
    // frame at the given place.
    jointtest::TestJoint* addJoint(const std::string& name, jointtest::TestJoint* parent = nullptr,
                                   QXData::CharacterData* character = nullptr,
                                   const QX::Matrix4& primary = QX::Matrix4())
    {
        character = character ? character : hero;
        auto joint = std::make_unique<jointtest::TestJoint>();
        joint->setName(name);
        auto frame = std::make_unique<QXData::Constraint>();
        frame->getLocalTMRef() = primary;
        frame->getCurrentTMRef() = primary;
        joint->setPrimaryFrame(std::move(frame));
        jointtest::TestJoint* added = joint.get();
        character->addRelationship(std::move(joint));
        if (parent)
            parent->addChildJoint(added);
        added->incarnate(nullptr, &world->getSimulationCursor());
        return added;
    }

    // A stored effector named after the joint with a recording run-time
    // effector that drives it, listed in the run-time character too.
    PoseRecordingEffector* addEffector(jointtest::TestJoint& joint, QXData::CharacterData* character = nullptr)
    {
        character = character ? character : hero;
        auto stored = std::make_unique<LinkedStoredEffector>();
        stored->setName(joint.getName() + "Effector");
        stored->setJointName(joint.getName());
        effectors.push_back(std::make_unique<PoseRecordingEffector>(joint.getName(), journal));
        PoseRecordingEffector* effector = effectors.back().get();
        effector->setClient(joint.getRuntimeJoint());
        stored->runtime = effector;
        const std::string name = stored->getEffectorName();
        runtimeCharacters[character]->addEffector(name, effector);
        character->addEffector(name, std::move(stored));
        return effector;
    }

    void addStrengthCalibration(QXData::CharacterData* character = nullptr)
    {
        character = character ? character : hero;
        runtimeCharacters[character]->getCalibrationManager().addCalibration(
            PoseBlender::kStrengthCalibration, std::make_unique<RuntimeCalibration>());
    }

    // An event of the hero over the range whose pose holds the matrices.
    std::unique_ptr<QXData::DesiredPoseEventData> makeEvent(int start, int end,
                                                            const std::map<std::string, QX::Matrix4>& pose)
    {
        auto event = std::make_unique<QXData::DesiredPoseEventData>("Pose", start, end, 2);
        event->setCharacter(hero);
        for (const auto& [name, matrix] : pose)
            event->getPose().addRelationship(name, matrix);
        return event;
    }

    Journal journal;
    // Outlive the characters that list them.
    std::vector<std::unique_ptr<PoseRecordingEffector>> effectors;
    worldtest::Journal physicsJournal;
    worldtest::RecordingPhysics physics;
    std::unique_ptr<World> world;
    QXData::CharacterData* hero = nullptr;
    std::map<QXData::CharacterData*, RuntimeCharacter*> runtimeCharacters;
    std::unique_ptr<SymbolResolver> resolver;
};

} // namespace posetest
