#pragma once

#include "render/renderer/RenderRegistration.h"
#include "runtime/RuntimeRegistration.h"
#include "scene/nodes/renderer/RenderableCreator.h"
#include "scene/nodes/renderer/RendererStarter.h"

namespace rendertest {

// What the rendering layer's registration installed, as its call left them.
struct RenderClasses {
    RenderableCreator* creator = nullptr;
    RendererStarter* starter = nullptr;
};

// The test program's registration, as a program's routine runs it: every
// library up to the runtime (the locator tests need a World and a
// behaviour), then the rendering layer's. Each part throws when run twice,
// so the whole of it runs once per process, for the first test that asks,
// whichever that is; RenderRegistrationTest checks what the rendering
// layer's call installed.
inline const RenderClasses& ensureRenderClasses()
{
    static const RenderClasses kInstalled = [] {
        registerLibrariesUpToRuntime();
        registerRenderClasses();
        return RenderClasses{RenderableCreator::getInstance(), RendererStarter::getInstance()};
    }();
    return kInstalled;
}

// For a test that puts a creator of its own in the process-wide slot: the
// registered creator comes back when the scope ends, so the tests after it,
// in whatever order they run, find the slot as the registration left it.
class RegisteredCreatorScope {
public:
    RegisteredCreatorScope() { ensureRenderClasses(); }
    ~RegisteredCreatorScope() { RenderableCreator::setInstance(ensureRenderClasses().creator); }
    RegisteredCreatorScope(const RegisteredCreatorScope&) = delete;
    RegisteredCreatorScope& operator=(const RegisteredCreatorScope&) = delete;
};

} // namespace rendertest
