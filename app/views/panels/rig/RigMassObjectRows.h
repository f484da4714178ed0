#pragma once

#include <functional>
#include <string>
#include <vector>

namespace QXData {
class MetaBodyData;
class StoredJoint;
} // namespace QXData

// The rows of the rig editor's mass object list: the body parts of a joint
// tree, indented by depth, bold when a rig node of the default group drives
// them.
class RigMassObjectRows {
public:
    struct Row {
        std::string text;
        QXData::MetaBodyData* bodyPart = nullptr;
        bool bold = false;
    };

    // Two blanks per level, counting the root's level.
    static constexpr int kIndentPerLevel = 2;

    // A joint of the "Null" kind: the list does not go below it.
    using IsNullJoint = std::function<bool(QXData::StoredJoint& joint)>;
    // Whether some rig node drives the body part of that name.
    using IsDriven = std::function<bool(const std::string& bodyPartName)>;

    static std::string indented(const std::string& name, int depth);

    // Depth first from the root, children in order. A joint without a child
    // body part ends its branch; so does a child joint of the "Null" kind or
    // a virtual muscle.
    static std::vector<Row> build(const QXData::StoredJoint* root, const IsNullJoint& isNullJoint,
                                  const IsDriven& isDriven);
};
