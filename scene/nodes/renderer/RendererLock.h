#pragma once

#include "base/core/threads/CriticalSection.h"
#include "scene/nodes/renderer/Renderer.h"

struct RendererHandle;

// What a missed renderer lock does. This default ends a checked build
// (KESTROVA_CHECK_LOCK_ORDER: the sanitizer and Debug builds) with a line
// naming the state, and does nothing in a release program. Every test
// executable links a definition of its own (tests/support/UnlockedChangeFailure.cpp)
// that fails the running test case with the same text, so a missed lock
// fails a test of the plain build.
void reportUnlockedChange(const char* state);

// Whether a change made with no renderer must still sit inside a
// RendererLock scope. This default says no: a program without a renderer
// (a batch run, before the first one is made) draws nothing to guard. Every
// test executable answers yes (tests/support/UnlockedChangeFailure.cpp), so
// a writer that lost its lock fails a test that builds its objects without
// a renderer too.
bool unlockedChangeCheckedWithoutRenderer();

// The one way to hold the renderer lock, so a change of what the renderer
// reads never interleaves with a frame being drawn. Held for the guard's
// lifetime and nests on one thread. It takes nothing without a renderer
// (before the first one is made, a headless run, ticks on the evolution
// thread: nothing draws) and nothing on the renderer's own thread, whose
// work was handed over by a thread that holds the lock while it waits.
//
//   RendererLock drawing(renderer);                        // a renderer or null
//   RendererLock drawing(RendererLock::liveRenderer());    // the live scene's
//
// The writers of what the renderer reads check the lock with requireHeld.
class RendererLock {
public:
    explicit RendererLock(Renderer& renderer) : RendererLock(&renderer) {}
    explicit RendererLock(Renderer* renderer) : m_section(sectionToTake(renderer))
    {
        if (m_section)
            m_section->enter();
        ++t_scopes;
    }
    ~RendererLock()
    {
        --t_scopes;
        if (m_section)
            m_section->leave();
    }
    RendererLock(const RendererLock&) = delete;
    RendererLock& operator=(const RendererLock&) = delete;

    // The live scene's renderer handle and renderer, or null: for code that
    // holds no renderer of its own (a node, the selection).
    static RendererHandle* liveHandle();
    static Renderer* liveRenderer();

    // Whether the calling thread may change what the renderer reads now:
    // this is the renderer's own thread or the thread holds its lock; with
    // no renderer, always, except where unlockedChangeCheckedWithoutRenderer
    // asks for a RendererLock scope all the same.
    static bool isHeld(Renderer* renderer)
    {
        if (!renderer)
            return t_scopes > 0 || !unlockedChangeCheckedWithoutRenderer();
        return renderer->isOwnThread() || renderer->getCriticalSection().isHeldByCurrentThread();
    }
    // Called by a writer of what the renderer reads before it writes; state
    // names what it changes. A missed lock is reported through
    // reportUnlockedChange, naming the state.
    static void requireHeld(Renderer* renderer, const char* state)
    {
        if (!isHeld(renderer))
            reportUnlockedChange(state);
    }
    // The same for a render object's own state (draw modes, fade colour):
    // a render object is made by a renderer and changed on its thread or
    // under its lock, but a test builds and changes one alone, in no
    // scope; with no renderer this checks nothing.
    static void requireHeldWhereDrawn(Renderer* renderer, const char* state)
    {
        if (renderer && !isHeld(renderer))
            reportUnlockedChange(state);
    }

private:
    static CriticalSection* sectionToTake(Renderer* renderer)
    {
        if (!renderer || renderer->isOwnThread())
            return nullptr;
        return &renderer->getCriticalSection();
    }

    CriticalSection* m_section;
    // The guards alive on this thread, those that took nothing included.
    static inline thread_local int t_scopes = 0;
};
