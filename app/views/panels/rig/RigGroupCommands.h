#pragma once

#include <string>
#include <vector>

namespace QXData {
class Characterization;
class RigManager;
} // namespace QXData

// What the rig editor's group buttons do to the rig data of the rig
// manager's character: adding, copying, deleting and renaming the rig groups
// of one rig type, and the questions asked before deleting or saving.
class RigGroupCommands {
public:
    explicit RigGroupCommands(QXData::RigManager& manager) : m_manager(manager) {}

    // "Standard Motion Transfer" and the rig type's groups, in child order.
    std::vector<std::string> groupNames(const std::string& rigTypeName) const;

    // A copy of the default group under the name, without nested groups;
    // null when the character has no characterization of the rig type.
    QXData::Characterization* addGroup(const std::string& rigTypeName, const std::string& name);
    // Adds the group, then copies each named rig node's hold mode and
    // strengths from the source group; the connections stay the default
    // group's.
    QXData::Characterization* copyGroup(const std::string& rigTypeName, const std::string& sourceGroup,
                                        const std::string& name, const std::vector<std::string>& rigNodeNames);
    // Destroys the named groups at once (no command records group edits);
    // the default group is never removed.
    void deleteGroups(const std::string& rigTypeName, const std::vector<std::string>& names);
    // False when no such group exists.
    bool renameGroup(const std::string& rigTypeName, const std::string& oldName, const std::string& newName);

    static std::string deleteQuestion(const std::vector<std::string>& groups);
    static std::string saveQuestion(const std::vector<std::string>& groups, const std::string& fileName);

private:
    QXData::RigManager& m_manager;
};
