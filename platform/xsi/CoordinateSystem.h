#pragma once

namespace platform::xsi {

class Template;

// The axis that points up; Z is the number callers test for.
enum class UpAxis : int {
    None = -1, // no axis is set to point up
    X = 0,
    Y = 1,
    Z = 2,
};

// The scene's coordinate system (SI_CoordinateSystem).
class CoordinateSystem {
public:
    CoordinateSystem() = default;
    explicit CoordinateSystem(Template* node) : m_node(node) {}
    explicit operator bool() const { return m_node != nullptr; }

    UpAxis upAxis() const;

private:
    Template* m_node = nullptr;
};

} // namespace platform::xsi
