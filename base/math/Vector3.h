#pragma once

namespace AdvXMLParser {
class Element;
}

namespace QX {

class Matrix3;

// A single-precision 3-vector (x, y, z). Points and directions are row
// vectors: they map through a matrix M as v*M.
class Vector3 {
public:
    Vector3() = default;
    Vector3(float x, float y, float z) : m_elements{x, y, z} {}

    float& operator[](int i) { return m_elements[i]; }
    float operator[](int i) const { return m_elements[i]; }
    float getX() const { return m_elements[0]; }
    float getY() const { return m_elements[1]; }
    float getZ() const { return m_elements[2]; }
    void setX(float v) { m_elements[0] = v; }
    void setY(float v) { m_elements[1] = v; }
    void setZ(float v) { m_elements[2] = v; }
    void set(float x, float y, float z);
    float* data() { return m_elements; }
    const float* data() const { return m_elements; }

    Vector3 operator+(const Vector3& o) const;
    Vector3 operator-(const Vector3& o) const;
    Vector3 operator-() const;
    Vector3 operator*(float f) const;
    bool operator==(const Vector3& o) const = default;

    float dot(const Vector3& o) const;
    Vector3 cross(const Vector3& o) const;
    float calcNorm() const;
    // True when 1 - tolerance <= |v| <= 1 + tolerance (a NaN length fails).
    bool isUnitLength(float tolerance) const;
    // out = this * factor.
    void scaled(float factor, Vector3& out) const;

    // Unit length in place; a zero vector stays zero.
    Vector3& normalize();
    void normalize2() { normalize(); }

    // Right-handed rotation in place about the axis (not normalised here).
    void radArbitraryRotate(const Vector3& axis, float angle);
    void rotateAroundAxis(const Vector3& axis, float angle) { radArbitraryRotate(axis, angle); }
    void radRotateX(float angle);
    void radRotateY(float angle);
    void radRotateZ(float angle);

    // A unit vector perpendicular to this one.
    Vector3 getOrthogonal() const;
    void getOrthonormalVector(const Vector3& a) { *this = a.getOrthogonal(); }
    // The rotation from this unit vector to the unit vector b, as a unit
    // axis and an angle. True when degenerate (b equal or opposite to this).
    bool axisAngleTo(const Vector3& b, Vector3& axis, float& angle) const;
    // Angle of (x, z) from +x towards +z, in [0, 2 pi).
    float getPolarAngleXZ() const;

    // Row vector times M.
    Vector3 transform(const Matrix3& m) const;
    void applyMatrix(const Matrix3& m);
    // this := this * inverse(M); a singular M leaves the vector unchanged.
    void applyInverseMatrix(const Matrix3& m);
    void multiplyByInverse(const Matrix3& m) { applyInverseMatrix(m); }
    void changeBasis(const Matrix3& a, const Matrix3& b);

    // Throws CppUnit::CompareException on the first element off by more
    // than the tolerance.
    void compare(const Vector3& other, double tolerance) const;

    // XML form: the decimal attributes "x", "y", "z" (an absent one reads
    // as 0). writeElement appends a child "Vector3" holding them.
    void read(const AdvXMLParser::Element& element);
    AdvXMLParser::Element& writeAttributes(AdvXMLParser::Element& element) const;
    AdvXMLParser::Element& writeElement(AdvXMLParser::Element& parent) const;

    // Orientation triples: TS twist-swing, TSA twist-swing angles, SE
    // shoulder Euler angles, E Euler angles in order code 0. Each treats
    // this vector as an orientation of its representation.
    void radArbitraryRotateTS(const Vector3& axis, float angle);
    void radArbitraryRotateTSA(const Vector3& axis, float angle);
    void radArbitraryRotateE(const Vector3& axis, float angle);
    void convertTStoTSA(const Vector3& o);
    void convertTStoE(const Vector3& o);
    void convertTSAtoTS(const Vector3& o);
    void convertTSAtoE(const Vector3& o);
    void convertEtoTS(const Vector3& o);
    void convertEtoTSA(const Vector3& o);
    // The orientation whose rows are this, a and this x a, as they stand.
    void createCrossProductOrientationTS(const Vector3& a);
    void createCrossProductOrientationTSA(const Vector3& a);
    void createCrossProductOrientationSE(const Vector3& a);
    void createCrossProductOrientationE(const Vector3& a);
    // This orientation carried from frame a into frame b: R(this)*R(a)*R(b)^T.
    void orientationTwistSwingAtoB(const Vector3& a, const Vector3& b);
    void orientationTwistSwingAnglesAtoB(const Vector3& a, const Vector3& b);
    void orientationShoulderEulersAtoB(const Vector3& a, const Vector3& b);
    void orientationEulersAtoB(const Vector3& a, const Vector3& b);
    // This point carried from frame a into frame b: this*R(a)*inverse(R(b)).
    void cartesianAtoB_TS(const Vector3& a, const Vector3& b);
    void cartesianAtoB_TSA(const Vector3& a, const Vector3& b);
    void cartesianAtoB_SE(const Vector3& a, const Vector3& b);
    void cartesianAtoB_E(const Vector3& a, const Vector3& b);

    float m_elements[3] = {0.0f, 0.0f, 0.0f};
};

} // namespace QX
