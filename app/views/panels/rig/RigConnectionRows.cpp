/*
 * Builds the tab-separated texts of the connection list. nodeRows joins a node's display name with
 * its body part and, in pair mode, with what otherRigConnection finds for the same node name.
 */
#include "app/views/panels/rig/RigConnectionRows.h"

#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigCharacter.h"
#include "scene/model/rigs/RigNode.h"

namespace {

std::string rigConnectionColumn(const std::string& text)
{
    return text.empty() ? std::string(RigConnectionRows::kEmptyColumn) : text;
}

std::string otherRigConnection(const RigConnectionRows::Other& other, const std::string& nodeName)
{
    auto* node = other.group ? dynamic_cast<QXData::RigNode*>(other.group->getChild(nodeName)) : nullptr;
    // A missing node, an empty body name or a missing character leaves the column blank.
    if (!node || node->getMetaBodyName().empty() || !other.character)
        return RigConnectionRows::kEmptyColumn;
    ObjectNode* body = other.character->findBodyPart(node->getMetaBodyName());
    return body ? rigConnectionColumn(body->getDisplayName()) : std::string(RigConnectionRows::kEmptyColumn);
}

} // namespace

std::vector<std::string> RigConnectionRows::headerRows(bool pairMode, bool referenceActive)
{
    if (!pairMode)
        return {"Rig Node\tMass Object"};
    return {referenceActive ? "Rig Node\tReference\tSimulation" : "Rig Node\tSimulation\tReference",
            " \tMass Object\tMass Object"};
}

std::vector<RigConnectionRows::Row> RigConnectionRows::nodeRows(QXData::Characterization& defaultGroup,
                                                                const Other* other)
{
    std::vector<Row> rows;
    for (ObjectNode* child : defaultGroup.getChildren()) {
        auto* node = dynamic_cast<QXData::RigNode*>(child);
        if (!node || node->getDisplayName().empty())
            continue;
        // A node shown as Hand that drives LeftHand gives Hand, a tab and LeftHand. This column
        // has the stored body name, while the third one has the other body part's display name.
        std::string text = node->getDisplayName() + '\t' + rigConnectionColumn(node->getMetaBodyName());
        if (other)
            text += '\t' + otherRigConnection(*other, node->getName());
        rows.push_back({text, node});
    }
    return rows;
}
