/*
 * Joins title, separator and name into a new string, as in "Motion Transfer Editor - Anna".
 */
#include "app/views/panels/rig/RigEditorCaption.h"

std::string RigEditorCaption::text(bool characterEditingActive, const std::string& characterDisplayName)
{
    if (characterEditingActive || characterDisplayName.empty())
        return kTitle;
    return std::string(kTitle) + kNameSeparator + characterDisplayName;
}
