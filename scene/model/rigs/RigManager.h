#pragma once

#include "base/core/containers/UnsortedSet.h"
#include "base/expr/values/PropertySource.h"

#include <string>
#include <vector>

class ObjectNode;

namespace QXData {

class Characterization;
class RigCharacter;
class RigNode;
class RigRoot;

// The retargeting rigs of one character. The rig types are the rig files of
// the "CharacterRigs" location; for each rig type it has used, the character
// has a characterization of that name holding one target rig node per node
// of the rig file, and possibly rig groups (characterizations inside it)
// with alternative settings that can be written back into the character's
// file.
class RigManager : public PropertySource {
public:
    static constexpr const char* kRigLocation = "CharacterRigs";
    static constexpr const char* kDefaultRigType = "Standard Character Rig";
    // The default rig group: the rig type's characterization itself.
    static constexpr const char* kDefaultRigGroup = "Standard Motion Transfer";
    // Stands alone in a list when no rig type or rig group applies.
    static constexpr const char* kNotApplicable = "n/a";
    // Extension of rig files, compared upper-cased.
    static constexpr const char* kRigFileExtension = "KPC";

    RigManager() = default;

    void setCharacter(RigCharacter* character) { m_character = character; }
    RigCharacter* getCharacter() const { return m_character; }

    // Rig types
    // Lists the rig files: names matching "*.KPC" in any letter case, sorted
    // by name, each cut before the first ".KPC" of its upper-cased name.
    void refreshRigTypes();
    int getNumAvailableRigTypes() const;
    // Empty for an index outside the list.
    std::string getRigTypeNameFromIndex(int index) const;
    // -1 when no name is exactly equal.
    int findRigTypeIndex(const std::string& name) const;
    int getRigTypeIndex() const { return m_rigTypeIndex; }
    // Selects, loads the rig type and lists its rig nodes; reading the rig
    // file may throw.
    void setRigTypeIndex(int index);
    void setRigTypeByName(const std::string& name);
    // Lists the rig types and selects "Standard Character Rig" when there is
    // one, none otherwise.
    void initRigTypes();

    // Characterizations and rig nodes; null when missing.
    Characterization* getCharacterizationByIndex(int index) const;
    Characterization* getCharacterizationForRigType(const std::string& rigTypeName) const;
    // The rig type's characterization for the default group, else its
    // group of that name.
    Characterization* findRigCharacterization(const std::string& rigTypeName, const std::string& groupName) const;
    // The selected characterization's direct rig-node child of that name.
    RigNode* getRigNode(const std::string& name) const;
    static void collectRigNodeChildren(ObjectNode& node, UnsortedSet<RigNode*>& out);
    void refreshRigNodeList();
    void clearRigNodeList() { m_rigNodes.clear(); }
    const UnsortedSet<RigNode*>& getRigNodes() const { return m_rigNodes; }

    // Lists offered to users of the rig.
    // The rig files' names (listed afresh) for which each given character
    // has a child of that name; "n/a" alone when none remains.
    void listRigFiles(std::vector<std::string>& out, RigCharacter* first, RigCharacter* second) const;
    // "n/a" alone for "n/a"; else "Standard Motion Transfer" and the rig
    // groups of the character's characterization of that rig type.
    static void getRigGroupNames(std::vector<std::string>& out, const std::string& rigTypeName,
                                 RigCharacter* character);

    // Makes sure the character has a characterization of the selected rig
    // type holding a target node per node of the rig file. With no rig type
    // selected nothing changes. Throws what reading the rig file throws.
    void loadRigType();
    // Stores in every characterized node its offset from its body part.
    void alignAllRigTypes();
    // True when the character's file is a character file outside the
    // system's own character folders.
    bool canSaveRigGroups() const;
    // Replaces the group's element inside the rig type's characterization in
    // the character's file by the group as it is now.
    void saveRigGroups(const std::string& rigTypeName, const std::string& groupName);

    // PropertySource: "RigNodes" walks the selected rig type's rig nodes.
    PropertyIterator getChildIterator(int token) override;

    // "rigTypeName", part of the scene's registration.
    static void registerBindings();

    // The rig types' names and their files' names, in listing order.
    static void listRigTypes(std::vector<std::string>& names, std::vector<std::string>& files);

private:
    // The rig file of the rig type at the index, read into the root.
    void readRigFile(int index, RigRoot& root) const;
    static void buildTargetRig(Characterization& characterization, RigNode& source);
    void alignRig(Characterization& characterization, RigNode& source);

    int m_rigTypeIndex = 0;
    std::vector<std::string> m_rigTypeNames;
    // The listed file name of each rig type: file names keep their own
    // letter case, which the rig type's name does not tell.
    std::vector<std::string> m_rigFileNames;
    UnsortedSet<RigNode*> m_rigNodes;
    RigCharacter* m_character = nullptr;
};

} // namespace QXData
