#pragma once

#include <vector>

class ObjectNode;

// The party that deletes objects from the scene (the editing tools): a
// removed object tells it of the nodes that leave the scene with it, so
// that it can forget them too.
class NodeDeletionContext {
public:
    virtual ~NodeDeletionContext() = default;
    virtual void collectDeletedNodes(const std::vector<ObjectNode*>& nodes) = 0;
};
