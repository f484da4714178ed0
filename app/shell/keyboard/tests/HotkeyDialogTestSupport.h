#pragma once

#include "app/shell/keyboard/KeyMappingManager.h"
#include "app/shell/keyboard/HotkeyDialog.h"
#include "app/shell/keyboard/HotkeyEditDialog.h"
#include "app/shell/keyboard/tests/KeyMappingTestSupport.h"
#include "platform/ui/keys/KeyTable.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace hotkeydialogtest {

inline constexpr const char* kHotkeyStandardProfile = KeyMappingManager::kStandardProfileName;

// The key press of a profile's binding as the hot-key control holds it.
inline platform::ui::HotKey hotKeyOf(const KeyPressInfo& binding)
{
    return {platform::ui::KeyTable::keyCodeOf(binding.key), binding.ctrl, binding.alt, binding.shift};
}

// A manager with a profile of each application and one of none, and a
// profiles file in a fresh folder.
class HotkeyDialogFixture : public ::testing::Test {
protected:
    keymappingtest::ProgramKeyCommands keyCommands;
    void SetUp() override
    {
        for (const char* name : {"Maya Classic", "LightWave Keys", "Custom"})
            ASSERT_TRUE(manager.createProfile(name, kHotkeyStandardProfile));
    }

    // The row of a command in the binding list.
    static int bindingRow(HotkeyDialog& dialog, const std::string& command)
    {
        const auto rows = dialog.dialog().rows(HotkeyDialog::kBindingListId);
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].front() == command)
                return static_cast<int>(i);
        ADD_FAILURE() << "no row of " << command;
        return -1;
    }

    static int profileRow(HotkeyDialog& dialog, const std::string& name)
    {
        const auto& rows = dialog.profileRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == name)
                return static_cast<int>(i);
        ADD_FAILURE() << "no profile row " << name;
        return -1;
    }

    // Shows a profile and selects a command's binding, as a person would.
    static void pick(HotkeyDialog& dialog, const std::string& profile, const std::string& command)
    {
        dialog.dialog().choose(HotkeyDialog::kProfileListId, profileRow(dialog, profile));
        dialog.dialog().selectRows(HotkeyDialog::kBindingListId, {bindingRow(dialog, command)});
    }

    // The "Edit Hotkey" dialog answered with a captured key press and OK.
    static HotkeyDialog::EditDialogRunner capture(platform::ui::HotKey hotKey)
    {
        return [hotKey](HotkeyEditDialog& edit) {
            edit.OnInitDialog();
            edit.captureHotKey(hotKey);
            edit.dialog().click(platform::ui::kDialogIdOk);
            return platform::ui::kDialogIdOk;
        };
    }

    std::string binding(const std::string& profile, const std::string& command)
    {
        return keymappingtest::bindingText(manager, profile, command);
    }

    keymappingtest::ShownMessages messages;
    KeyMappingManager manager;
    TempDir folder;
    std::string file = (folder / "profiles.xml").string();
};

} // namespace hotkeydialogtest
