/*
 * Decides whether a key press can be bound and whether two are the same, ignoring the command in
 * both.
 */
#include "app/shell/keyboard/KeyPressInfo.h"

bool KeyPressInfo::isValid() const
{
    if (key.empty())
        return false;
    if ((key == "Shift" && shift) || (key == "Alt" && alt) || (key == "Control" && ctrl))
        return false;
    return true;
}

bool KeyPressInfo::sameKeyPress(const KeyPressInfo& other) const
{
    return ctrl == other.ctrl && alt == other.alt && shift == other.shift && key == other.key;
}
