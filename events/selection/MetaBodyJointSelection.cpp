/*
 * Keeps a list of joints in step with a set of chosen body parts. The parts come from an edited
 * selection, or from the stored names resolved through the current symbol resolver; both paths end
 * in rebuildJoints, which climbs from each object to its nearest joint and then lets the character
 * add the joints that climbing cannot reach. The joint list is a snapshot of that moment. After
 * the names change by another route, such as setTargetName, or after the scene tree changes,
 * refresh has to be called before getJoints shows it.
 */
#include "events/selection/MetaBodyJointSelection.h"

#include "base/expr/values/SymbolResolver.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <algorithm>
#include <cstdint>

namespace {

// Body parts, a click on any of their parts climbing to them.
constexpr std::uint32_t kJointBodyOutMask = SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts;
constexpr std::uint32_t kJointBodyInMask = kJointBodyOutMask | SelectionFilter::kClimbToOwner;

} // namespace

void MetaBodyJointSelection::setCharacter(QXData::CharacterData* character)
{
    // The character must be stored before the rebuild, which asks it for the spanning muscles.
    m_character = character;
    refresh();
}

std::vector<SymbolSource*> MetaBodyJointSelection::getObjects()
{
    std::vector<SymbolSource*> objects;
    SymbolResolver& resolver = SymbolResolver::getCurrent();
    // getDependentNames rereads the elements first, so a script's edit of the array is seen here.
    for (const std::string& name : getDependentNames())
        if (SymbolSource* object = resolver.resolveSource(name, nullptr, nullptr, false))
            objects.push_back(object);
    return objects;
}

void MetaBodyJointSelection::refresh()
{
    rebuildJoints(getObjects());
}

void MetaBodyJointSelection::rebuildJoints(const std::vector<SymbolSource*>& objects)
{
    m_joints.clear();
    std::vector<ObjectNode*> bodies;
    for (SymbolSource* object : objects) {
        // An object that is no ObjectNode is not offered to the character, yet its parents are
        // still climbed below.
        if (auto* body = dynamic_cast<ObjectNode*>(object))
            bodies.push_back(body);
        // The climb starts at the object itself, so a chosen joint stands for itself, and it stops
        // at the nearest joint. An object without a joint on its way to the root adds nothing.
        for (SymbolSource* up = object; up; up = up->getParent(false)) {
            auto* node = dynamic_cast<ObjectNode*>(up);
            if (node && node->isJoint()) {
                m_joints.push_back(node);
                break;
            }
        }
    }
    // Joints that no body part hangs below (the virtual muscles spanning
    // the chosen parts) only the character knows.
    if (m_character) {
        std::vector<QXData::StoredJoint*> spanning;
        m_character->findVirtualMusclesWithin(bodies, spanning);
        m_joints.insert(m_joints.end(), spanning.begin(), spanning.end());
    }
    // The sort comes after both sources have added their joints, since a lookup by address relies
    // on the whole list being ordered.
    std::sort(m_joints.begin(), m_joints.end());
}

void MetaBodyJointSelection::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter,
                                                  int& drawMode, int& secondaryDrawMode)
{
    fillSelectionSettings(kJointBodyInMask, kJointBodyOutMask, inFilter, outFilter, drawMode, secondaryDrawMode);
}

void MetaBodyJointSelection::setDependentSelection(SelectionEventSource* selection)
{
    std::vector<std::string>& selected = names();
    selected.clear();
    std::vector<SymbolSource*> bodies;
    if (selection) {
        selection->getSelectedMetaBodyNames(selected);
        // The joints are built from the selected bodies themselves, so this path does not depend
        // on the names resolving.
        for (QXData::MetaBodyData* body : selection->getSelectedMetaBodies())
            bodies.push_back(body);
    }
    // Sorting before the names are copied into the elements makes the value independent of the
    // order in which the parts were picked.
    std::sort(selected.begin(), selected.end());
    setValuesFromNames();
    rebuildJoints(bodies);
}

void MetaBodyJointSelection::loadFromElement(AdvXMLParser::Element& element)
{
    SelectionVariable::loadFromElement(element);
    // The names are read back from the elements, so the joints can be rebuilt only after the base
    // class has loaded them.
    refresh();
}
