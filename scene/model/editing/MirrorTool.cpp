/*
 * Mirrors one side of a character onto the other: a walk of the node tree gathers full names, the
 * names are sorted into sides, matching left and right names become source and target pairs, and
 * the pairs are then carried out as commands. setCharacter has to run first, since apply and
 * syncExtras work from the name map, pairs, extras and plane it leaves behind. These hold plain
 * node pointers, so the nodes must stay alive until the run is over. The mode decides in makePairs
 * which node is the source, and in syncExtras which side gains or loses one-sided objects.
 */
#include "scene/model/editing/MirrorTool.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/StringUtils.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/editing/EditingSelection.h"
#include "scene/model/editing/MirrorCollisionModelCommand.h"
#include "scene/model/editing/MirrorCommand.h"
#include "scene/model/editing/MirrorFluidObjectCommand.h"
#include "scene/model/editing/MirrorVMUpdateCommand.h"
#include "scene/model/editing/RemoveCollisionModelCommand.h"
#include "scene/model/editing/RemoveFluidObjectCommand.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <algorithm>
#include <memory>

using QXData::CharacterData;
using QXData::CollisionModelData;
using QXData::FluidObjectData;
using QXData::GraphicData;
using QXData::Marker;
using QXData::MetaBodyData;
using QXData::StoredJoint;

namespace {

bool contains(const std::string& name, const char* word)
{
    return containsSubstring(name, word);
}

// Null gives false. A virtual muscle is a StoredJoint too, so it counts as a joint here.
bool isJoint(ObjectNode* node)
{
    return dynamic_cast<StoredJoint*>(node) != nullptr;
}

// True when both nodes are of the kind.
template <typename T>
bool bothAre(ObjectNode& source, ObjectNode& target)
{
    // A node of a class derived from T passes as well; a pair with only one T in it fails.
    return dynamic_cast<T*>(&source) && dynamic_cast<T*>(&target);
}

} // namespace

// Members are initialized in the order the class declares them, and m_propertyCopier comes before
// m_history, so it must be given the parameter and not the member. Sharing one history puts the
// property edits into the same macro as the transforms.
MirrorTool::MirrorTool(Mode mode, XMLSchema* schema, CommandHistory& history, EditingSelection* selection)
    : m_mode(mode), m_propertyCopier(schema, &history), m_plane(1.0f, 0.0f, 0.0f, 0.0f), m_history(&history),
      m_selection(selection)
{
}

std::string MirrorTool::swapSides(const std::string& name)
{
    std::string swapped = name;
    // The two cases exclude each other, because replacing both ways in a row would turn every side
    // word into Left. A name holding both words does not survive a round trip: LeftRightTwist
    // gives RightRightTwist, and that gives LeftLeftTwist. sortSides keeps such names out of the
    // pairs.
    if (contains(name, kLeftWord))
        replaceAll(swapped, kLeftWord, kRightWord);
    else if (contains(name, kRightWord))
        replaceAll(swapped, kRightWord, kLeftWord);
    return swapped;
}

void MirrorTool::setCharacter(CharacterData& character)
{
    // The steps below build on each other: sortSides reads the names walk gathers, makePairs reads
    // the paired left names, and findExtras reads those and the sides. The three later steps clear
    // their own results.
    m_allNames.clear();
    m_nodesByName.clear();
    m_walkOrder.clear();
    walk(character);
    sortSides();
    makePairs();
    findExtras();
    if (StoredJoint* root = character.getRoot()) {
        // The root's i axis is the normal, and the plane passes through the
        // root: a plane through the world origin would throw the mirrored
        // side of a character standing elsewhere across the scene.
        const QX::Matrix4& world = root->getWorldTM(FrameBufferPositions::getCurrent());
        // Row 0 of the world matrix is the i axis and row 3 the position, so offset is n . p for
        // the root, and d = -offset makes n . x + d zero there. With the axis (1, 0, 0) and the
        // root at (2, 5, 0), offset is 2 and the plane (1, 0, 0, -2), so a point at x = 3 lies 1
        // in front of it. Without a root the plane keeps its earlier value.
        const float offset = world(0, 0) * world(3, 0) + world(0, 1) * world(3, 1) + world(0, 2) * world(3, 2);
        m_plane = QX::Vector4(world(0, 0), world(0, 1), world(0, 2), -offset);
    }
}

// Goes depth first and records a node before its children, so m_walkOrder has parents ahead of
// what hangs on them. Both early returns come before the loop over the children, which is what
// drops the whole subtree. Of two nodes with one name, the first one met keeps it.
void MirrorTool::walk(ObjectNode& node)
{
    const std::string name = node.getFullName();
    if (trimmedCopy(name).empty()) {
        printConsoleLine("Found unnamed node");
        return;
    }
    if (m_allNames.count(name)) {
        printConsoleLine("Node " + name + " is not unique!");
        return;
    }
    m_allNames.insert(name);
    m_walkOrder.push_back(name);
    m_nodesByName.add(name, &node, false);
    for (ObjectNode* child : node.getChildren())
        walk(*child);
}

// A left name without a partner lands in two sets, left and center, while a right name without one
// stays in the right set alone; findExtras tests the two cases differently for that reason. From
// Robot.LeftArm, Robot.RightArm and Robot.LeftTail, LeftArm becomes paired and LeftTail is both
// left and central.
void MirrorTool::sortSides()
{
    m_leftNames.clear();
    m_rightNames.clear();
    m_centerNames.clear();
    m_pairedLeftNames.clear();
    for (const std::string& name : m_allNames) {
        const bool left = contains(name, kLeftWord);
        const bool right = contains(name, kRightWord);
        if (left && !right)
            m_leftNames.insert(name);
        else if (right && !left)
            m_rightNames.insert(name);
        else
            m_centerNames.insert(name);
    }
    for (const std::string& name : m_leftNames) {
        if (m_rightNames.count(swapSides(name)))
            m_pairedLeftNames.insert(name);
        else
            m_centerNames.insert(name);
    }
}

void MirrorTool::makePairs()
{
    m_pairs.clear();
    m_sources.clear();
    m_targets.clear();
    // The walk order is used, not the sorted set of paired names, so that a parent's pair comes
    // ahead of its children's. Moving a parent after its child could carry the child away from its
    // mirrored place.
    for (const std::string& name : m_walkOrder) {
        if (!m_pairedLeftNames.count(name))
            continue;
        // Both lookups find a node: walk put each collected name in the map, and a paired left
        // name has its partner among the right names.
        ObjectNode* left = m_nodesByName.get(name);
        ObjectNode* right = m_nodesByName.get(swapSides(name));
        switch (m_mode) {
        case LeftToRight:
            add(left, right);
            break;
        case RightToLeft:
            add(right, left);
            break;
        case SelectedLeftToRight:
            addIfSelected(left, right);
            break;
        case SelectedRightToLeft:
            addIfSelected(right, left);
            break;
        }
    }
}

void MirrorTool::add(ObjectNode* source, ObjectNode* target)
{
    m_pairs.emplace_back(source, target);
    m_sources.insert(source);
    m_targets.insert(target);
}

void MirrorTool::addIfSelected(ObjectNode* source, ObjectNode* target)
{
    // The source has to be the selected one; a selected target on its own gives no pair.
    if (!isSelected(source))
        return;
    add(source, target);
    // A selected joint brings its parent along, with what hangs on that
    // parent short of the next joints.
    if (isJoint(source))
        addCounterpartsBelow(source->getParent());
}

// The node becomes a source although it need not be selected itself. A name without a side word
// swaps to itself, so a central parent such as a spine is paired with itself and reflected in
// place. A selected counterpart is left alone, yet the descent still goes on below the node.
void MirrorTool::addCounterpartsBelow(ObjectNode* node)
{
    if (!node)
        return;
    ObjectNode* counterpart = findNode(swapSides(node->getFullName()));
    if (counterpart && !isSelected(counterpart))
        add(node, counterpart);
    for (ObjectNode* child : node->getChildren()) {
        if (!isJoint(child))
            addCounterpartsBelow(child);
    }
}

bool MirrorTool::isSelected(const ObjectNode* node) const
{
    if (!m_selection)
        return false;
    const std::vector<ObjectNode*>& selected = m_selection->getSelectedObjectNodes();
    return std::find(selected.begin(), selected.end(), node) != selected.end();
}

ObjectNode* MirrorTool::findNode(const std::string& name)
{
    ObjectNode** found = m_nodesByName.find(name);
    return found ? *found : nullptr;
}

void MirrorTool::findExtras()
{
    m_leftExtras.clear();
    m_rightExtras.clear();
    for (const auto& [name, node] : m_nodesByName) {
        if (!node->isCollisionModel() && !node->isFluidObject())
            continue;
        ObjectNode* parent = node->getParent();
        if (!parent)
            continue;
        // The center set covers left objects without a partner and names with both side words or
        // neither. A right object without a partner is not in it and is recognized by its swapped
        // name not being paired.
        const bool unpaired =
            m_centerNames.count(name) || (m_rightNames.count(name) && !m_pairedLeftNames.count(swapSides(name)));
        if (!unpaired)
            continue;
        // The parent has to belong to a pair itself, or there would be no matching parent on the
        // other side to take a copy.
        const std::string parentName = parent->getFullName();
        if (!m_pairedLeftNames.count(parentName) && !m_pairedLeftNames.count(swapSides(parentName)))
            continue;
        // A name holding both words counts as left, since Left is tested first.
        if (contains(name, kLeftWord))
            m_leftExtras.insert(name);
        else
            m_rightExtras.insert(name);
    }
    // The selected modes copy only what is selected, or hangs on something
    // selected.
    Names* kept = m_mode == SelectedLeftToRight   ? &m_leftExtras
                  : m_mode == SelectedRightToLeft ? &m_rightExtras
                                                  : nullptr;
    if (!kept)
        return;
    for (auto it = kept->begin(); it != kept->end();) {
        ObjectNode* node = m_nodesByName.get(*it);
        if (isSelected(node) || isSelected(node->getParent()))
            ++it;
        else
            it = kept->erase(it);
    }
}

void MirrorTool::apply()
{
    // Both passes submit their commands. In the selected modes a joint's pair stands ahead of its
    // parent's, so the first pass may move the parent after the joint; the second mirrors the
    // joint again with the parent already in place.
    runPass(false);
    runPass(true);
}

void MirrorTool::runPass(bool printing)
{
    CommandHistory::MacroScope scope(*m_history, kMacroName);
    CharacterData* jointCharacter = nullptr;
    bool jointPairMet = false;
    for (const auto& [source, target] : m_pairs) {
        if (bothAre<StoredJoint>(*source, *target)) {
            auto* sourceJoint = static_cast<StoredJoint*>(source);
            auto* targetJoint = static_cast<StoredJoint*>(target);
            // The first joint pair, even one of virtual muscles, brings one update here and
            // another after the last pair, both for the character of this first target. A list
            // without joint pairs submits neither.
            if (!jointPairMet) {
                jointPairMet = true;
                jointCharacter = targetJoint->getCharacter();
                if (jointCharacter)
                    m_history->submit(std::make_unique<Commands::MirrorVMUpdateCommand>(*jointCharacter));
            }
            // Virtual muscles follow their bodies instead.
            if (sourceJoint->getIsVirtualMuscle() || targetJoint->getIsVirtualMuscle())
                continue;
            mirrorPair(*source, *target, true, "Mirrored Relationship ", printing);
        } else if (bothAre<MetaBodyData>(*source, *target)) {
            mirrorPair(*source, *target, true, "Mirrored Metabody ", printing);
        } else if (bothAre<CollisionModelData>(*source, *target)) {
            mirrorPair(*source, *target, true, "Mirrored CollisionModel ", printing);
        } else if (bothAre<GraphicData>(*source, *target)) {
            mirrorPair(*source, *target, true, "Mirrored Graphic ", printing);
        } else if (bothAre<Marker>(*source, *target)) {
            // A marker is only reflected; it keeps its own properties.
            mirrorPair(*source, *target, false, "Mirrored Marker ", printing);
        } else if (bothAre<FluidObjectData>(*source, *target)) {
            mirrorPair(*source, *target, true, "Mirrored FluidObject ", printing);
        }
    }
    if (jointPairMet) {
        if (jointCharacter)
            m_history->submit(std::make_unique<Commands::MirrorVMUpdateCommand>(*jointCharacter));
        if (printing)
            printConsoleLine("");
    }
}

void MirrorTool::mirrorPair(ObjectNode& source, ObjectNode& target, bool copyProperties, const char* kindText,
                            bool printing)
{
    if (copyProperties)
        m_propertyCopier.copyMirrorable(&source, &target, false);
    // The target comes first here, the other way round from the property copy above.
    m_history->submit(std::make_unique<Commands::MirrorCommand>(target, source, m_plane));
    if (printing)
        printConsoleLine(kindText + source.getFullName() + " onto " + target.getFullName());
}

void MirrorTool::syncExtras()
{
    // In the two unselected modes removal goes first, so the overwritten side has lost its own
    // one-sided objects before the copies arrive.
    switch (m_mode) {
    case LeftToRight:
        removeExtras(m_rightExtras);
        addMirroredExtras(m_leftExtras);
        break;
    case RightToLeft:
        removeExtras(m_leftExtras);
        addMirroredExtras(m_rightExtras);
        break;
    case SelectedLeftToRight:
        addMirroredExtras(m_leftExtras);
        break;
    case SelectedRightToLeft:
        addMirroredExtras(m_rightExtras);
        break;
    }
}

void MirrorTool::removeExtras(const Names& names)
{
    for (const std::string& name : names) {
        ObjectNode* node = m_nodesByName.get(name);
        // findExtras kept only objects that have a parent, so there is one to cast. An object
        // hanging on something other than a body part stays where it is.
        auto* body = dynamic_cast<MetaBodyData*>(node->getParent());
        if (!body)
            continue;
        printConsoleLine("Removed " + name);
        if (auto* model = dynamic_cast<CollisionModelData*>(node))
            m_history->submit(std::make_unique<Commands::RemoveCollisionModelCommand>(body, model, m_selection));
        else if (auto* fluid = dynamic_cast<FluidObjectData*>(node))
            m_history->submit(std::make_unique<Commands::RemoveFluidObjectCommand>(body, fluid, m_selection));
    }
}

void MirrorTool::addMirroredExtras(const Names& names)
{
    for (const std::string& name : names) {
        ObjectNode* node = m_nodesByName.get(name);
        // The copy goes to the partner of the object's parent: a guard on
        // Robot.MetaBodies.LeftForearm lands on Robot.MetaBodies.RightForearm. A name not in the
        // map gives null, which the cast passes on to the check below.
        auto* body = dynamic_cast<MetaBodyData*>(findNode(swapSides(node->getParent()->getFullName())));
        if (!body)
            continue;
        if (auto* model = dynamic_cast<CollisionModelData*>(node))
            m_history->submit(
                std::make_unique<Commands::MirrorCollisionModelCommand>(body, model, m_plane, m_selection));
        else if (auto* fluid = dynamic_cast<FluidObjectData*>(node))
            m_history->submit(std::make_unique<Commands::MirrorFluidObjectCommand>(body, fluid, m_plane, m_selection));
        else
            continue;
        printConsoleLine("Mirrored " + name + " and added it to " + body->getFullName());
    }
}
