/*
 * Owns one dlopen handle and looks up symbols in it. A null handle means nothing is loaded, and
 * loading, moving and destruction all keep to that, so each handle is closed once. Pointers
 * obtained from symbol() must not be used after the library is freed or replaced.
 */
#include "platform/os/DynamicLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace platform::os {

DynamicLibrary::DynamicLibrary(const std::filesystem::path& file)
{
    load(file);
}

DynamicLibrary::~DynamicLibrary()
{
    free();
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error))
{
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept
{
    if (this != &other) {
        // Closes this object's own library before its handle is overwritten; the self-assignment
        // test keeps that from closing the one being kept.
        free();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool DynamicLibrary::load(const std::filesystem::path& file)
{
    free();
    m_error.clear();
    if (!file.is_absolute()) {
        m_error = file.string() + ": not an absolute path";
        return false;
    }
    // A path with a '/' is opened as it is, never looked up on a search path.
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        // dlerror clears its message when called, so the result is kept and tested rather than
        // asked for twice.
        const char* reason = dlerror();
        m_error = reason ? reason : file.string() + ": cannot be loaded";
        return false;
    }
    return true;
}

void DynamicLibrary::free()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

void* DynamicLibrary::symbol(const std::string& name) const
{
    if (!m_handle)
        return nullptr;
    return dlsym(m_handle, name.c_str());
}

} // namespace platform::os
