#include "app/shell/frame/FrameKeyFilter.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 24> kFrameEditControlKeys{9,  13, 35, 36, 37, 38, 39,  40,  65,  67,  75,  85,
                                               86, 88, 89, 90, 97, 99, 107, 117, 118, 120, 121, 122};

} // namespace

bool FrameKeyFilter::isEditControlKey(int virtualKey)
{
    return std::find(kFrameEditControlKeys.begin(), kFrameEditControlKeys.end(), virtualKey) != kFrameEditControlKeys.end();
}

platform::ui::KeyRoute FrameKeyFilter::route(const platform::ui::KeyMessage& key)
{
    using platform::ui::KeyRoute;
    if (isFrameKey(key))
        return KeyRoute::Control;
    if (key.hasFocus && !key.focusIsEdit) {
        // A grid whose rows take typing keeps the plain keys: a row's value
        // is typed there, never a one-key shortcut.
        if (key.focusKeepsPlainKeys && !key.ctrl && !key.alt)
            return KeyRoute::Control;
        // A tree or a list moves to the row whose name starts with a typed
        // character, as such views do: a name typed there fires no one-key
        // shortcut (Import, a tool, a view).
        if (key.focusIsList && key.typesCharacter && !key.ctrl && !key.alt)
            return KeyRoute::Control;
        return KeyRoute::Accelerators;
    }
    if (key.ctrl && !isEditControlKey(key.virtualKey))
        return KeyRoute::Accelerators;
    return KeyRoute::Control;
}
