#pragma once

// A party that the event commands tell when the scene's events changed (an
// application mode's observer).
class TriggeredEventObserver {
public:
    virtual ~TriggeredEventObserver() = default;
    virtual void eventsChanged() = 0;
};
