#pragma once

#include "scene/model/services/TriggeredEventInterface.h"

#include <memory>
#include <string>

namespace QXData {

// Makes an event of a kind code; null for codes it does not make. The events
// library installs it at start-up.
using TriggeredEventCreator = std::unique_ptr<TriggeredEventInterface> (*)(const std::string& name, int kind,
                                                                           int startFrame, int endFrame,
                                                                           int priority);

// Installs the creator (null uninstalls it).
void setTriggeredEventCreator(TriggeredEventCreator creator);

// The event of that kind made by the installed creator; null when none is
// installed or it makes nothing of that kind.
std::unique_ptr<TriggeredEventInterface> createTriggeredEvent(const std::string& name, int kind, int startFrame,
                                                              int endFrame, int priority);

} // namespace QXData
