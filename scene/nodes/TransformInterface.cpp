/*
 * Gives the interface's destructor its single definition outside the header.
 */
#include "scene/nodes/TransformInterface.h"

TransformInterface::~TransformInterface() = default;
