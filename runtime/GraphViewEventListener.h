#pragma once

// Told that the graph settings were edited.
class GraphViewEventListener {
public:
    virtual ~GraphViewEventListener() = default;
    virtual void graphSettingsChanged() = 0;
};
