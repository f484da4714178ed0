#pragma once

#include "base/core/persist/Color.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/rigs/RigRoot.h"

#include <memory>
#include <vector>

namespace QXData {
class CharacterData;
class MetaBodyData;
class TransitionEventData;
}

// The run of a transition event: the joints it blends, the blend value that
// ramps from 0 to 1 over the window, and up to two magnets that hold the
// character's root body to its own recorded transform while the window
// runs. It owns the magnets; the joints and the character are the scene's.
class TransitionBlender {
public:
    // Draw-mode bits of the character's tree: drawn as animated, as
    // colliding only, and faded toward its display colour.
    static constexpr unsigned kAnimatedFlag = 0x200000;
    static constexpr unsigned kCollisionOnlyFlag = 0x1000000;
    static constexpr unsigned kFadeFlag = 0x4000000;
    // The materials whose colour the window shows, by required level.
    static constexpr const char* kAnimatedMaterial = "animated";
    static constexpr const char* kCollisionOnlyMaterial = "collisionOnly";
    static constexpr const char* kTranslationMagnetKind = "MagnetJointData";
    static constexpr const char* kRotationMagnetKind = "RPROMagnet";

    TransitionBlender() = default;
    TransitionBlender(const TransitionBlender&) = delete;
    TransitionBlender& operator=(const TransitionBlender&) = delete;
    ~TransitionBlender();

    // Takes the event's settings, resolves its joints, prepares the
    // character's drawing and makes the magnets of its hold mode.
    void build(QXData::TransitionEventData& event);
    // The start frame: the character back to its recorded state at full
    // simulation, the joints blending, the magnets on.
    void beginWindow();
    // A frame inside the window: the blend value grows by one step and the
    // magnets target the root body's recorded transform.
    void step();
    // The end frame, and every stop: the magnets off, the character at the
    // required level, the joints no longer blending.
    void finishWindow();
    // Deletes the magnets and forgets the joints.
    void release();

    float getBlend() const { return m_blend; }
    float getBlendStep() const { return m_blendStep; }
    const QX::Color& getColour() const { return m_colour; }
    const std::vector<QXData::RelationshipData*>& getJoints() const { return m_joints; }
    QXData::RelationshipData* getTranslationMagnet() const { return m_translationMagnet.get(); }
    QXData::RelationshipData* getRotationMagnet() const { return m_rotationMagnet.get(); }
    QXData::RigRoot& getRigRoot() { return m_rigRoot; }

private:
    QXData::MetaBodyData* rootBody() const;
    std::unique_ptr<QXData::RelationshipData> makeMagnet(const char* kind, const QX::Vector3& linear,
                                                         const QX::Vector3& angular, bool placeAtRootBody);

    QXData::CharacterData* m_character = nullptr;
    int m_windowType = 0;
    std::vector<QXData::RelationshipData*> m_joints;
    float m_blend = 0.0f;
    float m_blendStep = 0.0f;
    int m_requiredPhysicsLevel = 0;
    float m_momentumScaleFactor = 1.0f;
    QX::Color m_colour;
    QXData::RigRoot m_rigRoot;
    std::unique_ptr<QXData::RelationshipData> m_translationMagnet;
    std::unique_ptr<QXData::RelationshipData> m_rotationMagnet;
};
