#pragma once

class ObjectNode;

// What the scene tree control asks of its owner for a node's actions; an
// owner that handles none leaves the control without one.
class TransformNodeViewCtrlParent {
public:
    struct ClickPoint {
        int x = 0;
        int y = 0;
    };

    // Builds and tracks the node's menu at a point of the tree and carries
    // the choice out; returns the command chosen.
    virtual int showNodeMenu(ObjectNode& node, ClickPoint& point) = 0;
    // Returns the node's new visibility.
    virtual bool toggleNodeVisibility(ObjectNode& node) = 0;
    // Returns the node's visibility afterwards.
    virtual bool setNodeVisibility(ObjectNode& node, bool visible) = 0;

protected:
    ~TransformNodeViewCtrlParent() = default;
};
