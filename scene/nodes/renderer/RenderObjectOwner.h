#pragma once

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/Updateable.h"

#include <memory>
#include <vector>

class FrameBufferIterator;
class NodeDeletionContext;
class ObjectNode;

namespace QXData {
class MetaBodyData;
}

// A scene object shown through a renderable. The renderable is held by the
// renderer's lists or a compound, not by the owner; each side clears the
// other's link when it goes.
class RenderObjectOwner : public Updateable {
public:
    RenderObjectOwner() = default;
    // A copy has no render object of its own until the renderer makes one.
    RenderObjectOwner(const RenderObjectOwner&) {}
    RenderObjectOwner& operator=(const RenderObjectOwner&) { return *this; }
    // Lets go of the render object as releaseRenderObject does.
    ~RenderObjectOwner() override;

    // Called first by every update of the render object, before it asks
    // whether it is shown.
    virtual void prepareRenderObject() {}
    virtual void setVisibility(bool) {}
    // The changes of the render object below are read by each frame: each
    // takes the live scene's renderer lock itself.
    // Forwarded to the render object when there is one.
    virtual void setDrawMode(int mode);
    // The draw mode of the other members of the render object's container.
    virtual void setContainerMembersDrawMode(int mode);
    virtual int getRenderableType() = 0;
    // Takes the object and everything below it out of the scene; entries of
    // the list that refer to them become null and the context hears of the
    // nodes that go. False when the object refuses; nothing changes then.
    // After true the object may be gone.
    virtual bool removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references) = 0;
    // Attaches a new object to the body part; false for kinds that are not
    // pasted into body parts. On true the scene owns the object.
    virtual bool pasteInto(QXData::MetaBodyData*) { return false; }
    // Moves the object below the body part: the result is a new object that
    // takes its place there, and this one is gone. Null for kinds that do
    // not move this way.
    virtual ObjectNode* moveInto(QXData::MetaBodyData*) { return nullptr; }
    // Whether a view showing the renderable types of the mask shows the
    // object; the first argument is not used.
    virtual bool isShownFor(int, unsigned) { return true; }
    // A new copy of the object, or null for kinds that are not copied.
    virtual std::unique_ptr<ObjectNode> clone();
    // The size values of an object drawn with a shape; objects without one
    // have none, ignore scaling and sizing and leave the output untouched.
    virtual int getNumSizeParameters() { return 0; }
    virtual void scaleBy(const QX::Vector3&) {}
    virtual void setSize(const QX::Vector4&) {}
    virtual void getSize(QX::Vector4&) {}

    Renderable* getRenderObject() const { return m_renderObject; }
    // Stores the renderable and makes this its owner.
    void setRenderObject(Renderable* object);
    // Unlinks the renderable from this owner and takes it out of its
    // container. A plain renderable is not destroyed here; the head of a
    // compound that sits in a container goes with that compound, which
    // leaves the container and is destroyed with all it holds (nothing else
    // holds it any more).
    void releaseRenderObject();
    // Forwarded to the render object when there is one; without one the
    // query answers false.
    void setDrawModeFlag(unsigned mask, bool on);
    bool hasDrawModeFlags(unsigned mask);
    // The same for the flags recorded at the position's frame.
    void setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position);
    void setFadeColour(const QX::Color* colour, FadeSource* source);
    Renderable* markRenderObjectDirty();

private:
    Renderable* m_renderObject = nullptr;
};
