#pragma once

// The process-wide count of characters that the importers number new
// characters by; the engine facade sets it to the World's count on every
// load. User-interface thread only.
class CharacterCounter {
public:
    static int get();
    static void set(int count);
    // Adds one and answers the new count.
    static int increment();
};
