#pragma once

#include "base/core/persist/Color.h"
#include "base/core/persist/DirtyOrCleanBase.h"

#include <string>

namespace AdvXMLParser {
class Element;
}

class StoredNumbers;

// A named colour of the program, in the 3D scene and in the GUI panes.
// The modified flag means changed from what the user's material file holds:
// such materials are written back into the scene document.
class Material : public DirtyOrCleanBase {
public:
    // Not editable by the user.
    Material(float red, float green, float blue, float alpha, const std::string& texture = std::string());
    Material(float red, float green, float blue, float alpha, bool editable, const std::string& texture);
    // Every material made, copied or read starts modified.
    Material(const Material& other);
    Material& operator=(const Material& other) = default;
    Material(const AdvXMLParser::Element& element, bool mark, StoredNumbers& numbers);

    // The child "Texture" (its text), the child "Color" and the attribute
    // "editable".
    void saveToXML(AdvXMLParser::Element& element) const;
    // Reads what saveToXML writes (either form of the colour); the modified
    // flag becomes the mark. A colour component that is no number from 0 to
    // 1 keeps its value and is named in `numbers`.
    void loadFromXML(const AdvXMLParser::Element& element, bool mark, StoredNumbers& numbers);

    QX::Color colour;
    std::string texture;
    // Whether the material editor offers it.
    bool editable = false;
};
