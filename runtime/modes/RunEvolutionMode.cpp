/*
 * Hands the evolution commands to the engine; stopping also makes EditMode current, once the
 * engine's own stop has returned.
 */
#include "runtime/modes/RunEvolutionMode.h"

#include "runtime/OrvSEngine.h"
#include "runtime/modes/OrvSModeManager.h"

namespace OrvSModes {

void RunEvolutionMode::startEvolution()
{
    m_engine.startEvolution();
}

void RunEvolutionMode::stopEvolution()
{
    m_engine.stopEvolution();
    m_manager.setMode(OrvSModeManager::EDIT_MODE);
}

void RunEvolutionMode::resumeEvolution()
{
    m_engine.resumeEvolution();
}

} // namespace OrvSModes
