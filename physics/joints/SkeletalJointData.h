#pragma once

#include "base/expr/bindings/CompoundBool.h"
#include "physics/joints/RelationshipData.h"

#include <array>

namespace QX {
class Vector3;
class Vector4;
}

namespace QXData {

// The twist-and-swing joint of a character: each of the three positions
// and three angles can be fixed or free, and its primary frame holds the
// hard and soft limits. It owns a primary, a secondary (below the joint)
// and a drive frame (below the primary), all hidden.
class SkeletalJointData : public RelationshipData {
public:
    static constexpr CoordsTypes kDefaultFixedCoords = CoordsLinear;

    SkeletalJointData();
    // The joint's copy, the fixed set, fresh frames copied from the
    // source's and a rebuilt degree list; the limit caches start at 0.
    SkeletalJointData(const SkeletalJointData& other);

    std::string getRuntimeKindName() const override { return "SkeletalJoint"; }
    std::string getClassName() override { return getRuntimeKindName(); }
    // The degrees 0 .. 5 that are free.
    int getNumDofs() const override;
    // Severed with a buffered transform: every degree; otherwise a degree is
    // free unless its coordinate is fixed, degree 6 unless every angle is.
    bool isDofFree(int degree) override;
    CoordsTypes getFixedCoords() override { return fixedCoords(); }
    void setFixedCoords(CoordsTypes coords) { m_fixedCoords.setBits(coords); }
    std::string getFixedCoordsName() const { return getCoordsTypesName(m_fixedCoords.getBits()); }
    void setFixedCoordsName(const std::string& name) { setFixedCoords(getCoordsTypesFromName(name)); }
    void createDefaultEffector() override;
    std::unique_ptr<ObjectNode> clone() override;
    const Geometry& getGeometry() override;
    // The frames reset too, the fixed set back to its default.
    void reset() override;

    // Degrees 0 .. 2: the joint's frame seen from its primary frame, as
    // twist-swing angles (kept as the current angles); others answer 0.
    float getCurrentDofValue(int degree) override;
    // The secondary frame seen from the primary frame in the displayed
    // frame, as twist-swing angles in radians. Setting one keeps the other
    // two, edits the displayed frame and asks for a redraw.
    QX::Vector3 getCurrentTSA();
    void setCurrentTSAComponent(int component, float radians);
    float getCurrentTwist() { return getCurrentTSA()[0]; }
    float getCurrentSwing1() { return getCurrentTSA()[1]; }
    float getCurrentSwing2() { return getCurrentTSA()[2]; }
    void setCurrentTwist(float radians) { setCurrentTSAComponent(0, radians); }
    void setCurrentSwing1(float radians) { setCurrentTSAComponent(1, radians); }
    void setCurrentSwing2(float radians) { setCurrentTSAComponent(2, radians); }
    // The same in the user's angle unit ("twist", "swing1", "swing2").
    float getUserCurrentTwist();
    float getUserCurrentSwing1();
    float getUserCurrentSwing2();
    void setUserCurrentTwist(float value);
    void setUserCurrentSwing1(float value);
    void setUserCurrentSwing2(float value);
    // The primary frame's limit sizes, read from and written to the limit
    // objects (whose setters refresh the runtime joint); the caches stay.
    float getHardLimitSize(int degree);
    void setHardLimitSize(int degree, float value);
    float getSoftLimitSize(int degree);
    void setSoftLimitSize(int degree, float value);
    float getHardLimitTwistSizeForValuePtr() { return getHardLimitSize(0); }
    float getHardLimitSwing1SizeForValuePtr() { return getHardLimitSize(1); }
    float getHardLimitSwing2SizeForValuePtr() { return getHardLimitSize(2); }
    float getHardLimitRadiusForValuePtr() { return getHardLimitSize(3); }
    float getSoftLimitTwistSizeForValuePtr() { return getSoftLimitSize(0); }
    float getSoftLimitSwing1SizeForValuePtr() { return getSoftLimitSize(1); }
    float getSoftLimitSwing2SizeForValuePtr() { return getSoftLimitSize(2); }
    float getSoftLimitRadiusForValuePtr() { return getSoftLimitSize(3); }
    void setHardLimitTwistSizeFromValuePtr(float v) { setHardLimitSize(0, v); }
    void setHardLimitSwing1SizeFromValuePtr(float v) { setHardLimitSize(1, v); }
    void setHardLimitSwing2SizeFromValuePtr(float v) { setHardLimitSize(2, v); }
    void setHardLimitRadiusFromValuePtr(float v) { setHardLimitSize(3, v); }
    void setSoftLimitTwistSizeFromValuePtr(float v) { setSoftLimitSize(0, v); }
    void setSoftLimitSwing1SizeFromValuePtr(float v) { setSoftLimitSize(1, v); }
    void setSoftLimitSwing2SizeFromValuePtr(float v) { setSoftLimitSize(2, v); }
    void setSoftLimitRadiusFromValuePtr(float v) { setSoftLimitSize(3, v); }
    // An angle above in the user's angle unit, as the property grid shows
    // and takes it; scripts keep the radians.
    template <float (SkeletalJointData::*Get)()> float getInUserUnit();
    template <void (SkeletalJointData::*Set)(float)> void setInUserUnit(float value);
    // Publishes the angle and limit names; part of the joint layer's
    // registration.
    static void registerBindings();
    // "fixedCoords", "twist", "swing1" and "swing2" by their vocabulary ids;
    // other ids go to the joint.
    ExprParser::ValuePtr getPropertyValue(int token) override;
    // The limit sizes and the current angles in radians come before every
    // other name of the joint.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    // "CurrentValues" is the joint itself; other ids go to the joint.
    PropertyIterator getChildIterator(int token) override;
    // A virtual muscle hangs its secondary frame below its child body's
    // joint once the bodies are linked; outside the simulation the frame
    // keeps its place in the world.
    void resolveLinks() override;

    // A virtual muscle stays where it is.
    void mirrorFrom(ObjectNode* source, const QX::Vector4& plane) override;
    // The primary and secondary frames' world transforms.
    void printConstraints() override;

    // The limit sizes (twist, swing 1, swing 2) as last loaded.
    const std::array<float, 3>& getHardLimitCache() const { return m_hardLimitCache; }
    const std::array<float, 3>& getSoftLimitCache() const { return m_softLimitCache; }

    // Adds a "SkeletalJoint" element: the joint's attributes, "fixedCoords"
    // by name, the three frames, then the isRendered rule.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

private:
    CoordsTypes fixedCoords() const { return static_cast<CoordsTypes>(m_fixedCoords.getBits()); }
    bool isCoordinateFree(int degree) const;
    // Secondary below the joint, drive below the primary, the primary's
    // owner this joint.
    void linkFrames();
    void hideFrames();

    CompoundBool<CoordsTypes> m_fixedCoords{kDefaultFixedCoords};
    std::array<float, 3> m_currentAngles{};
    std::array<float, 3> m_hardLimitCache{};
    std::array<float, 3> m_softLimitCache{};
};

} // namespace QXData
