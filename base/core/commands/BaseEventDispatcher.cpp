/*
 * Passes integer event codes on to a list of listeners. Since notify goes through the virtual
 * dispatch, a class that overrides dispatch also receives the code 0 of notify.
 */
#include "base/core/commands/BaseEventDispatcher.h"

BaseEventDispatcher::~BaseEventDispatcher() = default;

void BaseEventDispatcher::dispatch(int code)
{
    m_baseListeners.forEachSnapshot([code](BaseEventListener* listener) { listener->onEvent(code); });
}

void BaseEventDispatcher::notify()
{
    dispatch(0);
}

void BaseEventDispatcher::removeAllListeners()
{
    m_baseListeners.clear();
}

void BaseEventDispatcher::addBaseListener(BaseEventListener* listener)
{
    m_baseListeners.add(listener);
}

void BaseEventDispatcher::removeBaseListener(BaseEventListener* listener)
{
    m_baseListeners.remove(listener);
}
