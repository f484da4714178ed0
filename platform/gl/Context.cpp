/*
 * Runs an offscreen OpenGL context on OSMesa, which draws straight into a byte vector held by
 * Impl. The constructor makes both but binds nothing; makeCurrent() joins them on the thread, and
 * drawing and readPixels() need that first. The thread id stored at construction is checked before
 * binding, resizing and reading.
 */
#include "platform/gl/Context.h"

#include "platform/gl/ContextError.h"

#include <GL/osmesa.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform::gl {

namespace {

constexpr int kNoStencil = 0;
constexpr int kNoAccumulation = 0;

std::vector<std::uint8_t> makeBuffer(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw ContextError("an OpenGL pixel buffer needs a positive size, not " + std::to_string(width) + " x " +
                           std::to_string(height));
    // Widening the width first makes the whole product a size_t, so it cannot overflow int.
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * Pixels::kBytesPerPixel);
}

} // namespace

struct Context::Impl {
    OSMesaContext context = nullptr;
    std::vector<std::uint8_t> buffer;
    int width = 0;
    int height = 0;

    // OSMesa keeps the raw buffer pointer, so this must run again whenever a bound context's
    // buffer is replaced.
    void bind()
    {
        if (!OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, width, height))
            throw ContextError("the OpenGL context could not be bound to its " + std::to_string(width) + " x " +
                               std::to_string(height) + " pixel buffer");
    }
};

Context::Context(int width, int height)
    : m_impl(std::make_unique<Impl>())
    , m_owner(std::this_thread::get_id())
{
    // A bad size throws here, before there is an OSMesa context that would need destroying.
    m_impl->buffer = makeBuffer(width, height);
    m_impl->width = width;
    m_impl->height = height;
    m_impl->context = OSMesaCreateContextExt(OSMESA_RGBA, kDepthBits, kNoStencil, kNoAccumulation, nullptr);
    if (!m_impl->context)
        throw ContextError("an offscreen OpenGL context could not be made");
}

Context::~Context()
{
    if (isCurrent())
        releaseCurrent();
    OSMesaDestroyContext(m_impl->context);
}

void Context::checkOwner() const
{
    if (std::this_thread::get_id() != m_owner)
        throw ContextError("an OpenGL context is used on a thread that does not own it");
}

void Context::makeCurrent()
{
    checkOwner();
    m_impl->bind();
}

void Context::releaseCurrent()
{
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
}

bool Context::isCurrent() const
{
    // OSMesa tracks the current context per thread, so the answer holds for the calling thread
    // only.
    return OSMesaGetCurrentContext() == m_impl->context;
}

void Context::resize(int width, int height)
{
    checkOwner();
    // Allocated before anything changes: a refused size leaves the old buffer and size in place.
    std::vector<std::uint8_t> buffer = makeBuffer(width, height);
    const bool current = isCurrent();
    // After the swap the old memory lives in the local until the function returns, so it outlasts
    // the rebinding.
    m_impl->buffer.swap(buffer);
    m_impl->width = width;
    m_impl->height = height;
    if (current)
        m_impl->bind();
}

int Context::width() const
{
    return m_impl->width;
}

int Context::height() const
{
    return m_impl->height;
}

Pixels Context::readPixels() const
{
    checkOwner();
    if (!isCurrent())
        throw ContextError("the pixels of an OpenGL context are read while it is not current");
    glFinish();
    return Pixels(m_impl->width, m_impl->height, m_impl->buffer);
}

Context::EntryPoint Context::lookUpEntryPoint(const char* name)
{
    return reinterpret_cast<EntryPoint>(OSMesaGetProcAddress(name));
}

} // namespace platform::gl
