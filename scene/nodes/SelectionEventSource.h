#pragma once

#include <vector>

class BaseEventDispatcher;
class ObjectNode;

// A selection as its listeners and dependents receive it. The editing tools
// implement it with their selection buffers; the scene only reads it.
class SelectionEventSource {
public:
    virtual ~SelectionEventSource() = default;

    // The selected scene nodes, in selection order.
    virtual const std::vector<ObjectNode*>& getSelectedObjectNodes() = 0;
    // The dispatcher through which the selection's subject reports its
    // changes; null when it reports none.
    virtual BaseEventDispatcher* getChangeDispatcher() { return nullptr; }
};
