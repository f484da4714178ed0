#pragma once

#include <cstdint>
#include <unordered_map>

class RenderObject;

// The OpenGL pick names of the render objects. A name is an id, never an
// address, so it fits the 32 bits of a hit record; ids are handed out in
// increasing order and never given again, so a hit record read after its
// object went finds nothing rather than another object. Used under the
// renderer lock.
class PickNameTable {
public:
    static PickNameTable& getInstance();

    // The program uses getInstance; a test may start its own table at an
    // id of its choosing.
    explicit PickNameTable(std::uint32_t firstName = 1) : m_next(firstName) {}

    // A fresh id for the object: never 0, nor the tools' graphic marker.
    std::uint32_t add(RenderObject* object);
    void remove(std::uint32_t name);
    // The object that holds the name, or null when it is gone or the name
    // was never given.
    RenderObject* find(std::uint32_t name) const;

private:
    std::unordered_map<std::uint32_t, RenderObject*> m_objects;
    std::uint32_t m_next;
};
