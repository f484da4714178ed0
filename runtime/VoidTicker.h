#pragma once

#include "base/core/threads/Tickable.h"

// Ticks by calling a member function that answers nothing; always asks for
// more ticks.
template <class T, void (T::*Method)()>
class VoidTicker : public Tickable {
public:
    explicit VoidTicker(T* target = nullptr) : target(target) {}

    bool tick() override
    {
        (target->*Method)();
        return true;
    }

    T* target;
};
