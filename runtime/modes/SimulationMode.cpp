#include "runtime/modes/SimulationMode.h"

#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"

namespace OrvSModes {

bool SimulationMode::isSimulationMode()
{
    return true;
}

void SimulationMode::enter()
{
}

void SimulationMode::leave()
{
    m_engine.getRuntimeEngine()->stop();
}

} // namespace OrvSModes
