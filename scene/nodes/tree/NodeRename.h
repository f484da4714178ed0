#pragma once

#include <string>
#include <vector>

class ObjectNode;

// A node of a character that has just taken a new name, as the records that
// keep it by name see it: a body part's or joint's record (a joint's body
// parts, a rig node's body part, an effector's joint, a stored pose's
// entries, an event's objects, a selection) swaps the old name for the new
// one, so that what it found before it finds again. Renaming back makes the
// same records follow back.
class NodeRename {
public:
    // The node already carries its new name; the old full name is the one
    // scripts reached it by before. The plain old name was reached when the
    // character's scope found this node by it (not a joint of the same name,
    // say).
    NodeRename(ObjectNode& node, ObjectNode* character, std::string oldName, std::string oldFullName,
               bool plainNameReached);

    ObjectNode& getNode() const { return m_node; }
    // The owner of named parts (the character) the node belongs to.
    ObjectNode* getCharacter() const { return m_character; }
    const std::string& getOldName() const { return m_oldName; }
    const std::string& getNewName() const;
    // The names by which any scope reached the node before and reaches it
    // now (the old one empty when none did).
    const std::string& getOldFullName() const { return m_oldFullName; }
    const std::string& getNewFullName() const { return m_newFullName; }

    // A name kept by a record that knows the node's kind (the caller has
    // checked it): the old name becomes the new one. True when it did.
    bool followPlain(std::string& name) const;
    // A full name (a name of the node as any scope reaches it): the old one
    // becomes the new one. True when it did.
    bool followFullName(std::string& name) const;
    // A name kept among names of any kind of node: the old full name, or the
    // plain old name when it reached this node, becomes the new one. True
    // when it did.
    bool follow(std::string& name) const;
    // follow for each name; true when one followed.
    bool followAll(std::vector<std::string>& names) const;

private:
    ObjectNode& m_node;
    ObjectNode* m_character;
    std::string m_oldName;
    std::string m_oldFullName;
    std::string m_newFullName;
    bool m_plainNameReached;
};
