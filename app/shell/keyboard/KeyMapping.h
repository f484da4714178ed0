#pragma once

#include "app/shell/keyboard/KeyPressInfo.h"

#include <string>
#include <vector>

class KeyMappingManager;

// A keyboard profile: a name and at most one binding per command, kept in
// the order of keyCommandNames.
class KeyMapping {
public:
    // What setBinding answers.
    static constexpr int kBindingStored = 0;
    static constexpr int kBindingInvalid = 1;
    static constexpr int kBindingNotUnique = 2;

    KeyMapping(KeyMappingManager* manager, std::string name);
    // A copy under a new name, taking over each binding that is unique in
    // the copy.
    KeyMapping(const KeyMapping& other, std::string name);

    const std::string& getName() const { return m_name; }
    KeyMappingManager* getManager() const { return m_manager; }
    const std::vector<KeyPressInfo>& getBindings() const { return m_bindings; }

    // False when another record of the profile has the same key press.
    bool isUnique(const KeyPressInfo& binding) const;
    // Gives the command the binding's key press: kBindingNotUnique when
    // another command has it, kBindingInvalid when it is not valid,
    // kBindingStored once stored. NotFoundException (KeyPressInfo) when the
    // command has no binding.
    int setBinding(const std::string* command, const KeyPressInfo& binding);
    // NotFoundException (KeyPressInfo) when the command has no binding.
    KeyPressInfo& getBinding(const std::string* command);
    const KeyPressInfo& getBinding(const std::string* command) const;
    // Inserts in command order. A command bound already gives false, or
    // DuplicateNameException (KeyPressInfo) when asked to raise.
    bool addBinding(const KeyPressInfo& binding, bool raise);

    // The text of a key press: "Ctrl+", "Alt+", "Shift+" as set, in that
    // order, then the key's name. Replaces text and returns it.
    static std::string& getKeyText(const KeyPressInfo& keyPress, std::string& text);

private:
    bool isUniqueBesides(const KeyPressInfo& binding, const KeyPressInfo* self) const;
    const KeyPressInfo* findBinding(const std::string* command) const;

    KeyMappingManager* m_manager;
    std::vector<KeyPressInfo> m_bindings;
    std::string m_name;
};
