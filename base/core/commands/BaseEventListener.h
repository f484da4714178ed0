#pragma once

// Listener of any dispatcher: told the integer code of each event.
class BaseEventListener {
public:
    virtual ~BaseEventListener() = default;

    virtual void onEvent(int code) = 0;
};
