#pragma once

#include "platform/gl/Pixels.h"

#include <memory>
#include <thread>

namespace platform::gl {

// An offscreen OpenGL context (OpenGL 1.1 with the compatibility profile,
// RGBA, a 16-bit depth buffer) drawing into a pixel buffer of its own. The
// thread that makes it owns it: it is bound, used and destroyed there and
// never handed to another thread; binding it elsewhere throws ContextError.
class Context {
public:
    // The bits of the depth buffer every context is made with.
    static constexpr int kDepthBits = 16;

    // An entry point of the OpenGL library, to be cast to its real type.
    using EntryPoint = void (*)();

    // Throws ContextError when the size is not positive or the library
    // cannot make a context.
    Context(int width, int height);
    // Releases the context first when it is current.
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Makes the context current on the calling thread, drawing into its
    // buffer.
    void makeCurrent();
    // Leaves the calling thread without a current context.
    static void releaseCurrent();
    bool isCurrent() const;

    // Replaces the pixel buffer by one of the new size (contents undefined);
    // a current context is bound to it at once. The size must be positive.
    void resize(int width, int height);
    int width() const;
    int height() const;

    // Finishes the drawing issued so far and copies the colour buffer.
    // The context must be current.
    Pixels readPixels() const;

    // The named entry point, or null. The library answers an unknown name
    // that starts with "gl" with a stub of its own, so whether an extension
    // is there is read from the extension string, not from this lookup.
    static EntryPoint lookUpEntryPoint(const char* name);

private:
    struct Impl;
    void checkOwner() const;

    std::unique_ptr<Impl> m_impl;
    std::thread::id m_owner;
};

} // namespace platform::gl
