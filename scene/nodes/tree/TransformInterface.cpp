/*
 * Gives the abstract transform interface its destructor, defined out of line.
 */
#include "scene/nodes/tree/TransformInterface.h"

TransformInterface::~TransformInterface() = default;
