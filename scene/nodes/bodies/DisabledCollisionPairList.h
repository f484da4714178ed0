#pragma once

#include "base/core/containers/PointainerWithUndo.h"
#include "base/core/containers/UndoablePointainerVector.h"
#include "base/expr/properties/PointainerVectorType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/values/PropertySource.h"
#include "scene/nodes/bodies/DisabledCollisionPair.h"
#include "scene/nodes/tree/HasDependentSelection.h"

#include <cstddef>
#include <string>
#include <vector>

class ObjectNode;

namespace QXData {

// A character's list of collision-model pairs that must not collide, edited
// in the property grid through the container "DisabledCollisionPairs" with
// undoable add and remove. The list keeps itself sorted and free of equal
// pairs. It also remembers the collision models that the last selection
// handed to it implies, so the tools can show them.
class DisabledCollisionPairList : public PropertySource,
                                  public PointainerWithUndo<UndoablePointainerVector<DisabledCollisionPair>>::Owner,
                                  public HasDependentSelection {
public:
    using Pairs = UndoablePointainerVector<DisabledCollisionPair>;
    using UndoablePairs = PointainerWithUndo<Pairs>;
    using PairsType = Properties::PointainerVectorType<UndoablePairs, Properties::GetPropertySource>;

    // The character is the node of the character that holds the list; it
    // outlives the list.
    explicit DisabledCollisionPairList(ObjectNode* character);
    DisabledCollisionPairList(const DisabledCollisionPairList&) = delete;
    DisabledCollisionPairList& operator=(const DisabledCollisionPairList&) = delete;

    std::string getCharacterName() const;
    Pairs& getPairs() { return m_pairs; }

    // Script methods that are offered but do nothing yet.
    void addSelectedCollisionModels() {}
    void removeSelectedCollisionModels() {}

    // The collision models the selection implies, in selection order: a
    // selected collision model, else the nearest collision model above the
    // selected node, else every collision model below it. A model implied
    // twice is listed twice. No selection gives the empty list.
    void updateDependentSelection(SelectionEventSource* selection);
    const std::vector<std::string>& getDependentSelection() const { return m_dependentSelection; }

    // PropertySource: "DisabledCollisionPairs" is the pair list; any other
    // name walks the dependent selection as texts.
    PropertyIterator getChildIteratorByName(const std::string& name) override;

    // Owner: every change through the undoable commands leaves the list
    // sorted and free of equal pairs.
    void elementAdded(DisabledCollisionPair* element, std::size_t index) override;
    void elementRemoved(DisabledCollisionPair* element, std::size_t index) override;

    // HasDependentSelection: the tools' default settings stand.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int& secondaryDrawMode) override;
    void setDependentSelection(SelectionEventSource* selection) override;
    std::vector<std::string> getDependentNames() override;

    // The script names of the class; once per process.
    static void registerBindings();

private:
    void sortAndRemoveDuplicates();

    ObjectNode* m_character;
    Pairs m_pairs;
    std::vector<std::string> m_dependentSelection;
};

} // namespace QXData
