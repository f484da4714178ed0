#pragma once

#include "base/core/threads/CriticalSection.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/HasBufferedTM.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/expr/script/BuiltinBindings.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/IdentityNode.h"
#include "scene/nodes/tree/NodeDeletionContext.h"
#include "scene/nodes/bodies/NodeRegistration.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RenderableCreator.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/renderer/ViewportInput.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "scene/nodes/tree/Transform.h"
#include "scene/nodes/tree/WorldAccessor.h"
#include "tests/support/Translation.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nodetest {

// The node's world transform at the current frame-buffer position.
inline QX::Matrix4 worldOf(ObjectNode& node)
{
    QX::Matrix4 out;
    return node.getTM(out, ObjectNode::WorldFrame, FrameBufferPositions::getCurrent());
}

// Records the nodes that removals announce, in the order they come.
class CollectingDeletionContext : public NodeDeletionContext {
public:
    void collectDeletedNodes(const std::vector<ObjectNode*>& nodes) override
    {
        deleted.insert(deleted.end(), nodes.begin(), nodes.end());
    }

    std::vector<ObjectNode*> deleted;
};

// A transform node the frame buffer records, as the animatable nodes do,
// and that notes the animation calls it receives. Saved as its own element
// "TestNode" inside the parent's child list.
class TestNode : public Transform, public HasBufferedTM {
public:
    TestNode() = default;
    explicit TestNode(const std::string& name) { setName(name); }
    TestNode(const TestNode& other) = default;
    TestNode& operator=(const TestNode& other) = default;

    // HasBufferedTM
    void fillTM(QX::Matrix4& matrix) override { matrix = getLocalTM(); }
    QX::Matrix4& getTMToBuffer() override { return getLocalTMRef(); }
    const QX::Matrix4& getTMToBufferConst() override { return getLocalTM(); }
    const QX::Matrix4& getWorldTMToBuffer() override { return getWorldTM(FrameBufferPositions::getCurrent()); }
    void forgetFrameBuffer(FrameBuffer* buffer) override { Transform::forgetFrameBuffer(buffer); }

    bool keepsBufferedTM() override { return true; }
    void bindToFrameBuffer(FrameBufferIterator* position) override { registerInFrameBuffer(this, position); }
    bool isCharacterRoot() override { return characterRoot; }
    std::unique_ptr<ObjectNode> clone() override { return std::make_unique<TestNode>(*this); }

    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override
    {
        return Transform::saveToXMLElement(parent.addElement(kindName()));
    }
    virtual const char* kindName() const { return "TestNode"; }

    void createChannelsFor(QXData::AnimationData*, bool force) override { channelsCreated += force ? 10 : 1; }
    void keyAllChannels(FrameBufferIterator* position) override
    {
        keyedFrames.push_back(position->getFrameNumber());
        keyedX.push_back(getTMForBuffer(position)(3, 0));
    }

    bool characterRoot = false;
    int channelsCreated = 0;
    std::vector<int> keyedFrames;
    std::vector<float> keyedX;
};

// A body element: scaled with its parent's body.
class TestBodyPart : public TestNode {
public:
    using TestNode::TestNode;
    bool isBodyElement() override { return true; }
    void scaleDimensions(float factor) override { size *= factor; }
    std::unique_ptr<ObjectNode> clone() override { return std::make_unique<TestBodyPart>(*this); }
    const char* kindName() const override { return "TestBodyPart"; }
    float size = 1.0f;
};

// A joint kind.
class TestJoint : public TestNode {
public:
    using TestNode::TestNode;
    bool isRelationship() override { return true; }
    bool isJoint() override { return true; }
    std::unique_ptr<ObjectNode> clone() override { return std::make_unique<TestJoint>(*this); }
    const char* kindName() const override { return "TestJoint"; }
};

// The top of a test scene; it writes into the element it is given.
class TestRoot : public IdentityNode {
public:
    TestRoot() { setName("World"); }
};

// A node tree kept as a document of its own under a "Scene" element, the
// way the scene keeps its nodes inside its file.
class NodeDocument : public LoadableFromXML {
public:
    explicit NodeDocument(ObjectNode& node) : node(node) {}
    void loadFromElement(AdvXMLParser::Element& element) override { node.loadFromXMLElement(element); }
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override
    {
        return node.saveToXMLElement(element);
    }
    std::string getElementName() const override { return "Scene"; }

    std::string render()
    {
        std::string text;
        saveToString(text, false);
        return text;
    }

    ObjectNode& node;
};

// Built-in bindings, the node layer's registration and the test kinds, once
// per test program.
inline void registerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ExprParser::registerBuiltinBindings();
        registerNodeClasses();
        ClassFactory<ObjectNode>& factory = ClassFactory<ObjectNode>::getInstance();
        factory.registerClass<TestNode>("TestNode");
        factory.registerClass<TestBodyPart>("TestBodyPart");
        factory.registerClass<TestJoint>("TestJoint");
    });
}

// A render object that notes what it is told.
class FakeRenderObject : public Renderable {
public:
    explicit FakeRenderObject(const QX::Matrix4* binding, std::vector<std::string>* log) : binding(binding), log(log)
    {
    }
    void setDrawMode(int mode) override
    {
        noteLock();
        drawMode = mode;
    }
    void setDrawModeFlag(unsigned mask, bool on) override
    {
        noteLock();
        flags = on ? (flags | mask) : (flags & ~mask);
    }
    void setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position) override
    {
        noteLock();
        unsigned& recorded = bufferedFlags[position.getFrameNumber()];
        recorded = on ? (recorded | mask) : (recorded & ~mask);
    }
    void setDirty() override
    {
        noteLock();
        Renderable::setDirty();
        ++dirtyMarks;
    }
    void setFadeColour(const QX::Color* colour, FadeSource* source) override
    {
        noteLock();
        fadeColour = colour;
        fadeSource = source;
    }
    void draw(unsigned) override {}

    const QX::Matrix4* binding;
    std::vector<std::string>* log;
    const QX::Color* fadeColour = nullptr;
    FadeSource* fadeSource = nullptr;
    int drawMode = 0;
    unsigned flags = 0;
    // Flags recorded per frame number.
    std::map<int, unsigned> bufferedFlags;
    int dirtyMarks = 0;
    // When set, the changes made while this thread did not hold it.
    CriticalSection* watchedLock = nullptr;
    int changesOutsideLock = 0;

private:
    void noteLock()
    {
        if (watchedLock && !watchedLock->isHeldByCurrentThread())
            ++changesOutsideLock;
    }
};

// A compound as the rendering layer makes it: it owns its head and members,
// passes flags to them and notes each member it takes ("A into B").
class FakeCompound : public Renderable {
public:
    FakeCompound(Renderable* head, std::vector<std::string>* log) : head(head), log(log)
    {
        setContainer(this);
        if (head)
            head->setContainer(this);
    }
    ~FakeCompound() override
    {
        for (Renderable* member : members)
            delete member;
        delete head;
    }
    void addRenderable(Renderable* member) override
    {
        if (!member)
            return;
        members.push_back(member);
        member->setContainer(this);
        log->push_back(std::to_string(reinterpret_cast<std::uintptr_t>(member)) + " into "
                       + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    }
    void setDrawModeFlag(unsigned mask, bool on) override
    {
        if (head)
            head->setDrawModeFlag(mask, on);
        for (Renderable* member : members)
            member->setDrawModeFlag(mask, on);
    }
    void setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position) override
    {
        if (head)
            head->setBufferedDrawModeFlag(mask, on, position);
        for (Renderable* member : members)
            member->setBufferedDrawModeFlag(mask, on, position);
    }
    void draw(unsigned) override {}

    Renderable* head;
    std::vector<Renderable*> members;
    std::vector<std::string>* log;
};

// Makes the compounds of a test's renderer. Installed for its lifetime; at
// the end it deletes the compounds that were never placed in another.
class FakeRenderableCreator : public RenderableCreator {
public:
    explicit FakeRenderableCreator(std::vector<std::string>* log) : log(log) { RenderableCreator::setInstance(this); }
    ~FakeRenderableCreator() override
    {
        RenderableCreator::setInstance(nullptr);
        std::vector<Renderable*> tops;
        for (Renderable* compound : made)
            if (compound->getContainer() == compound)
                tops.push_back(compound);
        for (Renderable* top : tops)
            delete top;
    }
    Renderable* createCompoundRenderable(Renderable* head) override
    {
        made.push_back(new FakeCompound(head, log));
        return made.back();
    }
    Renderable* createPhysicsDebug(PhysicsDebugDrawAPI*) override { return nullptr; }

    std::vector<std::string>* log;
    std::vector<Renderable*> made;
};

// Counts the refreshes of the current tool.
class FakeInput : public ViewportInput {
public:
    void refreshCurrentTool() override { ++refreshes; }
    int refreshes = 0;
};

// Draws every node.
class FakeRenderer : public RecordingRenderer {
public:
    FakeRenderer() { input = &viewportInput; }
    Renderable* createRenderObject(const Geometry*, const QX::Matrix4* binding, RenderObjectOwner*,
                                   const std::string&) override
    {
        ++made;
        return new FakeRenderObject(binding, &log);
    }
    void requestRedraw() override { ++redraws; }

    FakeInput viewportInput;
    int made = 0;
    int redraws = 0;
    std::vector<std::string> log;
};

// The live scene of a test: a root node, a renderer and a frame buffer whose
// visible iterator is the current and viewed position. Installed for the
// test's lifetime.
class FakeWorld : public WorldAccessor {
public:
    FakeWorld() : creator(&renderer.log), position(&buffer)
    {
        handle.renderer = &renderer;
        WorldAccessor::setInstance(this);
        FrameBufferPositions::setCurrent(&position);
        FrameBufferPositions::setViewed(&position);
    }
    ~FakeWorld() override
    {
        WorldAccessor::setInstance(nullptr);
        FrameBufferPositions::setCurrent(nullptr);
        FrameBufferPositions::setViewed(nullptr);
    }
    ObjectNode* getWorldNode() override { return &root; }
    RendererHandle* getRendererHandle() override { return &handle; }
    int getAngleUnit() override { return angleUnit; }

    // Degrees unless a test says otherwise.
    int angleUnit = 0;
    FakeRenderer renderer;
    FakeRenderableCreator creator;
    RendererHandle handle;
    FrameBuffer buffer;
    FrameBufferIterator position;
    TestRoot root;
};

using testsupport::translation;

// A quarter turn, in radians.
inline constexpr float kQuarterTurn = 1.5707963f;

// A rotation about z by the angle, then the translation.
inline QX::Matrix4 rotationZ(float angle, float x = 0.0f, float y = 0.0f, float z = 0.0f)
{
    QX::Matrix4 m = translation(x, y, z);
    m(0, 0) = std::cos(angle);
    m(0, 1) = std::sin(angle);
    m(1, 0) = -std::sin(angle);
    m(1, 1) = std::cos(angle);
    return m;
}

} // namespace nodetest
