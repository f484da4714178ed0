/*
 * Wraps a visibility template in a small handle that does not own it, so the template must outlive
 * the handle.
 */
#pragma once

namespace platform::xsi {

class Template;

// A model's visibility (SI_Visibility).
class Visibility {
public:
    // Such a handle has no node and must not be used to set the visibility.
    Visibility() = default;
    explicit Visibility(Template* node) : m_node(node) {}
    explicit operator bool() const { return m_node != nullptr; }
    Template* node() const { return m_node; }

    void setVisibility(bool on);

private:
    Template* m_node = nullptr;
};

} // namespace platform::xsi
