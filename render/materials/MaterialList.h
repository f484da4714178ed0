#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/containers/SearchableMap.h"
#include "base/core/xml/InvalidXMLException.h"
#include "render/materials/Material.h"

#include <string>
#include <vector>

class StoredNumbers;

// Every named material of the program, kept in name order (byte-wise).
// Render objects and GUI panes keep pointers to the materials they draw
// with: a material loaded over one of the same name, or set back to its
// default, is changed in place, so a pointer stays valid until the list's end.
class MaterialList : public LoadableFromXML {
public:
    using Materials = SearchableMap<Material, GetNameFromAttribute<Material>>;

    // Empty; becomes the program's current list.
    MaterialList();
    ~MaterialList() override;
    MaterialList(const MaterialList&) = delete;
    MaterialList& operator=(const MaterialList&) = delete;

    // The list made last and not yet destroyed, or null; the GUI panes read
    // their colours through it.
    static MaterialList* current();

    // Gives every built-in material its default values (adding those
    // missing); other materials stay, as render objects may draw with them.
    void setDefaults();
    // Stores a copy under the name; DuplicateNameException when it is taken.
    Material& addMaterial(const std::string& name, const Material& material);
    // The material of that name, else "default"; NotFoundException
    // ("Material", "default") when that is missing too.
    Material& getMaterial(const std::string& name);
    QX::Color& getColour(const std::string& name);

    // Each child "Material" is read into the material of its name, which is
    // added when absent; the modified flag of each becomes the mark. Other
    // children are skipped. A colour component refused keeps the value the
    // material held and is named in `numbers`.
    void loadMaterials(const AdvXMLParser::Element& element, bool mark, StoredNumbers& numbers);
    // The user's material file: read unmarked; what it refused is kept in
    // `refused` until the next read.
    void loadFromElement(AdvXMLParser::Element& element) override;
    // Every material, the list named "Tavolant".
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    // Only the modified materials, the list named "Local" (a scene
    // document's own materials).
    void saveModifiedMaterials(AdvXMLParser::Element& element);
    std::string getElementName() const override;

    // Appends the names of the materials the user may edit, in name order.
    void getEditableMaterialNames(std::vector<std::string>& names) const;

    const Materials& getMaterials() const { return m_materials; }

    // The values the last read of the user's file refused, each naming its
    // element and attribute (the file is added by whoever reports them).
    std::vector<InvalidXMLException> refused;

private:
    Materials m_materials;
};
