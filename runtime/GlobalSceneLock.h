#pragma once

#include "base/core/threads/CriticalSection.h"

// The program-wide global scene lock: the runtime engine holds it while it
// moves or reads the visible frame-buffer iterator, and the renderer's scene
// pass while it draws, so both see one visible frame. Taken after the engine
// lock and the renderer lock, before the runtime engine's frame-index lock.
// It lives to the very end of the process.
CriticalSection& getGlobalSceneLock();
