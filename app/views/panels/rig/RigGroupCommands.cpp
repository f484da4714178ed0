/*
 * Edits the rig groups that hang as children under one rig type's characterization, directly in
 * the rig data. Each editing command finds its characterization by name through the rig manager
 * and ends with null, false or no change when there is none. copyGroup builds on addGroup and then
 * carries the node settings over. Both take the new name as given, and the question texts are only
 * returned, so the caller settles the name and any confirmation before it calls a command.
 */
#include "app/views/panels/rig/RigGroupCommands.h"

#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigCharacter.h"
#include "scene/model/rigs/RigManager.h"
#include "scene/model/rigs/RigNode.h"

#include <algorithm>
#include <memory>

namespace {

constexpr char kRigGroupQuote = '"';

std::string rigGroupQuoted(const std::string& text)
{
    return kRigGroupQuote + text + kRigGroupQuote;
}

} // namespace

std::vector<std::string> RigGroupCommands::groupNames(const std::string& rigTypeName) const
{
    std::vector<std::string> names;
    QXData::RigManager::getRigGroupNames(names, rigTypeName, m_manager.getCharacter());
    return names;
}

QXData::Characterization* RigGroupCommands::addGroup(const std::string& rigTypeName, const std::string& name)
{
    QXData::Characterization* rigType = m_manager.getCharacterizationForRigType(rigTypeName);
    if (!rigType)
        return nullptr;
    // Read before the new group is attached; the names serve below to tell nested groups from rig
    // nodes.
    const std::vector<std::string> existing = groupNames(rigTypeName);
    // The rig type's characterization itself plays the default group: its children are the default
    // rig nodes and the other groups side by side, so the copy brings both.
    auto copy = std::make_unique<QXData::Characterization>(*rigType);
    copy->setName(name);
    // The new group starts from the default group's nodes alone.
    std::vector<ObjectNode*> nested;
    for (ObjectNode* child : copy->getChildren()) {
        const std::string& childName = child->getName();
        if (childName != QXData::RigManager::kDefaultRigGroup &&
            std::find(existing.begin(), existing.end(), childName) != existing.end())
            nested.push_back(child);
    }
    // Removal waits for a second pass, since taking children out during the walk over getChildren
    // could upset that loop.
    for (ObjectNode* child : nested)
        copy->removeChild(child);
    // The pointer is taken before the move, which empties copy; from then on the rig type owns the
    // group.
    QXData::Characterization* added = copy.get();
    rigType->addChild(std::move(copy));
    return added;
}

QXData::Characterization* RigGroupCommands::copyGroup(const std::string& rigTypeName, const std::string& sourceGroup,
                                                      const std::string& name,
                                                      const std::vector<std::string>& rigNodeNames)
{
    // The source is looked up before anything is added, so an unknown source group leaves the rig
    // data unchanged.
    QXData::Characterization* source = m_manager.findRigCharacterization(rigTypeName, sourceGroup);
    if (!source)
        return nullptr;
    QXData::Characterization* added = addGroup(rigTypeName, name);
    if (!added)
        return nullptr;
    for (const std::string& nodeName : rigNodeNames) {
        auto* from = dynamic_cast<QXData::RigNode*>(source->getChild(nodeName));
        auto* to = dynamic_cast<QXData::RigNode*>(added->getChild(nodeName));
        // A name that is not a rig node in both groups is passed over, and the remaining names are
        // still copied.
        if (!from || !to)
            continue;
        to->setHoldMode(from->getHoldMode());
        to->setPositionStrength(from->getPositionStrength());
        to->setAngularStrength(from->getAngularStrength());
    }
    return added;
}

void RigGroupCommands::deleteGroups(const std::string& rigTypeName, const std::vector<std::string>& names)
{
    QXData::Characterization* rigType = m_manager.getCharacterizationForRigType(rigTypeName);
    if (!rigType)
        return;
    for (const std::string& name : names) {
        if (name == QXData::RigManager::kDefaultRigGroup)
            continue;
        // Rig nodes and groups share this parent, so the cast keeps a rig node that bears the name
        // from being removed.
        if (auto* group = dynamic_cast<QXData::Characterization*>(rigType->getChild(name)))
            rigType->removeChild(group);
    }
}

bool RigGroupCommands::renameGroup(const std::string& rigTypeName, const std::string& oldName,
                                   const std::string& newName)
{
    // The default group is refused before any lookup, so false does not always mean that the group
    // is missing.
    if (oldName == QXData::RigManager::kDefaultRigGroup)
        return false;
    QXData::Characterization* group = m_manager.findRigCharacterization(rigTypeName, oldName);
    if (!group)
        return false;
    // As the property editor renames it: the records naming the group follow.
    group->changeName(newName);
    return true;
}

std::string RigGroupCommands::deleteQuestion(const std::vector<std::string>& groups)
{
    // Only a single group is named. Several groups, and also an empty list, get the general
    // wording, so front() always has an element.
    if (groups.size() == 1)
        return "Are you sure you want to delete the " + rigGroupQuoted(groups.front()) + " rig group?";
    return "Are you sure you want to delete the selected rig groups?";
}

std::string RigGroupCommands::saveQuestion(const std::vector<std::string>& groups, const std::string& fileName)
{
    if (groups.size() == 1)
        return "Are you sure you want to save the " + rigGroupQuoted(groups.front()) + " rig group into " +
               rigGroupQuoted(fileName) + "?";
    return "Are you sure you want to save the selected rig groups into " + rigGroupQuoted(fileName) + "?";
}
