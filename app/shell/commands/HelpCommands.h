#pragma once

#include <functional>

namespace platform::ui {
class ApplicationProfile;
}

// The Help menu's commands that open something outside the program: the
// suite's read-me and the forum's web page. What cannot be opened is said in
// a message box.
class HelpCommands {
public:
    // The forum's web address is the user's setting, by default the
    // program's own.
    static constexpr const char* kForumSection = "Settings";
    static constexpr const char* kForumAddressValue = "Forum Address";
    static constexpr const char* kDefaultForumAddress = "https://forum.kestrova.example/";
    static constexpr const char* kNoBrowserText = "No web browser could be started to open ";
    // Help opens the suite's read-me in its documents folder.
    static constexpr const char* kHelpFileName = "README.md";
    static constexpr const char* kHelpMissingText = "The help file is missing: ";
    static constexpr const char* kNoHelpViewerText =
        "No viewer could open the help file. It is a text file you can read at ";

    // The profile the forum's address is read from, asked at each call
    // (null: the program's own address).
    explicit HelpCommands(std::function<const platform::ui::ApplicationProfile*()> profile);

    void OnForum();
    void OnHelp();

private:
    std::function<const platform::ui::ApplicationProfile*()> m_profile;
};
