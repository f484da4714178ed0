#pragma once

#include "platform/ui/messages/MessageWord.h"

#include <functional>
#include <map>
#include <memory>

namespace platform::ui {

// A controller that answers registered messages, whether or not it has a
// window: handlers by message number, each taking two words and answering
// one. `send` runs the handler at once and returns its answer; `post`
// queues the message on the GUI thread behind what its event loop already
// holds (GuiThread) and drops it when the receiver is gone by then. A
// message without a handler answers 0.
class MessageReceiver {
public:
    using Handler = std::function<MessageWord(MessageWord wParam, MessageWord lParam)>;

    MessageReceiver();
    virtual ~MessageReceiver();
    MessageReceiver(const MessageReceiver&) = delete;
    MessageReceiver& operator=(const MessageReceiver&) = delete;

    // A later handler for the same number replaces the earlier one.
    void onMessage(unsigned message, Handler handler);

    MessageWord send(unsigned message, MessageWord wParam, MessageWord lParam);
    void post(unsigned message, MessageWord wParam, MessageWord lParam);

private:
    std::map<unsigned, Handler> m_handlers;
    // Held by the queued messages to learn whether the receiver still lives.
    std::shared_ptr<MessageReceiver*> m_alive;
};

} // namespace platform::ui
