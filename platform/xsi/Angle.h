#pragma once

namespace platform::xsi {

class Template;

// The unit of the scene's rotations. Files may hold other numbers, which
// are given back as read.
enum class AngleType : int {
    Degrees = 0,
    Radians = 1,
};

// The scene's angle setting (SI_Angle).
class Angle {
public:
    Angle() = default;
    explicit Angle(Template* node) : m_node(node) {}
    explicit operator bool() const { return m_node != nullptr; }

    AngleType angleType() const;
    void setAngleType(AngleType type);

private:
    Template* m_node = nullptr;
};

} // namespace platform::xsi
