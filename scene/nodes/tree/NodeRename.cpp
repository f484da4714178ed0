#include "scene/nodes/tree/NodeRename.h"

#include "scene/nodes/tree/ObjectNode.h"

#include <utility>

NodeRename::NodeRename(ObjectNode& node, ObjectNode* character, std::string oldName, std::string oldFullName,
                       bool plainNameReached)
    : m_node(node), m_character(character), m_oldName(std::move(oldName)), m_oldFullName(std::move(oldFullName)),
      m_newFullName(node.getFullName()), m_plainNameReached(plainNameReached)
{
}

const std::string& NodeRename::getNewName() const
{
    return m_node.getName();
}

bool NodeRename::followPlain(std::string& name) const
{
    if (name != m_oldName || m_oldName == getNewName())
        return false;
    name = getNewName();
    return true;
}

bool NodeRename::followFullName(std::string& name) const
{
    if (m_oldFullName.empty() || name != m_oldFullName || m_oldFullName == m_newFullName)
        return false;
    name = m_newFullName;
    return true;
}

bool NodeRename::follow(std::string& name) const
{
    return followFullName(name) || (m_plainNameReached && followPlain(name));
}

bool NodeRename::followAll(std::vector<std::string>& names) const
{
    bool followed = false;
    for (std::string& name : names)
        followed = follow(name) || followed;
    return followed;
}
