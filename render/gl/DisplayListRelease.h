#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <thread>

// Display-list names belong to the context of the thread that made them,
// and one context is current on one thread only. A render object may be
// destroyed on any thread (the World's tear-down on the GUI thread, a
// strobe pass rebuilding the scene): its name is deleted at once on the
// thread that made it, and otherwise handed to that thread while its context
// lives, which deletes it before its next job. A name whose context is gone
// died with it.
class DisplayListRelease {
public:
    // The name made (glGenLists) on the thread madeOn is no longer used.
    static void release(GLuint name, std::thread::id madeOn);

    // On the thread that owns a context (the renderer's), once it is
    // current: names made here and released elsewhere are kept for it.
    static void beginContext();
    // On that thread, with the context still current: deletes the names
    // handed to it.
    static void deletePending();
    // On that thread before the context goes: deletes what is pending and
    // stops keeping names for it.
    static void endContext();

    // How many names wait for the thread's context.
    static std::size_t pendingCount(std::thread::id owner);
};
