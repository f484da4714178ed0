#pragma once

#include "events/selection/SelectionVariable.h"

#include <vector>

class ObjectNode;

namespace QXData {
class CharacterData;
}

// A selection variable of body parts that stands for the joints above
// them: a behaviour event's target selection. The joints are derived from
// the names and kept sorted by address, for fast membership tests.
class MetaBodyJointSelection : public SelectionVariable {
public:
    MetaBodyJointSelection() = default;
    MetaBodyJointSelection(const MetaBodyJointSelection& other) = default;
    MetaBodyJointSelection& operator=(const MetaBodyJointSelection& other) = default;

    int getTypeId() const override { return kObjectSelectionTypeId; }

    QXData::CharacterData* getCharacter() const { return m_character; }
    // Stores the character, then rebuilds the joints.
    void setCharacter(QXData::CharacterData* character);
    // The joints again from the names as they resolve now.
    void refresh();
    const std::vector<ObjectNode*>& getJoints() const { return m_joints; }
    // The objects the names resolve to now, in name order; names that do
    // not resolve are left out.
    std::vector<SymbolSource*> getObjects();

    // HasDependentSelection: body parts, as a click on any of their parts
    // selects them.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    // The selected body parts' names, sorted; then the joints.
    void setDependentSelection(SelectionEventSource* selection) override;

    // The variable's stored form; reading rebuilds the joints.
    void loadFromElement(AdvXMLParser::Element& element) override;

private:
    void rebuildJoints(const std::vector<SymbolSource*>& objects);

    QXData::CharacterData* m_character = nullptr;
    std::vector<ObjectNode*> m_joints;
};
