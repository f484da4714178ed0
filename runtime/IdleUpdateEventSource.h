#pragma once

class OrvSMode;

// What an idle-update listener is handed: the source of the idle pass.
class IdleUpdateEventSource {
public:
    virtual ~IdleUpdateEventSource() = default;

    virtual OrvSMode* getCurrentMode() = 0;
};
