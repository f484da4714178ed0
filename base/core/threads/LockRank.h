#pragma once

// The one order of the program's locks. A thread that holds a lock may take
// only a lock of a higher rank (further down this list), or again one that
// it holds already (every CriticalSection is recursive). Where the order
// came from:
//
// - The registration lock comes first: the first engine's constructor runs
//   every library's registration under it, which takes only the type
//   tables' leaf locks.
// - Opening the outermost simulation-suspension scope stops the engine,
//   which waits for the timer's tick and the strobe pass; so a scope is
//   opened before any lock those wait for. The scope's own lock only guards
//   the nesting count and is a leaf.
// - A timer tick runs under its timer's lock, and the runtime's tick takes
//   the playback lock inside it; stop waits for the tick by taking the
//   timer's lock first, then the playback lock.
// - The playback lock is held for a whole timer tick, whose physics ticks
//   take the engine lock: playback before engine.
// - Every physics tick holds the engine lock and records its frame under
//   the renderer lock: engine before renderer.
// - The renderer's scene pass reads the visible frame under the global
//   scene lock, and the indices are published inside that under the
//   frame-index lock.
// - An engine event's lock (runtime/SynchronizedEventDispatcher.h) guards
//   only its lists and is not held while its listeners run: a leaf, so the
//   event may be fired under any lock and its listeners take what the
//   firing thread's locks allow.
// - The viewport input's pending move is taken inside the renderer's
//   drawing and inside the GUI's GL scope.
// - Leaves: short critical sections that take no other ranked lock.
//
// In the sanitizer builds, in Debug builds and with KESTROVA_CHECK_LOCK_ORDER
// every lock taken is checked against the locks the thread holds, and an
// inversion stops the program with both names (LockOrder.h). Release builds
// keep no rank at all.
enum class LockRank : int {
    // Not ordered: the locks of test doubles, which the check ignores.
    kUnordered = 0,
    kRegistration = 100,
    kSimulationSuspension = 200,
    kTimer = 300,
    kPlayback = 400,
    kEngine = 500,
    kRenderer = 600,
    kGlobalScene = 700,
    kFrameIndex = 800,
    kToolInput = 1000,
    kLeaf = 10000,
};
