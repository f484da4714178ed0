/*
 * Builds the application's modes in index order and keeps the events' ApplicationMode pointing at
 * the current one.
 */
#include "runtime/modes/OrvSModeManager.h"

#include "runtime/modes/EditMode.h"
#include "runtime/modes/RunEvolutionMode.h"
#include "runtime/modes/RuntimeEngineNotLoadedMode.h"
#include "runtime/modes/SimulationMode.h"

OrvSModeManager::OrvSModeManager(OrvSEngine& engine)
{
    // The publisher is registered before the first setMode, so mode 0 is published too.
    addClient(&m_publisher);
    addMode(std::make_unique<OrvSModes::RuntimeEngineNotLoadedMode>(*this, engine));
    addMode(std::make_unique<OrvSModes::EditMode>(*this, engine));
    addMode(std::make_unique<OrvSModes::SimulationMode>(*this, engine));
    addMode(std::make_unique<OrvSModes::RunEvolutionMode>(*this, engine));
    setMode(NOT_LOADED_MODE);
}

OrvSModeManager::~OrvSModeManager()
{
    // Clears the published mode only if it is one of this manager's, before the base class
    // destroys them.
    for (int index = 0; index < getModeCount(); ++index)
        if (ApplicationMode::getCurrent() == getMode(index))
            ApplicationMode::setCurrent(nullptr);
}

void OrvSModeManager::CurrentModePublisher::modeChanged(OrvSMode* mode)
{
    ApplicationMode::setCurrent(mode);
}
