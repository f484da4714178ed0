#pragma once

#include <vector>

class BaseEventDispatcher;
class ObjectNode;

// A selection as its listeners and dependents receive it. The editing tools
// implement it with their selection buffers; the scene only reads it.
class SelectionEventSource {
public:
    virtual ~SelectionEventSource() = default;

    // The draw modes given to the selected objects' render objects and to
    // their secondary parts; 8 leaves them alone. A selection that marks
    // nothing ignores them.
    virtual void setDrawMode(int) {}
    virtual void setSecondaryDrawMode(int) {}

    // The selected scene nodes, in selection order.
    virtual const std::vector<ObjectNode*>& getSelectedObjectNodes() = 0;
    // The dispatcher through which the selection's subject reports its
    // changes; null when it reports none.
    virtual BaseEventDispatcher* getChangeDispatcher() { return nullptr; }
};
