/*
 * Rolls a scene's format options back unless keep() was called: the constructor copies the options
 * of each format object present, and the destructor compares by name, restoring those and erasing
 * newcomers.
 */
#include "scene/model/document/FormatOptionsTrial.h"

#include "scene/model/document/SceneData.h"
#include "scene/model/services/FileIOInterface.h"

#include <vector>

namespace QXData {

FormatOptionsTrial::FormatOptionsTrial(SceneData& scene) : m_scene(scene)
{
    for (const auto& [name, io] : m_scene.getIOOptions())
        m_heldBefore.emplace(name, std::make_pair(io->getImportOptions(), io->getExportOptions()));
}

FormatOptionsTrial::~FormatOptionsTrial()
{
    if (m_kept)
        return;
    // Newcomers are only noted here and erased after the loop, so the walk does not run over a
    // container being changed.
    std::vector<std::string> made;
    for (const auto& [name, io] : m_scene.getIOOptions()) {
        const auto held = m_heldBefore.find(name);
        if (held == m_heldBefore.end()) {
            made.push_back(name);
            continue;
        }
        io->setImportOptions(held->second.first);
        io->setExportOptions(held->second.second);
    }
    for (const std::string& name : made)
        m_scene.eraseFileIOOptions(name);
}

void FormatOptionsTrial::keep()
{
    m_kept = true;
    m_scene.setDirty(true);
}

} // namespace QXData
