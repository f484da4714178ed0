#include "scene/nodes/NodeRegistration.h"

#include "scene/nodes/ObjectNode.h"

void registerNodeClasses()
{
    ObjectNode::registerBindings();
}
