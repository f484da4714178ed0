/*
 * Passes the message unchanged to QXException and adds no state.
 */
#include "scene/nodes/bodies/KernelIncarnateException.h"

KernelIncarnateException::KernelIncarnateException(const std::string& message) : QXException(message) {}
