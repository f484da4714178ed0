#pragma once

#include <vector>

class ObjectNode;

// A selection as its listeners and dependents receive it. The editing tools
// implement it with their selection buffers; the scene only reads it.
class SelectionEventSource {
public:
    virtual ~SelectionEventSource() = default;

    // The selected scene nodes, in selection order.
    virtual const std::vector<ObjectNode*>& getSelectedObjectNodes() = 0;
};
