#pragma once

#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/tests/support/MessageBoxAnswer.h"

#include <optional>

// The next file dialogs answer `choice`; the question each save then asks
// about replacing the file comes as a real box, which a person meets with
// `action`. `seen` tells what the last of those boxes looked like, and is
// cleared when a dialog answers, so a question that never came shows.
inline void ChooseThenMeetTheReplaceQuestion(platform::ui::FileChoice choice, platform::ui::MessageBoxAction action,
                                             platform::ui::MessageBoxSeen& seen)
{
    platform::ui::setFileHook(
        [choice, action, &seen](const platform::ui::FileRequest&) -> std::optional<platform::ui::FileChoice> {
            seen = {};
            platform::ui::actOnNextMessageBox(action, seen);
            return choice;
        });
}
