#pragma once

#include "base/core/commands/Command.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector4.h"
#include "tools/selection/SelectionBufferStack.h"

#include <string>
#include <vector>

class ObjectNode;
class SelectionBuffer;
class ToolEngineClient;

namespace Commands {

// What a resize and a reshape drag share: per affected node its transform,
// base transform and shape size before and after, or for a scalable node
// (a character) only its scale. The nodes are gathered again before every
// apply; an apply never reads past the snapshots.
class NodeShapeCommand : public Command {
public:
    void execute() override { apply(m_afterTransforms, m_afterBaseTransforms, m_afterSizes, m_afterScale); }
    void undo() override { apply(m_beforeTransforms, m_beforeBaseTransforms, m_beforeSizes, m_beforeScale); }

    void captureAfter();

protected:
    // The derived constructor calls captureBefore once it can gather.
    NodeShapeCommand(SelectionBuffer& buffer, SelectionBufferStack::SelectionChangedDispatcher& dispatcher,
                     ToolEngineClient* client, bool keepsScale);

    void captureBefore();
    virtual std::vector<ObjectNode*> gatherNodes() = 0;
    // The node and its descendants through joints and bodies; identity
    // nodes are passed through but not listed, other kinds end the descent.
    static void appendJointsAndBodies(ObjectNode& node, std::vector<ObjectNode*>& nodes);
    SelectionBuffer& buffer() { return *m_buffer; }

private:
    bool isScalable(ObjectNode& node) const;
    void capture(std::vector<QX::Matrix4>& transforms, std::vector<QX::Matrix4>& baseTransforms,
                 std::vector<QX::Vector4>& sizes, float& scale);
    void apply(const std::vector<QX::Matrix4>& transforms, const std::vector<QX::Matrix4>& baseTransforms,
               const std::vector<QX::Vector4>& sizes, float scale);

    SelectionBuffer* m_buffer;
    ToolEngineClient* m_client;
    SelectionBufferStack::SelectionChangedDispatcher* m_dispatcher;
    bool m_keepsScale;
    std::vector<ObjectNode*> m_nodes;
    std::vector<QX::Matrix4> m_beforeTransforms;
    std::vector<QX::Matrix4> m_afterTransforms;
    std::vector<QX::Matrix4> m_beforeBaseTransforms;
    std::vector<QX::Matrix4> m_afterBaseTransforms;
    std::vector<QX::Vector4> m_beforeSizes;
    std::vector<QX::Vector4> m_afterSizes;
    float m_beforeScale = 1.0f;
    float m_afterScale = 1.0f;
};

} // namespace Commands
