#pragma once

#include "base/core/persist/FileProject.h"

#include <string>

// Points the project's scene entry at a new, private temporary file for as
// long as it lives, so that a scene can be written, rewritten and read back
// through the entry without touching the user's file. On every way out the
// entry names the file it named before (by its absolute path) and the
// temporary file is deleted.
class TemporarySceneFile {
public:
    // Throws std::runtime_error when the project has no scene entry or no
    // temporary file can be made; the project is then unchanged.
    explicit TemporarySceneFile(FileProject& project);
    ~TemporarySceneFile();
    TemporarySceneFile(const TemporarySceneFile&) = delete;
    TemporarySceneFile& operator=(const TemporarySceneFile&) = delete;

    const std::string& path() const { return m_temporaryPath; }
    const std::string& rememberedPath() const { return m_rememberedPath; }

private:
    FileProject::File& m_entry;
    std::string m_rememberedPath;
    std::string m_temporaryPath;
};
