#pragma once

#include <cstddef>

namespace platform::xsi {

class Template;

struct LinearKey {
    float frame = 0.0f;
    float value = 0.0f;
    bool operator==(const LinearKey&) const = default;
};

// The keys of a linear function curve as a resizable array. A handle: it
// stays valid while its curve is in the scene.
class LinearKeyList {
public:
    LinearKeyList() = default;
    explicit LinearKeyList(Template* curve) : m_curve(curve) {}
    explicit operator bool() const { return m_curve != nullptr; }

    std::size_t size() const;
    // New keys are (0, 0); shrinking drops keys from the end.
    void resize(std::size_t count);
    LinearKey at(std::size_t index) const;
    void set(std::size_t index, LinearKey key);

private:
    Template* m_curve = nullptr;
};

} // namespace platform::xsi
