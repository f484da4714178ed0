#pragma once

#include <string>

class Character;

// What effectors, sensors, events and tools drive and read of a runtime
// joint. So far the switches and the binding that incarnation and the
// physics levels use.
class EffectorClient {
public:
    virtual ~EffectorClient() = default;

    // Switch the joint's drive off.
    virtual void releaseDrive() = 0;
    // Switch the kit constraint on and off.
    virtual void enable() = 0;
    virtual void disable() = 0;
    // Called once at incarnation when a runtime character is given; no kind
    // needs it so far.
    virtual void bindToCharacter(const std::string& jointName, Character* character);
};
