#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "physics/joints/JointLimit.h"
#include "physics/joints/TwistAndSwingLimit.h"
#include "scene/nodes/tree/TransformNode.h"

#include <cstdint>
#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class RelationshipData;

// One reference frame of a stored joint: where the joint sits on one of its
// bodies, its initial angles, its enabled degrees and, for the frame that
// carries them, its limits. The frame's local transform is its offset from
// the joint, and the initial angles live in that transform's rotation, so a
// frame keeps no angle fields of its own.
//
// The frames scale is a per-axis factor between the angles a frame reports
// and those of its stored rotation; only loading sets it.
//
// The operations below are the per-frame interface through which joints and
// files reach every frame kind; a kind that has no part in one keeps the
// default (nothing, or the neutral answer).
class Constraint : public TransformNode {
public:
    // The draw-mode flag that shows or hides a display.
    static constexpr unsigned kShownFlag = 4096;
    static constexpr std::uint32_t kSelectionCategory = 1024;
    // A joint's frames draw its limits: they are the views' joint limits,
    // which the View menu's "Joint Limits" hides and shows.
    static constexpr int kRenderableType = 10;

    Constraint() = default;
    Constraint(const Constraint& other) = default;

    std::uint32_t getSelectionCategory() override { return kSelectionCategory; }
    // Every frame is named after its joint, whose element keeps the frame.
    std::string getNameFollows() const override;
    int getRenderableType() override { return kRenderableType; }

    virtual void setJointLimit(const JointLimit& limit, int degree, int which);
    virtual void setInitialValue(int degree, float value);
    virtual void setInitialValues(const QX::Vector3& values);
    virtual void setOwner(RelationshipData* joint);
    virtual void markLimitsSet();
    virtual void setPrimaryFrame(Constraint* primary);
    virtual void setLimitGraphic(Renderable* graphic);
    virtual void setDegreeEnabled(int degree, bool enabled);
    virtual float getInitialValue(int degree);
    virtual QX::Vector3 getInitialValues();
    virtual std::string getLimitName(int which);
    virtual JointLimit getJointLimit(int degree, int which);
    virtual const TwistAndSwingLimit& getHardLimits() const;
    virtual TwistAndSwingLimit& getHardLimits();
    virtual const TwistAndSwingLimit& getSoftLimits() const;
    virtual TwistAndSwingLimit& getSoftLimits();
    virtual const QX::Matrix4& getTwistDisplayTransform();
    virtual bool isDegreeEnabled(int degree);
    virtual RelationshipData* getOwner();
    virtual int getNumDegrees();
    virtual void updateLimitGraphics();
    virtual int getNumLimitKinds();

    const QX::Vector3& getFramesScale() const { return m_framesScale; }

    // Restores the frame's own values (the frames scale here); the node's
    // name, place and transform stay, as the joint set them up.
    void reset() override;
    // The frames scale as "ConstraintFramesScale"; the kinds add their own.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    // Resets the frame, then reads "ConstraintFramesScale" when present.
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

    // Every limit that is set, as children of a "JointLimits" element
    // (added only when at least one is set), named by kind with the degree
    // in "dof".
    void writeJointLimits(AdvXMLParser::Element& element);
    // The children of a "JointLimits" element whose tag names a kind and
    // whose "dof" is one of the frame's degrees; others are ignored.
    void readJointLimits(const AdvXMLParser::Element& jointLimits);

protected:
    // The rotation kept in the frame's transform at the current frame-buffer
    // position.
    QX::Matrix3 getStoredRotation();
    void setStoredRotation(const QX::Matrix3& rotation);
    // The transform read from an offset element's "TransformMatrix", when it
    // has one.
    void readTransformFrom(const AdvXMLParser::Element& element);
    void writeTransformInto(AdvXMLParser::Element& element);
    // The angles of a stored rotation given as twist-swing angles, scaled.
    void setRotationFromTSA(const QX::Vector3& values, bool inverted);
    QX::Vector3 getTSAFromRotation(bool inverted);
    // One of degrees 0 to 2 of getInitialValues / setInitialValues; other
    // degrees are ignored and read as 0.
    void setInitialValueOf(int degree, float value);
    float getInitialValueOf(int degree);
    // The offset element's "x", "y", "z": the initial values, then its
    // transform.
    void writeOffsetElement(AdvXMLParser::Element& element, const char* name);
    // Reads an offset element written so; false when it is absent.
    bool readOffsetElement(const AdvXMLParser::Element& element, const char* name);
    // Shows or hides the node and its subtree, in its own flags and in those
    // recorded for the viewed frame.
    void showSubtree(bool shown);

private:
    QX::Vector3 m_framesScale{1.0f, 1.0f, 1.0f};
};

} // namespace QXData
