/*
 * Checks the tab-separated texts of the connection list, both its header lines and one row for
 * each rig node, for a single character and for a pair. In pair mode the rows gain a third column,
 * filled from the matching node of the other group and from the other character, which turns a
 * body part name into its display name.
 */
#include "app/views/panels/rig/RigConnectionRows.h"

#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigCharacter.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/tree/TransformNode.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using RigConnectionTexts = std::vector<std::string>;

// The other character of a pair: body parts by name with display names.
class RigConnectionOtherCharacter : public QXData::RigCharacter {
public:
    ObjectNode& getCharacterNode() override { return node; }
    ObjectNode* findBodyPart(const std::string& name) override
    {
        // Uses find and not indexing, which would insert a null part for an unknown name and so
        // change the map on a mere question.
        auto found = parts.find(name);
        return found == parts.end() ? nullptr : found->second.get();
    }
    std::string getCharacterFilePath() override { return {}; }
    void addPart(const std::string& name, const std::string& displayName)
    {
        // Indexing creates the entry, or reuses the one of the same name, whose earlier node is
        // then destroyed.
        auto& part = parts[name];
        part = std::make_unique<TransformNode>();
        part->setName(name);
        part->setDisplayName(displayName);
    }
    TransformNode node;
    std::map<std::string, std::unique_ptr<TransformNode>> parts;
};

void addRigConnectionNode(QXData::Characterization& group, const std::string& name, const std::string& display,
                          const std::string& body)
{
    auto node = std::make_unique<QXData::RigNode>();
    node->setName(name);
    node->setDisplayName(display);
    node->setMetaBodyName(body);
    group.addChild(std::move(node));
}

RigConnectionTexts rigConnectionTexts(const std::vector<RigConnectionRows::Row>& rows)
{
    RigConnectionTexts texts;
    for (const auto& row : rows)
        texts.push_back(row.text);
    return texts;
}

TEST(RigConnectionRowsTest, HeadersInSingleAndPairMode)
{
    EXPECT_EQ(RigConnectionRows::headerRows(false, false), (RigConnectionTexts{"Rig Node\tMass Object"}));
    // Pair mode has a second header line whose first cell is a single space. The second flag swaps
    // the titles Simulation and Reference and leaves that second line as it is.
    EXPECT_EQ(RigConnectionRows::headerRows(true, false),
              (RigConnectionTexts{"Rig Node\tSimulation\tReference", " \tMass Object\tMass Object"}));
    EXPECT_EQ(RigConnectionRows::headerRows(true, true),
              (RigConnectionTexts{"Rig Node\tReference\tSimulation", " \tMass Object\tMass Object"}));
}

TEST(RigConnectionRowsTest, RowsInSingleAndPairMode)
{
    QXData::Characterization group;
    addRigConnectionNode(group, "Hip", "Hip Node", "Pelvis");
    addRigConnectionNode(group, "Knee", "Knee Node", "");
    addRigConnectionNode(group, "Toe", "Toe Node", "Foot");
    QXData::Characterization otherGroup;
    addRigConnectionNode(otherGroup, "Hip", "Hip Node", "RPelvis");
    addRigConnectionNode(otherGroup, "Knee", "Knee Node", "RKnee");
    RigConnectionOtherCharacter other;
    other.addPart("RPelvis", "Reference Pelvis");

    const auto single = RigConnectionRows::nodeRows(group, nullptr);
    // Knee drives no body part, and its cell holds a single space instead of being empty.
    EXPECT_EQ(rigConnectionTexts(single), (RigConnectionTexts{"Hip Node\tPelvis", "Knee Node\t ", "Toe Node\tFoot"}));
    ASSERT_EQ(single.size(), 3u);
    // A row also carries its rig node, so a selected row leads back to the node without a search
    // by text.
    EXPECT_EQ(single[1].node, group.getChild("Knee"));

    // Hip's third cell takes two steps: the other group's Hip names RPelvis, and the other
    // character shows that part as Reference Pelvis. The group's own column keeps the plain name
    // Pelvis.
    const RigConnectionRows::Other pair{&otherGroup, &other, false};
    // The other Knee drives a body part the other character lacks; the other
    // group has no Toe.
    EXPECT_EQ(rigConnectionTexts(RigConnectionRows::nodeRows(group, &pair)),
              (RigConnectionTexts{"Hip Node\tPelvis\tReference Pelvis", "Knee Node\t \t ", "Toe Node\tFoot\t "}));
}

} // namespace
