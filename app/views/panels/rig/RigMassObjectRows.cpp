/*
 * Flattens a joint tree into list rows. build starts the walk at depth 0, and the recursive helper
 * appends to one shared vector, a parent's row before its children's, asking the caller's two
 * callbacks which joints to skip and which rows are bold.
 */
#include "app/views/panels/rig/RigMassObjectRows.h"

#include "scene/nodes/bodies/StoredJoint.h"

namespace {

void collectRigMassObjectRows(const QXData::StoredJoint& joint, int depth,
                              const RigMassObjectRows::IsNullJoint& isNullJoint,
                              const RigMassObjectRows::IsDriven& isDriven, std::vector<RigMassObjectRows::Row>& rows)
{
    QXData::MetaBodyData* body = joint.getMetaBody1();
    if (!body)
        return;
    const std::string& name = joint.getMetaBodyName1();
    // A nameless body part gets no row, yet its children are still visited and indented one level
    // deeper.
    if (!name.empty())
        rows.push_back({RigMassObjectRows::indented(name, depth), body, isDriven(name)});
    for (int index = 0; index < joint.getNumChildJoints(); ++index) {
        QXData::StoredJoint* child = joint.getChildJoint(index);
        // The null test comes first because the later ones dereference the child. The root never
        // passes through these tests.
        if (!child || isNullJoint(*child) || child->getIsVirtualMuscle())
            continue;
        collectRigMassObjectRows(*child, depth + 1, isNullJoint, isDriven, rows);
    }
}

} // namespace

std::string RigMassObjectRows::indented(const std::string& name, int depth)
{
    // Depth 0 gives 2 blanks, depth 2 gives 2 * 3 = 6.
    return std::string(static_cast<std::size_t>(kIndentPerLevel * (depth + 1)), ' ') + name;
}

std::vector<RigMassObjectRows::Row> RigMassObjectRows::build(const QXData::StoredJoint* root,
                                                             const IsNullJoint& isNullJoint, const IsDriven& isDriven)
{
    std::vector<Row> rows;
    if (root)
        collectRigMassObjectRows(*root, 0, isNullJoint, isDriven, rows);
    return rows;
}
