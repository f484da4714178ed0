/*
 * Swaps the project's scene entry over to a temporary file in the constructor and swaps it back in
 * the destructor. Both checks that throw come before the entry's path is changed. m_entry refers
 * into the project, so the project has to outlive this object.
 */
#include "app/dialogs/character/TemporarySceneFile.h"

#include "base/core/util/FileUtils.h"
#include "runtime/OrvSEngine.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

FileProject::File& sceneEntryOf(FileProject& project)
{
    FileProject::File* entry = project.findFileInProject(FileProject::PROJECT_FILES, OrvSEngine::kSceneProjectFileType,
                                                         OrvSEngine::kSceneProjectFileName);
    if (!entry)
        throw std::runtime_error(std::string("The project has no file \"") + OrvSEngine::kSceneProjectFileName +
                                 "\" of type \"" + OrvSEngine::kSceneProjectFileType + "\".");
    return *entry;
}

} // namespace

TemporarySceneFile::TemporarySceneFile(FileProject& project) : m_entry(sceneEntryOf(project))
{
    // A relative entry is relative to the project's root folder.
    m_rememberedPath = m_entry.getAbsolutePath(project.getBasePath());
    m_temporaryPath = makeTempFileName();
    if (m_temporaryPath.empty())
        throw std::runtime_error("No temporary scene file could be made in \"" + getTempDirectory() + "\".");
    m_entry.path = m_temporaryPath;
}

TemporarySceneFile::~TemporarySceneFile()
{
    m_entry.path = m_rememberedPath;
    // The error_code overload reports a failed delete instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove(m_temporaryPath, ignored);
}
