#include "behaviours/TopLevelState.h"

namespace QXData {

TopLevelState::StateListDispatcher& TopLevelState::getStateListDispatcher()
{
    static StateListDispatcher dispatcher;
    return dispatcher;
}

} // namespace QXData
