#pragma once

// Whether float attributes are written with their exact bit pattern beside
// the decimal text: on from the start. The system settings object
// (SystemInfo) publishes it to scripts; the writers read it here.
class BinaryAttributesSwitch {
public:
    static bool isOn();
    static void set(bool on);
};
