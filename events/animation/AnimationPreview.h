#pragma once

#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/RenderGlobals.h"

#include <vector>

class FrameBufferIterator;
class Renderable;
class RenderObjectOwner;
struct RendererHandle;

namespace QXData {

class StoredJoint;

// What an animation event draws of its character copy: a render object per
// joint, following the joint's recorded pose at the motion buffer's play
// cursor, and a bone toward each child joint that is not a virtual muscle.
// The renderer's compounds own the render objects; the preview keeps the
// bones and the event's own shape object to switch their flags, valid while
// the event holds its render object.
class AnimationPreview {
public:
    // Draw-mode flags of the bones and of the event's own shape.
    static constexpr unsigned kBoneShownFlag = RenderGlobals::BoneShown;
    static constexpr unsigned kEventShownFlag = RenderGlobals::PathShown;
    // A bone's radius is this share of its length, up to the limit.
    static constexpr float kBoneRadiusShare = 0.095f;
    static constexpr float kMaxBoneRadius = 0.0475f;

    // Where the render objects come from and what they follow.
    struct Target {
        RendererHandle* handle = nullptr;
        // The event, owner of every render object of the preview.
        RenderObjectOwner* owner = nullptr;
        // The motion buffer's play cursor, for joints that keep buffered
        // transforms.
        FrameBufferIterator* playCursor = nullptr;
        // The current cursor, for the other joints' transforms.
        FrameBufferIterator* currentCursor = nullptr;
    };

    // Bone shapes are given this file name (kept only by kinds that keep
    // one).
    explicit AnimationPreview(const char* fileName);
    // A preview is rebuilt, never copied.
    AnimationPreview(const AnimationPreview&) = delete;
    AnimationPreview& operator=(const AnimationPreview&) = delete;

    // Forgets the bones and the event's shape object (they went, or are
    // about to go, with the event's render object).
    void forget();
    void setEventRenderObject(Renderable* object) { m_eventRenderObject = object; }
    // Adds the render objects of the joint and its subtree under the
    // parent. A joint the renderer makes nothing for is left out with its
    // subtree.
    void addJoint(const Target& target, StoredJoint& joint, Renderable& parent);
    // Sets the bones' flag, then the event's own, marking each changed.
    void setShown(bool shown);

    const std::vector<Renderable*>& getBoneRenderObjects() const { return m_boneRenderObjects; }

private:
    Renderable* makeJointObject(const Target& target, StoredJoint& joint, const Geometry& shape);

    // One shape for all bones: each bone's render object takes its own
    // parameters when it is made, so the shape's last values are only those
    // of the last bone.
    Geometry m_boneShape;
    std::vector<Renderable*> m_boneRenderObjects;
    Renderable* m_eventRenderObject = nullptr;
};

} // namespace QXData
