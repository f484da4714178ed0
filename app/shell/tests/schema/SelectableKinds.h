#pragma once

#include <memory>
#include <string>
#include <vector>

class PropertySource;

namespace schemagen {

// One object that a person can select in the property editor, made by a
// kind of one of the program's factories, or a node such an object made
// below itself (a joint's frames, a body's markers).
struct SelectableKind {
    // The factory's family and the key the object was made by; a node made
    // below another names its maker's key and its own path under it.
    std::string family;
    std::string key;
    PropertySource* object = nullptr;
};

// Every kind of every factory whose objects the property editor shows, each
// made anew and kept alive by the holder, with the nodes each made below
// itself. The program's whole registration must have run.
class SelectableKinds {
public:
    SelectableKinds();
    ~SelectableKinds();
    SelectableKinds(const SelectableKinds&) = delete;
    SelectableKinds& operator=(const SelectableKinds&) = delete;

    const std::vector<SelectableKind>& kinds() const { return m_kinds; }

    // The element under which the property editor looks an object up: the
    // name of its type token, else its class name.
    static std::string elementOf(PropertySource& object);

private:
    std::vector<std::shared_ptr<void>> m_holders;
    std::vector<SelectableKind> m_kinds;
};

} // namespace schemagen
