#pragma once

namespace platform::ui {
class MessageReceiver;
}
class JOZPropertyItem;

// An editor holding its own text edit passes that edit's grid messages on
// to the grid as its own: a committed change (with `changeParam` as the
// change message's second word) and the focus leaving for another window.
// `item` is the editor's row member, read at each message.
void forwardEmbeddedEditMessages(platform::ui::MessageReceiver& editor, JOZPropertyItem* const& item,
                                 long changeParam);
