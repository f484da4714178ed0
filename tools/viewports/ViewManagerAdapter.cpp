#include "tools/viewports/ViewManagerAdapter.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/util/FileUtils.h"

#include <exception>

ViewManagerAdapter::ViewManagerAdapter(const Characters& characters) : m_characters(characters) {}

ViewManagerAdapter::~ViewManagerAdapter() = default;

void ViewManagerAdapter::load(const std::string& path)
{
    if (!fileExists(path)) {
        m_manager.setAllRenderableTypesVisible(true);
        return;
    }
    // Parsing finishes before anything is read, so a failed load has
    // changed nothing; every type is shown again all the same.
    try {
        m_manager.load(path);
    } catch (const std::exception& e) {
        m_manager.setAllRenderableTypesVisible(true);
        printConsoleLine("Cannot read the view preferences " + path + ": " + e.what());
    }
}

void ViewManagerAdapter::save(const std::string& path)
{
    m_manager.save(path);
}
