#pragma once

#include <string>

// The rig editor pane's caption: the edited character's name is added only
// while no character editing is active (the banner names it then).
class RigEditorCaption {
public:
    static constexpr const char* kTitle = "Motion Transfer Editor";
    static constexpr const char* kNameSeparator = " - ";

    // Empty display name: no edited character.
    static std::string text(bool characterEditingActive, const std::string& characterDisplayName);
};
