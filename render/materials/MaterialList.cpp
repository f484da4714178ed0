/*
 * Keeps the program's materials by name, starting from a built-in table that loaded files can
 * override or extend. Setting defaults and loading both change a material already in the list in
 * place and add only the names that are new, so pointers and references handed out earlier stay
 * good. Lookups fall back to one default material. Saving writes either the whole list or just the
 * materials whose modified flag is set. The list built last is reachable program-wide through
 * current().
 */
#include "render/materials/MaterialList.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Element.h"

#include <atomic>

namespace {

// getMaterial falls back on this name, so the built-in table has to keep an entry for it.
constexpr const char* kDefaultMaterial = "default";
// Written for each saved material and matched on loading; a child element of another name is
// skipped.
constexpr const char* kMaterialElement = "Material";
// Names the full list that saveToElement writes; the next one names the list of modified materials
// only.
constexpr const char* kUserListName = "Tavolant";
constexpr const char* kLocalListName = "Local";

// Points to the list built last without owning it. Being atomic, it can be read and swapped from
// different threads, but that does not protect the list it points to.
std::atomic<MaterialList*> currentList{nullptr};

// One row of the built-in table. It holds plain values so that the table can be constexpr;
// setDefaults turns each row into a Material with an empty texture.
struct DefaultMaterial {
    const char* name;
    float red, green, blue, alpha;
    // False keeps the name out of getEditableMaterialNames, as for "black" and "white".
    bool editable;
};

// Scene colours, then the event kinds and the GUI panes ("TL: " timeline,
// "NV: " node view, "PE: " property editor), then plain colour names.
constexpr DefaultMaterial kDefaults[] = {
    {"activeView", 1.0f, 0.0f, 0.0f, 1.0f, true},
    {"animated", 0.3f, 0.3f, 0.3f, 1.0f, true},
    {"collisionOnly", 0.5f, 0.5f, 0.5f, 1.0f, true},
    {"auxilary", 0.5f, 0.5f, 0.5f, 0.6f, true},
    {"background", 0.109804f, 0.12549f, 0.14902f, 1.0f, true},
    {"camera", 0.8f, 0.8f, 0.8f, 1.0f, true},
    {"characters", 0.3f, 0.9f, 0.3f, 1.0f, true},
    {"collision", 0.32549f, 0.376471f, 0.807843f, 1.0f, false},
    {"default", 0.7f, 0.7f, 0.7f, 1.0f, true},
    {"driven", 0.7f, 0.5f, 0.5f, 1.0f, true},
    {"drivenSel", 0.6f, 0.0f, 0.0f, 0.6f, true},
    {"editActiveView", 1.0f, 0.8f, 0.0f, 1.0f, true},
    {"fluidObject", 0.27f, 0.55f, 0.58f, 1.0f, true},
    {"frozenJoint", 0.4f, 0.4f, 0.4f, 1.0f, true},
    {"frozenSel", 0.3f, 0.3f, 0.3f, 0.7f, true},
    {"gridMajor", 0.286275f, 0.286275f, 0.356863f, 0.8f, true},
    {"gridMinor", 0.192157f, 0.192157f, 0.203922f, 0.8f, true},
    {"hardLimits", 0.0f, 0.227451f, 0.701961f, 1.0f, true},
    {"joint", 0.34902f, 0.321569f, 0.862745f, 1.0f, true},
    {"jointOffset", 1.0f, 1.0f, 0.0f, 1.0f, true},
    {"inertial", 0.615686f, 0.615686f, 0.615686f, 1.0f, true},
    {"labels", 0.807843f, 0.807843f, 0.807843f, 1.0f, true},
    {"markers", 0.9f, 0.0f, 0.0f, 1.0f, true},
    {"meshImport", 0.6f, 0.6f, 0.6f, 0.6f, true},
    {"rig", 0.117647f, 0.568627f, 0.262745f, 1.0f, true},
    {"rigNodeSource", 0.106f, 0.541f, 0.024f, 1.0f, true},
    {"rigNodeTarget", 0.443f, 0.969f, 0.349f, 1.0f, true},
    {"rpro", 1.0f, 0.0f, 1.0f, 0.2f, false},
    {"secondarySel", 0.964706f, 0.529412f, 0.101961f, 0.4f, true},
    {"primarySelJoints", 0.976471f, 0.6f, 0.223529f, 1.0f, true},
    {"secondarySelJoints", 0.792157f, 0.411765f, 0.035294f, 1.0f, true},
    {"selection", 0.964706f, 0.529412f, 0.101961f, 1.0f, true},
    {"sensors", 0.0f, 1.0f, 1.0f, 0.2f, false},
    {"skeletal", 0.8f, 0.8f, 0.1f, 0.2f, true},
    {"softLimits", 0.902f, 0.89f, 0.608f, 1.0f, true},
    {"animationEvent", 0.290196f, 0.635294f, 0.556863f, 1.0f, true},
    {"Behaviour", 0.290196f, 0.341176f, 0.67451f, 1.0f, true},
    {"Desired Pose", 0.435294f, 0.458824f, 0.933333f, 1.0f, true},
    {"force", 0.505883f, 0.12549f, 0.12549f, 1.0f, true},
    {"frozen", 0.5058828f, 0.517647f, 0.545098f, 1.0f, true},
    {"Incarnation", 0.694f, 0.781f, 0.784314f, 0.839f, true},
    {"Marker Selected", 0.964706f, 0.529412f, 0.101961f, 1.0f, true},
    {"Primary Behaviour", 0.423529f, 0.643137f, 1.0f, 1.0f, false},
    {"Secondary Behaviour", 0.423529f, 0.643137f, 1.0f, 1.0f, false},
    {"severSel", 0.32549f, 0.0f, 0.0f, 0.6f, true},
    {"Transition", 0.694f, 0.781f, 0.784314f, 0.839f, true},
    {"Buffered Frames", 1.0f, 1.0f, 1.0f, 0.3f, true},
    {"Channel", 0.274516f, 0.25098f, 0.74902f, 1.0f, true},
    {"Loop Range", 0.345098f, 0.345098f, 0.345098f, 0.227451f, true},
    {"strobe", 1.0f, 0.12549f, 0.137255f, 0.6f, true},
    {"Reticule", 1.0f, 1.0f, 1.0f, 1.0f, true},
    {"Saved Frames", 0.4f, 0.4f, 0.4f, 0.513726f, true},
    {"TL: Background", 0.384314f, 0.4f, 0.478431f, 0.458824f, true},
    {"TL: Divider", 0.333333f, 0.337255f, 0.392157f, 1.0f, true},
    {"TL: Frame Line", 0.403922f, 0.431373f, 0.34902f, 1.0f, true},
    {"TL: Mocap Active", 0.54902f, 0.670588f, 0.756863f, 0.7f, true},
    {"TL: Lines", 0.254902f, 0.258824f, 0.294118f, 0.0f, true},
    {"TL: strobe", 0.454902f, 0.172549f, 0.184314f, 0.5f, true},
    {"TL: Selected Background", 0.968627f, 0.533333f, 0.101961f, 1.0f, true},
    {"TL: Selected Text", 0.0f, 0.0f, 0.0f, 1.0f, true},
    {"TL: Dynamic Background", 1.0f, 0.2f, 0.1f, 1.0f, true},
    {"TL: Text", 0.894118f, 0.894118f, 0.894118f, 1.0f, true},
    {"TL: Tip OL", 0.0f, 0.1f, 0.1f, 1.0f, true},
    {"TL: ToolTip", 1.0f, 1.0f, 0.882353f, 1.0f, true},
    {"NV: Background", 0.384314f, 0.4f, 0.458824f, 1.0f, true},
    {"NV: Text", 0.894118f, 0.894118f, 0.894118f, 1.0f, true},
    {"PE: Background", 0.384314f, 0.4f, 0.458824f, 1.0f, true},
    {"PE: Frame", 0.301961f, 0.309804f, 0.341176f, 1.0f, true},
    {"PE: Selected Background", 0.968627f, 0.533333f, 0.101961f, 1.0f, true},
    {"PE: Selected Text", 0.0f, 0.0f, 0.0f, 1.0f, true},
    {"PE: Text", 0.894118f, 0.894118f, 0.894118f, 1.0f, true},
    {"black", 0.0f, 0.0f, 0.0f, 1.0f, false},
    {"blue", 0.0f, 0.0f, 1.0f, 1.0f, false},
    {"brown", 0.65f, 0.32f, 0.0f, 1.0f, false},
    {"cyan", 0.0f, 1.0f, 1.0f, 1.0f, false},
    {"green", 0.0f, 1.0f, 0.0f, 1.0f, false},
    {"magenta", 1.0f, 0.0f, 1.0f, 1.0f, false},
    {"red", 1.0f, 0.0f, 0.0f, 1.0f, false},
    {"white", 1.0f, 1.0f, 1.0f, 1.0f, false},
    {"yellow", 1.0f, 1.0f, 0.0f, 1.0f, false},
};

// Adds a new element on each call, since a list has many children of the same name. The name is
// written here because a Material does not hold its own; saveToXML adds the rest.
void writeMaterial(AdvXMLParser::Element& list, const std::string& name, const Material& material)
{
    AdvXMLParser::Element& element = list.addElement(kMaterialElement);
    element.addAttribute("name").setValue(name);
    material.saveToXML(element);
}

} // namespace

MaterialList::MaterialList()
{
    // A later list replaces an earlier one as current, even while the earlier one is still alive.
    currentList = this;
}

MaterialList::~MaterialList()
{
    // A newer list stays current when an older one goes.
    MaterialList* self = this;
    // Clears the pointer only if it still names this list, in one atomic step. Build A and then B:
    // destroying A leaves B current, while destroying B leaves null and does not bring A back. The
    // local copy is needed because a failed exchange writes the value it found into its first
    // argument.
    currentList.compare_exchange_strong(self, nullptr);
}

// Null until a list has been built, and again once the current one is destroyed, so callers have
// to check.
MaterialList* MaterialList::current()
{
    return currentList;
}

void MaterialList::setDefaults()
{
    // In place: the display options' reset runs while render objects and
    // panes hold pointers to these materials.
    for (const DefaultMaterial& d : kDefaults) {
        // Constructed materials start modified, so a default that is added here counts as changed
        // until a load with a false mark covers it.
        const Material value(d.red, d.green, d.blue, d.alpha, d.editable, std::string());
        // Names outside the table are not touched, so materials that came only from a file survive
        // a reset to the defaults.
        if (Material* existing = m_materials.find(d.name))
            *existing = value;
        else
            addMaterial(d.name, value);
    }
}

// Looks the name up again after adding, so the reference is to the material in the list and not to
// the caller's argument. loadMaterials relies on this to set the flag on the stored copy.
Material& MaterialList::addMaterial(const std::string& name, const Material& material)
{
    m_materials.add(name, material, true);
    return *m_materials.find(name);
}

// An unknown name yields the shared "default" material itself, not a copy: changing the result of
// getMaterial("nosuch") changes the default for every other user of it. The exception comes only
// when "default" is missing too, and it names "default", not the name asked for.
Material& MaterialList::getMaterial(const std::string& name)
{
    if (Material* material = m_materials.find(name))
        return *material;
    if (Material* fallback = m_materials.find(kDefaultMaterial))
        return *fallback;
    throw NotFoundException(kMaterialElement, kDefaultMaterial);
}

// The reference leads into the stored material, with the same fallback as getMaterial. Writing
// through it does not set the modified flag, so a change that should reach saveModifiedMaterials
// needs setDirty on the material as well.
QX::Color& MaterialList::getColour(const std::string& name)
{
    return getMaterial(name).colour;
}

// Merges the element's materials into the list: names it does not mention keep their values. If a
// name occurs twice, the second is read over the first, so its values win. Refused colour
// components are gathered in `numbers` and do not stop the loop.
void MaterialList::loadMaterials(const AdvXMLParser::Element& element, bool mark, StoredNumbers& numbers)
{
    for (const auto& child : element.getChildren()) {
        // Children can also be nodes such as text; passing over them here is what makes the cast
        // below valid.
        if (!child->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
            continue;
        const auto& materialElement = static_cast<const AdvXMLParser::Element&>(*child);
        if (materialElement.getName() != kMaterialElement)
            continue;
        const std::string name = Materials::nameOf(materialElement);
        // Reading into the existing object keeps its address, and a refused colour component keeps
        // the value it had, for example the built-in default.
        if (Material* existing = m_materials.find(name))
            existing->loadFromXML(materialElement, mark, numbers);
        else // the stored copy would start modified whatever the mark says
            addMaterial(name, Material(materialElement, mark, numbers)).setDirty(mark);
    }
}

// The false mark makes what is read here the unmodified baseline, so saveModifiedMaterials leaves
// these materials out until something marks them. `refused` is replaced only after the whole
// element has been read.
void MaterialList::loadFromElement(AdvXMLParser::Element& element)
{
    StoredNumbers numbers;
    loadMaterials(element, false, numbers);
    refused = std::move(numbers.refused());
}

// Writes the materials whether modified or not and leaves their flags as they are. The element
// returned is the one passed in.
AdvXMLParser::Element& MaterialList::saveToElement(AdvXMLParser::Element& element)
{
    element.addAttribute("name").setValue(kUserListName);
    for (const auto& [name, material] : m_materials)
        writeMaterial(element, name, material);
    return element;
}

// Writes only materials whose flag is set, and does not clear it: a second call with no change
// between writes the same ones again. With none modified, the element gets just its name.
void MaterialList::saveModifiedMaterials(AdvXMLParser::Element& element)
{
    element.addAttribute("name").setValue(kLocalListName);
    for (const auto& [name, material] : m_materials)
        if (material.isDirty())
            writeMaterial(element, name, material);
}

std::string MaterialList::getElementName() const
{
    return "Materials";
}

// Appends to `names` without clearing it, so a caller who wants only these names passes an empty
// vector.
void MaterialList::getEditableMaterialNames(std::vector<std::string>& names) const
{
    for (const auto& [name, material] : m_materials)
        if (material.editable)
            names.push_back(name);
}
