#pragma once

#include "base/core/threads/Tickable.h"

// Ticks by calling a member function whose answer says whether to go on.
template <class T, bool (T::*Method)()>
class BoolTicker : public Tickable {
public:
    explicit BoolTicker(T* target = nullptr) : target(target) {}

    bool tick() override { return (target->*Method)(); }

    T* target;
};
