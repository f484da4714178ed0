#include "scene/nodes/NodeRegistration.h"

#include "scene/nodes/ObjectNode.h"
#include "scene/nodes/TransformNode.h"

void registerNodeClasses()
{
    ObjectNode::registerBindings();
    TransformNode::registerBindings();
}
