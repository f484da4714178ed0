/*
 * Checks how a joint tree is turned into the indented rows of the mass object list. A small helper
 * tree owns the joints and body parts; the row builder walks it from the root, asking one callback
 * whether a joint is null and another whether a body part is driven. The rows are compared as
 * texts, with a marker for bold ones.
 */
#include "app/views/panels/rig/RigMassObjectRows.h"

#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A joint tree whose joints each carry a child body part named in the
// tree; joints listed as null are of the "Null" kind.
class RigMassObjectTree {
public:
    nodetest::TestStoredJoint& joint(const std::string& name, const std::string& bodyName,
                                     nodetest::TestStoredJoint* parent)
    {
        auto& joint = joints.emplace_back(name);
        // An empty body name means a joint without a body part, unless the joint is listed in
        // withEmptyBodies; then it gets a body part whose name is empty. That list has to be
        // filled before the joint is made.
        if (!bodyName.empty() || withEmptyBodies.count(name)) {
            auto& body = bodies.emplace_back();
            body.setName(bodyName);
            joint.setMetaBody1(&body);
        }
        if (parent)
            parent->addChildJoint(&joint);
        return joint;
    }

    // Deques, because joints and body parts are linked by address and emplace_back on a deque
    // leaves existing elements where they are. A vector could move them and break the parent,
    // child and body links.
    std::deque<nodetest::TestStoredJoint> joints;
    std::deque<QXData::MetaBodyData> bodies;
    std::set<std::string> withEmptyBodies;
    std::set<std::string> nullJoints;
};

std::vector<std::string> rigMassObjectTexts(const std::vector<RigMassObjectRows::Row>& rows)
{
    std::vector<std::string> texts;
    for (const auto& row : rows)
        texts.push_back(row.text + (row.bold ? " [bold]" : ""));
    return texts;
}

TEST(RigMassObjectRowsTest, RowsAreIndentedByDepthAndBoldWhenDriven)
{
    RigMassObjectTree tree;
    auto& root = tree.joint("RootJoint", "Pelvis", nullptr);
    auto& spine = tree.joint("SpineJoint", "Chest", &root);
    tree.joint("NeckJoint", "Head", &spine);
    tree.joint("HipJoint", "Thigh", &root);
    const auto rows = RigMassObjectRows::build(
        &root, [&](QXData::StoredJoint& j) { return tree.nullJoints.count(j.getName()) > 0; },
        [](const std::string& body) { return body == "Chest" || body == "Thigh"; });
    // Two spaces for each level, the root included: Pelvis gets two, Chest and Thigh four, Head
    // six.
    EXPECT_EQ(rigMassObjectTexts(rows),
              (std::vector<std::string>{"  Pelvis", "    Chest [bold]", "      Head", "    Thigh [bold]"}));
    ASSERT_EQ(rows.size(), 4u);
    // Body parts are stored in the order the joints were made, so index 2 is Head in both lists;
    // the row points at that very object, not at a copy.
    EXPECT_EQ(rows[2].bodyPart, &tree.bodies[2]);
}

TEST(RigMassObjectRowsTest, NullJointsAndJointsWithoutBodyPartsHideTheirSubtrees)
{
    struct {
        const char* hidden;
        bool asNull;
        std::vector<std::string> expected;
    } const cases[] = {
        {"ArmJoint", true, {"  Pelvis", "    Leg"}},
        {"ArmJoint", false, {"  Pelvis", "    Leg"}},
        {"", false, {"  Pelvis", "    Arm", "      Hand", "    Leg"}},
    };
    // HandJoint has a body part of its own in each case and is neither null nor bare, so its
    // absence from the first two results comes from its parent alone. The last case hides nothing
    // and shows the full tree.
    for (const auto& c : cases) {
        RigMassObjectTree tree;
        const bool noBody = std::string(c.hidden) == "ArmJoint" && !c.asNull;
        if (c.asNull)
            tree.nullJoints.insert(c.hidden);
        auto& root = tree.joint("RootJoint", "Pelvis", nullptr);
        auto& arm = tree.joint("ArmJoint", noBody ? "" : "Arm", &root);
        tree.joint("HandJoint", "Hand", &arm);
        tree.joint("LegJoint", "Leg", &root);
        const auto rows = RigMassObjectRows::build(
            &root, [&](QXData::StoredJoint& j) { return tree.nullJoints.count(j.getName()) > 0; },
            [](const std::string&) { return false; });
        EXPECT_EQ(rigMassObjectTexts(rows), c.expected) << c.hidden << c.asNull;
    }
}

} // namespace
