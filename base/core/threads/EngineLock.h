#pragma once

#include "base/core/threads/CriticalSection.h"

// The process-wide engine lock: the runtime holds it while it advances the
// visible frame, reads the frame buffer's indices or runs a strobe pass, and
// the renderer while it draws a scene pass, so no frame is drawn while the
// simulation changes it. It lives to the very end of the process.
CriticalSection& getEngineLock();
