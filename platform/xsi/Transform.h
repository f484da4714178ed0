#pragma once

#include "platform/xsi/CurveType.h"
#include "platform/xsi/FCurve.h"
#include "platform/xsi/Float3.h"

#include <vector>

namespace platform::xsi {

class Template;

// A model's transform or base pose (SI_Transform): scale, Euler rotation in
// the scene's angle unit, translation in the file's length unit. The
// function curves of the transform's channels belong to its model.
class Transform {
public:
    Transform() = default;
    explicit Transform(Template* node) : m_node(node) {}
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const Transform&) const = default;
    Template* node() const { return m_node; }

    Float3 translation() const;
    Float3 eulerRotation() const;
    Float3 scale() const;
    void setTranslation(Float3 value);
    void setEulerRotation(Float3 value);
    void setScale(Float3 value);

    // Curves of scaling, rotation and translation, in file order.
    std::vector<FCurve> curves() const;
    int curveCount() const;
    void clearCurves();
    // A new curve without keys. Only linear curves of the six rotation and
    // position channels are made; anything else gives an invalid curve.
    FCurve createCurve(CurveType type, Interpolation interpolation);

private:
    Float3 triple(std::size_t at) const;
    void setTriple(std::size_t at, Float3 value);

    Template* m_node = nullptr;
};

} // namespace platform::xsi
