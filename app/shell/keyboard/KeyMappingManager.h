#pragma once

// The folder app/shell/keyboard holds the keyboard profiles
// (`KeyMappingManager`, `KeyMapping`, `KeyPressInfo`): the profiles file (fuzz
// entry point `keyboard_profiles`), the standard bindings and the accelerator
// table of the current profile; the command names, their places in a profile
// and their standard bindings (`KeyCommandNames`), read once from the commands
// the program installs (`KeyCommand`; kestrova's main frame installs its
// command table's keys); the keyboard options: "Keyboard Options" with its
// profile list by application, Add Profile and Delete Profile, and its
// binding list (`HotkeyDialog`), "Edit Hotkey" over the hot-key control
// (`HotkeyEditDialog`, with `parseHotkeyText`), and what the main frame's
// "Keyboard..." command runs once the run is prepared (`runKeyboardOptions`).

#include "app/shell/keyboard/KeyMapping.h"
#include "base/core/containers/SearchableMap.h"
#include "base/core/persist/LoadableFromXML.h"
#include "platform/ui/keys/AcceleratorTable.h"

#include <map>
#include <string>

// The keyboard profiles: the built-in standard profile, the profiles of the
// profiles file, the current one and the accelerator table built from it.
// GUI thread only.
class KeyMappingManager : public LoadableFromXML {
public:
    using Profiles = SearchableMap<KeyMapping, GetNameFromAttribute<KeyMapping>>;

    // The built-in profile: never edited, renamed, removed or saved.
    static constexpr const char* kStandardProfileName = "kestrova Standard";

    // File names.
    static constexpr const char* kRootElementName = "KeyboardProfiles";
    static constexpr const char* kCurrentMapAttribute = "currentMap";
    static constexpr const char* kProfileElementName = "KeyMapping";
    static constexpr const char* kProfileNameAttribute = "name";
    static constexpr const char* kBindingElementName = "KeyPress";
    static constexpr const char* kCommandAttribute = "name";
    static constexpr const char* kCtrlAttribute = "ctrl";
    static constexpr const char* kShiftAttribute = "shift";
    static constexpr const char* kAltAttribute = "alt";
    static constexpr const char* kKeyAttribute = "key";

    // Where the profiles file is named in the file project.
    static constexpr const char* kProfilesFileType = "KeyboardProfile";
    static constexpr const char* kProfilesFileName = "defaultKeyMapping";

    // The command whose binding is fixed and never stored.
    static constexpr const char* kFixedCommandName = "Save Scene";

    KeyMappingManager();
    ~KeyMappingManager() override;
    KeyMappingManager(const KeyMappingManager&) = delete;
    KeyMappingManager& operator=(const KeyMappingManager&) = delete;

    // Reads the profiles of a "KeyboardProfiles" element. A profile with an
    // invalid or duplicate shortcut is reported in a message box and
    // skipped; a binding of an unknown command is skipped; a profile name
    // that exists already raises DuplicateNameException.
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override;

    // Makes the profile current (the standard one when there is none of that
    // name) and rebuilds the accelerator table from it.
    void setProfile(const std::string& name);
    // KeyMapping::kBindingInvalid when the key is not a key name; otherwise
    // the profile's answer. The profile must exist (NotFoundException).
    int setBinding(const std::string& profileName, const std::string* command, const KeyPressInfo& binding);
    // Adds a copy of the base profile (of the standard one when there is no
    // base) under a free name.
    bool createProfile(const std::string& newName, const std::string& baseName);
    bool removeProfile(const std::string& name);
    bool renameProfile(const std::string& oldName, const std::string& newName);
    // Only the standard profile is left.
    void reset();

    // The command bound to a command id, or null.
    const std::string* getCommandName(int commandId) const;
    // The keyCommandNames entry equal to the name, or null.
    static const std::string* findCommand(const std::string& name);
    static bool isRemappable(const std::string& commandName);
    // The name without its trailing digits and with the first two-digit
    // number that no profile has; an empty name stays empty.
    void makeUniqueProfileName(std::string& name) const;

    const std::string& getCurrentProfileName() const { return m_currentProfileName; }
    const Profiles& getProfiles() const { return m_profiles; }
    // NotFoundException (KeyMapping) when there is no such profile.
    KeyMapping& getProfile(const std::string& name) { return m_profiles.get(name); }
    // The accelerators of the current profile.
    const platform::ui::AcceleratorTable& getAcceleratorTable() const { return m_acceleratorTable; }

private:
    void initKeyTables();
    void createStandardProfile();
    void buildAcceleratorTable(const KeyMapping& profile);
    void loadProfile(AdvXMLParser::Element& element);

    std::map<std::string, int> m_commandIds;
    Profiles m_profiles;
    std::string m_currentProfileName;
    platform::ui::AcceleratorTable m_acceleratorTable;
};
