#pragma once

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "events/physics/ForceApplier.h"
#include "events/physics/SingleFrameObjectEventData.h"
#include "scene/nodes/renderer/RenderGlobals.h"

#include <memory>
#include <string>

class Geometry;

namespace QXData {

// Pushes a set of body parts once, at its start frame: each body's velocity
// changes by the force, more for bodies further off the force's line
// through their centre of mass. The force is the first rotation row of the
// event's transform (so its length is the magnitude) and the translation is
// where its arrow stands; the transform tools move, turn and stretch it.
class ForceEventData : public SingleFrameObjectEventData {
public:
    static constexpr const char* kElementName = "ForceEvent";
    static constexpr float kDefaultRelativeAcceleration = 0.2f;
    static constexpr float kDefaultMagnitude = 12.0f;
    // Stretching the arrow with the scale tool stops here.
    static constexpr float kMaxToolMagnitude = 50.0f;
    // The arrow is drawn this way from the start of a run until it fires,
    // and again a little after.
    static constexpr unsigned kWaitingDrawFlag = RenderGlobals::Ghosted;
    static constexpr int kRedrawDelay = 3;
    // The body part a new event pushes on a character.
    static constexpr const char* kDefaultBodyName = "UpperSpineMass";

    explicit ForceEventData(const std::string& name);
    ForceEventData(const std::string& name, int startFrame, int priority);
    ForceEventData(const ForceEventData& other);
    ~ForceEventData() override;

    // The force: the first rotation row of the transform.
    QX::Vector3 getForce();
    // The row becomes the force; the frame is rebuilt around it and scaled
    // by its length.
    void setForce(const QX::Vector3& force);
    float getForceMagnitude();
    void setForceMagnitude(float magnitude);
    float getRelativeAcceleration() const { return m_relativeAcceleration; }
    void setRelativeAcceleration(float value);
    int getFrameNumber() const { return m_startFrame; }
    void setFrameNumber(int frame) { setStartFrameNumber(frame); }
    bool hasFired() const { return m_fired; }
    const ForceApplier* getApplier() const { return m_applier.get(); }

    // The arrow's shape, shared by every force event.
    static const Geometry& getArrowGeometry();

    // Transform-tool hooks on the transform at the current position; each
    // marks the node and its children dirty.
    void moveBy(const QX::Vector3& delta) override;
    // Aims the arrow (QX::Matrix4::lookAt); the magnitude becomes 1.
    void orient(const QX::Vector3& direction, const QX::Vector3& up, float angle);
    // Uniform by the first component's size, at most maxToolMagnitude long.
    void scaleBy(const QX::Vector3& factors) override;
    // The magnitude becomes the first component.
    void setSize(const QX::Vector4& size) override;
    // (magnitude, magnitude, magnitude, 0).
    void getSize(QX::Vector4& size) override;

    // ObjectNode
    std::unique_ptr<ObjectNode> clone() override;
    std::string getElementName() const override { return kElementName; }
    // The property editor finds the event's definition under its element.
    int getTypeToken(int token) override;
    Renderable* createRenderObject(RendererHandle* handle) override;
    ExprParser::ValuePtr getPropertyValue(int token) override;
    // "ForceVector": the transform at the current position as nine named
    // numbers, edited in place.
    PropertyIterator getChildIterator(int token) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;

    // TriggeredEventData
    int getEventType() const override { return FORCE; }
    void update(int frame) override;
    void stopSimulation() override { m_applier.reset(); }
    void incarnate() override;
    void chooseDefaultObjects() override;

    // HasDependentSelection: a selection places the arrow at the centre of
    // its body parts at the event's frame.
    void setDependentSelection(SelectionEventSource* selection) override;

    static void registerKind();

private:
    void setArrowPosition(const QX::Vector3& position);

    float m_relativeAcceleration = kDefaultRelativeAcceleration;
    std::unique_ptr<ForceApplier> m_applier;
    bool m_fired = false;
};

} // namespace QXData
