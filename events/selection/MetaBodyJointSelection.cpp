#include "events/selection/MetaBodyJointSelection.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/expr/values/SymbolResolver.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/SelectionEventSource.h"

#include <algorithm>

namespace {

const char* const kRequiredObjectsAttribute = "numRequiredObjects";

} // namespace

void MetaBodyJointSelection::setCharacter(QXData::CharacterData* character)
{
    m_character = character;
    refresh();
}

std::vector<SymbolSource*> MetaBodyJointSelection::getObjects()
{
    std::vector<SymbolSource*> objects;
    SymbolResolver& resolver = SymbolResolver::getCurrent();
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
    for (SymbolSource* object : objects) {
        for (SymbolSource* up = object; up; up = up->getParent(false)) {
            auto* node = dynamic_cast<ObjectNode*>(up);
            if (node && node->isJoint()) {
                m_joints.push_back(node);
                break;
            }
        }
    }
    std::sort(m_joints.begin(), m_joints.end());
}

void MetaBodyJointSelection::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter,
                                                  int& drawMode, int& secondaryDrawMode)
{
    constexpr std::uint32_t kOutMask = SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts;
    constexpr std::uint32_t kInMask = kOutMask | SelectionFilter::kClimbToOwner;
    const auto count = static_cast<std::uint32_t>(getNumRequiredObjects());
    inFilter = SelectionFilter(kInMask, count, nullptr);
    outFilter = SelectionFilter(kOutMask, count, nullptr);
    drawMode = kSelectionDrawMode;
    secondaryDrawMode = kSelectionDrawMode;
}

void MetaBodyJointSelection::setDependentSelection(SelectionEventSource* selection)
{
    std::vector<std::string>& selected = names();
    selected.clear();
    std::vector<SymbolSource*> bodies;
    if (selection) {
        for (ObjectNode* node : selection->getSelectedObjectNodes()) {
            if (node->isBodyPart()) {
                selected.push_back(node->getName());
                bodies.push_back(node);
            }
        }
    }
    std::sort(selected.begin(), selected.end());
    setValuesFromNames();
    rebuildJoints(bodies);
}

void MetaBodyJointSelection::loadFromElement(AdvXMLParser::Element& element)
{
    const AdvXMLParser::Attribute& count = element.getAttribute(kRequiredObjectsAttribute);
    if (!AdvXMLParser::XMLNode::isNull(count))
        setNumRequiredObjects(count.getIntValue());
    SelectionVariable::loadFromElement(element);
    refresh();
}

AdvXMLParser::Element& MetaBodyJointSelection::saveToElement(AdvXMLParser::Element& element)
{
    element.addAttribute(kRequiredObjectsAttribute).setIntValue(getNumRequiredObjects());
    return SelectionVariable::saveToElement(element);
}
