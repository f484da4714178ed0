#pragma once

class TriggeredEventObserver;

// The current application mode as the events and their commands reach it.
// The application's modes implement it; the engine facade installs the
// current one.
class ApplicationMode {
public:
    virtual ~ApplicationMode() = default;

    // Moves to the frame as the mode does it (the edit mode moves the
    // engine inside a simulation suspension; modes without frames ignore
    // it).
    virtual void goToFrame(int frame) = 0;
    // The mode's observer of event changes, or null.
    virtual TriggeredEventObserver* getEventObserver() = 0;

    // Tells the current mode's event observer, when there are both, that
    // the events changed.
    static void notifyEventsChanged();

    // The current mode, or null.
    static ApplicationMode* getCurrent();
    static void setCurrent(ApplicationMode* mode);
};
