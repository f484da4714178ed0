/*
 * Passes the message on to QXException and adds nothing else.
 */
#include "scene/nodes/KernelIncarnateException.h"

KernelIncarnateException::KernelIncarnateException(const std::string& message) : QXException(message) {}
