#pragma once

#include <filesystem>
#include <string>

namespace platform::os {

// A shared library loaded at run time, freed when the object goes. Only an
// absolute path is ever loaded: a bare name would let the library search
// path (and whatever a user put on it) decide which code runs.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    // Loads `file` at once; see load().
    explicit DynamicLibrary(const std::filesystem::path& file);
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Frees what was loaded before, then loads `file`, resolving all its
    // symbols now. False, with error() saying why, when `file` is not an
    // absolute path or cannot be loaded.
    bool load(const std::filesystem::path& file);
    bool loaded() const { return m_handle != nullptr; }
    void free();
    const std::string& error() const { return m_error; }

    // The function exported under `name`, or nullptr (also when nothing is
    // loaded). The caller names the function's type.
    template <typename Function>
    Function* function(const std::string& name) const
    {
        return reinterpret_cast<Function*>(symbol(name));
    }

private:
    void* symbol(const std::string& name) const;

    void* m_handle = nullptr;
    std::string m_error;
};

} // namespace platform::os
