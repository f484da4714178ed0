/*
 * Builds materials and moves them to and from XML. Each constructor sets the modified flag, but
 * the reading one then hands over to loadFromXML, whose mark has the last word.
 */
#include "render/materials/Material.h"

#include "base/core/xml/Element.h"

Material::Material(float red, float green, float blue, float alpha, const std::string& texture)
    : Material(red, green, blue, alpha, false, texture)
{
}

Material::Material(float red, float green, float blue, float alpha, bool editable, const std::string& texture)
    : colour(red, green, blue, alpha)
    , texture(texture)
    , editable(editable)
{
    setDirty();
}

// The base is built afresh instead of copied, so a copy of an unmodified material still comes out
// modified.
Material::Material(const Material& other)
    : DirtyOrCleanBase()
    , colour(other.colour)
    , texture(other.texture)
    , editable(other.editable)
{
    setDirty();
}

Material::Material(const AdvXMLParser::Element& element, bool mark, StoredNumbers& numbers)
{
    setDirty();
    loadFromXML(element, mark, numbers);
}

void Material::saveToXML(AdvXMLParser::Element& element) const
{
    // An existing child is reused, so saving twice into one element leaves a single "Texture" and
    // a single "Color".
    element.getOrAddElement("Texture").setValue(texture);
    colour.writeRGB(element.getOrAddElement("Color"));
    element.addAttribute("editable").setBoolValue(editable);
}

void Material::loadFromXML(const AdvXMLParser::Element& element, bool mark, StoredNumbers& numbers)
{
    texture = element.getElement("Texture").getValue();
    colour.readRGB(element.getElement("Color"), numbers);
    editable = element.getAttribute("editable").getBoolValue();
    setDirty(mark);
}
