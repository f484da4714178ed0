#include "app/propgrid/editors/EmbeddedEditMessages.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "platform/ui/messages/MessageReceiver.h"

using platform::ui::MessageWord;

void forwardEmbeddedEditMessages(platform::ui::MessageReceiver& editor, JOZPropertyItem* const& item,
                                 long changeParam)
{
    const GridMessages& messages = GridMessages::get();
    editor.onMessage(messages.propertyChanged, [&item, changeParam](MessageWord, MessageWord) {
        JOZPropertiesCtrl* owner = item ? item->getGrid() : nullptr;
        JOZPropertyValue* value = item ? item->getValue() : nullptr;
        if (owner && value) {
            owner->repaint();
            owner->send(GridMessages::get().propertyChanged, MessageWord::number(value->getID()),
                        MessageWord::number(changeParam));
        }
        return MessageWord();
    });
    editor.onMessage(messages.inPlaceLooseFocus, [&item](MessageWord w, MessageWord l) {
        if (JOZPropertiesCtrl* owner = item ? item->getGrid() : nullptr)
            owner->send(GridMessages::get().inPlaceLooseFocus, w, l);
        return MessageWord();
    });
}
