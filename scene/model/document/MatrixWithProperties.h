#pragma once

#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ValuePtr.h"
#include "base/math/Matrix4.h"

// A transform that the property grid and scripts edit as nine named
// numbers: the translation ("tx", "ty", "tz"), three Euler angles ("rx",
// "ry", "rz") and the X axis as a direction and length ("theta" from the
// world Y axis and "phi" about it, and "magnitude"). Scripts read and write
// the Euler angles in radians and the direction in degrees; the property
// grid shows all five in the user's angle unit, as every angle. It is a
// plain Matrix4 with no state of its own, so a force arrow's matrix can be
// shown this way in place.
class MatrixWithProperties : public QX::Matrix4 {
public:
    // The length read for an X axis that is exactly zero, so the angles and
    // the magnitude setter never divide by zero.
    static constexpr float kZeroAxisMagnitude = 9.99999997e-07f;
    // The Euler order of the three angle properties.
    static constexpr int kEulerOrder = 0;

    MatrixWithProperties() = default;
    explicit MatrixWithProperties(const QX::Matrix4& m) : QX::Matrix4(m) {}

    float getX() const { return m_elements[12]; }
    void setX(float v) { m_elements[12] = v; }
    float getY() const { return m_elements[13]; }
    void setY(float v) { m_elements[13] = v; }
    float getZ() const { return m_elements[14]; }
    void setZ(float v) { m_elements[14] = v; }

    // The Euler angles of order 0 of the axes' directions. Setting one turns
    // the frame and keeps the length of each axis.
    float getAlpha() const;
    void setAlpha(float radians);
    float getBeta() const;
    void setBeta(float radians);
    float getGamma() const;
    void setGamma(float radians);

    // The X axis as spherical angles in degrees and its length. The setters
    // hold the World's renderer lock, since the drawing thread reads the
    // matrix, and ask for a redraw. A new direction turns the whole frame the
    // shortest way onto it, keeping the turn about the X axis and each
    // axis's length; a zero X axis has the frame built from the new axis
    // alone, every axis of the new length.
    float getTheta() const;
    void setTheta(float degrees);
    float getPhi() const;
    void setPhi(float degrees);
    float getMagnitude() const;
    void setMagnitude(float magnitude);

    // The five angles in the user's angle unit (the live scene's; degrees
    // without one), as their names read and write them.
    float getUserAlpha() const;
    void setUserAlpha(float value);
    float getUserBeta() const;
    void setUserBeta(float value);
    float getUserGamma() const;
    void setUserGamma(float value);
    float getUserTheta() const;
    void setUserTheta(float value);
    float getUserPhi() const;
    void setUserPhi(float value);

    // The Euler angles of the rotation block in the given order.
    void getEulerAngles(int orderCode, float& a, float& b, float& c) const;

    // The child property of that name's number in the shared name table: a
    // read-write real bound to this matrix, or the null value for a name it
    // does not have; as scripts see it, and as the property grid shows it.
    static ExprParser::ValuePtr getPropertyValue(MatrixWithProperties& matrix, int token);
    static ExprParser::ValuePtr getShownPropertyValue(MatrixWithProperties& matrix, int token);
    PropertyIterator getPropertyIterator();

private:
    // Below this sine of the angle between the old and the new X axis the
    // two are taken as lying on one line.
    static constexpr float kParallelAxesSine = 1e-6f;

    // The frame aimed at the spherical direction (radians), the X axis of
    // that magnitude.
    void setSpherical(float magnitude, float theta, float phi);
    QX::Vector3 turnAngles() const;
    void setTurnAngle(int index, float radians);
};

static_assert(sizeof(MatrixWithProperties) == sizeof(QX::Matrix4), "MatrixWithProperties adds no state");
