#pragma once

#include "base/core/containers/SearchableMap.h"
#include "base/expr/properties/PropertyCopier.h"
#include "base/math/Vector4.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class CommandHistory;
class EditingSelection;
class ObjectNode;
class XMLSchema;

namespace QXData {
class CharacterData;
}

// Makes one side of a character the mirror image of the other, for one run
// of the editing engine's mirror command. Nodes pair by full name: a name
// holding "Left" (and not "Right") pairs with the same name holding "Right"
// in its place. Each pair's target is reflected from its source across the
// character's mirror plane and takes the source's mirrorable properties;
// collision models and fluid objects found on one side only are copied
// across or removed. Every change is an undoable command submitted to the
// history; the engine holds the whole run in one "Mirror Tool" macro.
//
// A run: construct, setCharacter, apply, syncExtras.
class MirrorTool {
public:
    enum Mode : int {
        LeftToRight = 0,
        RightToLeft = 1,
        SelectedLeftToRight = 2,
        SelectedRightToLeft = 3,
    };

    static constexpr const char* kMacroName = "Mirror Tool";
    static constexpr const char* kLeftWord = "Left";
    static constexpr const char* kRightWord = "Right";

    using NodePair = std::pair<ObjectNode*, ObjectNode*>;
    using Names = std::set<std::string>;

    // The schema tells which properties are mirrorable. The selection gives
    // the selected objects of the selected modes and takes removed objects
    // out; it may be absent, which selects nothing. Nothing is owned.
    MirrorTool(Mode mode, XMLSchema* schema, CommandHistory& history, EditingSelection* selection);
    MirrorTool(const MirrorTool&) = delete;
    MirrorTool& operator=(const MirrorTool&) = delete;

    // Collects the character's names, sides, pairs and one-sided objects
    // and takes the mirror plane from its root joint: the plane through the
    // root across the root's i axis. Unnamed and repeated
    // names are reported on the console and left out with their subtrees.
    void setCharacter(QXData::CharacterData& character);
    // The mirror pass twice: once silently, then printing what it mirrors.
    void apply();
    // Adds mirrored copies of one-sided objects and, in the two unselected
    // modes, removes those of the side being overwritten.
    void syncExtras();

    // "Left" replaced by "Right" everywhere, else "Right" by "Left"; a name
    // holding neither stays.
    static std::string swapSides(const std::string& name);

    Mode getMode() const { return m_mode; }
    const Names& getLeftExtras() const { return m_leftExtras; }
    const Names& getRightExtras() const { return m_rightExtras; }
    const Names& getLeftNames() const { return m_leftNames; }
    const Names& getRightNames() const { return m_rightNames; }
    const Names& getCenterNames() const { return m_centerNames; }
    const Names& getPairedLeftNames() const { return m_pairedLeftNames; }
    const std::vector<NodePair>& getPairs() const { return m_pairs; }
    // (nx, ny, nz, d); (1, 0, 0, 0) until a character is set.
    const QX::Vector4& getPlane() const { return m_plane; }

private:
    void walk(ObjectNode& node);
    void sortSides();
    void makePairs();
    void findExtras();
    void add(ObjectNode* source, ObjectNode* target);
    void addIfSelected(ObjectNode* source, ObjectNode* target);
    void addCounterpartsBelow(ObjectNode* node);
    bool isSelected(const ObjectNode* node) const;
    ObjectNode* findNode(const std::string& name);
    void runPass(bool printing);
    void mirrorPair(ObjectNode& source, ObjectNode& target, bool copyProperties, const char* kindText,
                    bool printing);
    void removeExtras(const Names& names);
    void addMirroredExtras(const Names& names);

    Mode m_mode;
    Names m_leftExtras;
    Names m_rightExtras;
    Names m_allNames;
    Names m_leftNames;
    Names m_rightNames;
    Names m_centerNames;
    Names m_pairedLeftNames;
    SearchableMap<ObjectNode*, GetNameFromAttribute<ObjectNode*>> m_nodesByName;
    std::vector<std::string> m_walkOrder;
    std::vector<NodePair> m_pairs;
    std::set<ObjectNode*> m_sources;
    std::set<ObjectNode*> m_targets;
    PropertyCopier m_propertyCopier;
    QX::Vector4 m_plane;
    CommandHistory* m_history;
    EditingSelection* m_selection;
};
