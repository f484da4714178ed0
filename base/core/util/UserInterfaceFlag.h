#pragma once

// Whether the program runs with its user interface: false at start, set
// once the document has made the engine. Diagnostics meant for runs without
// a user interface (batch runs, tests) are printed only while it is off.
// One process-wide flag, read from any thread.
class UserInterfaceFlag {
public:
    static bool isSet();
    static void set(bool on);
};
