/*
 * Keeps handlers by message number and runs them directly or from a call queued on the GUI thread.
 * The queued call holds a weak reference to the receiver's token, so it does not keep the token
 * alive.
 */
#include "platform/ui/messages/MessageReceiver.h"

#include "platform/ui/GuiThread.h"

namespace platform::ui {

MessageReceiver::MessageReceiver() : m_alive(std::make_shared<MessageReceiver*>(this)) {}

MessageReceiver::~MessageReceiver() = default;

void MessageReceiver::onMessage(unsigned message, Handler handler)
{
    m_handlers[message] = std::move(handler);
}

MessageWord MessageReceiver::send(unsigned message, MessageWord wParam, MessageWord lParam)
{
    const auto found = m_handlers.find(message);
    // An empty handler counts as none; calling an empty std::function would throw.
    if (found == m_handlers.end() || !found->second)
        return {};
    // A copy, so that a handler may replace itself while it runs.
    const Handler handler = found->second;
    return handler(wParam, lParam);
}

void MessageReceiver::post(unsigned message, MessageWord wParam, MessageWord lParam)
{
    GuiThread::post([alive = std::weak_ptr<MessageReceiver*>(m_alive), message, wParam, lParam] {
        if (const std::shared_ptr<MessageReceiver*> receiver = alive.lock())
            (*receiver)->send(message, wParam, lParam);
    });
}

} // namespace platform::ui
