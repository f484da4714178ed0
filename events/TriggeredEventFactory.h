#pragma once

#include "events/TriggeredEventData.h"

#include <memory>
#include <string>

namespace QXData {

// Makes new timeline events from a kind code. Each kind enters its maker
// for its code in the events' registration; the factory gives one-frame
// kinds the range start .. start + 1 and the incarnation event priority 0,
// and is the creator through which the scene document makes events.
class TriggeredEventFactory {
public:
    // Makes the kind's event with the range and priority it is given.
    using KindCreator = std::unique_ptr<TriggeredEventData> (*)(const std::string& name, int startFrame,
                                                                 int endFrame, int priority);

    // A new event that the caller owns, or null (code 1, codes without a
    // kind, kinds not registered). Neither names it uniquely beyond its
    // constructor, nor sets its character, nor adds it to a scene.
    static std::unique_ptr<TriggeredEventData> createTriggeredEvent(const std::string& name, int kind, int startFrame,
                                                                    int endFrame, int priority);

    // Enters the kind's maker; QXException for a code without a class,
    // DuplicateNameException for a code that has one.
    static void registerKindCreator(int kind, KindCreator creator);

    // Makes this factory the scene document's event creator.
    static void install();
};

} // namespace QXData
