#pragma once

#include "base/core/commands/Command.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"

#include <string>

class ObjectNode;

namespace Commands {

// Makes a node the mirror image of its partner on the other side of a
// plane (nx, ny, nz, d). What the node had before is taken when the command
// is made, so undo puts back exactly that.
class MirrorCommand : public Command {
public:
    static constexpr const char* kDescription = "Mirror";

    // Neither node is owned; both outlive the command's use.
    MirrorCommand(ObjectNode& target, ObjectNode& reference, const QX::Vector4& plane);

    // The target mirrors the reference; then the target, its parent and its
    // grandparent refresh what an edit changes of them.
    void execute() override;
    // The saved matrix and parent-relative transform come back; then the
    // parent, the grandparent and the target refresh.
    void undo() override;
    std::string getDescription() const override { return kDescription; }

    // A joint redraws its bones toward its child joints after an edit;
    // other nodes have nothing to do.
    static void updateAfterEdit(ObjectNode* node);

private:
    ObjectNode* m_reference;
    ObjectNode* m_node;
    QX::Vector4 m_plane;
    QX::Matrix4 m_parentRelativeTM;
    QX::Matrix4 m_localMatrix;
};

} // namespace Commands
