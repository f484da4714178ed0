/*
 * Owns the keyboard profiles, keeps one of them current and turns its bindings into an accelerator
 * table. The constructor builds the standard profile from the command table, so the command
 * routine has to be installed before a manager is created. Loading overlays each stored profile on
 * a copy of the standard one and adds it only if its shortcuts are valid and distinct. Saving
 * writes the other profiles and the current name. Changing a binding does not touch the
 * accelerator table; setProfile rebuilds it.
 */
#include "app/shell/keyboard/KeyMappingManager.h"

#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/keyboard/KeyCommandNames.h"
#include "base/core/containers/UniqueName.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/keys/KeyTable.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTrueText = "true";
constexpr const char* kFalseText = "false";

const char* boolText(bool value)
{
    return value ? kTrueText : kFalseText;
}

bool attributeIsTrue(const AdvXMLParser::Element& element, const char* name)
{
    // Only the exact text "true" counts; other spellings such as "TRUE" or "1" read as false.
    return element.getAttribute(name).getValue() == kTrueText;
}

} // namespace

KeyMappingManager::KeyMappingManager()
{
    // The order matters: the accelerator table needs the command ids, and setProfile needs the
    // standard profile to fall back on.
    initKeyTables();
    createStandardProfile();
    setProfile(kStandardProfileName);
}

KeyMappingManager::~KeyMappingManager() = default;

void KeyMappingManager::initKeyTables()
{
    // The key codes come from the suite's one key table (platform/ui).
    const KeyCommandNameTable& names = keyCommandNames();
    for (std::size_t i = 0; i < kKeyCommandCount; ++i)
        m_commandIds.emplace(names[i], keyCommandDefinition(i).commandId);
}

void KeyMappingManager::createStandardProfile()
{
    KeyMapping standard(this, kStandardProfileName);
    const KeyCommandNameTable& names = keyCommandNames();
    for (std::size_t i = 0; i < kKeyCommandCount; ++i) {
        const KeyCommandDefinition& definition = keyCommandDefinition(i);
        KeyPressInfo binding;
        // The address of the table's entry, not a copy, because KeyMapping finds bindings by
        // comparing pointers.
        binding.command = &names[i];
        binding.ctrl = definition.ctrl;
        binding.shift = definition.shift;
        binding.alt = definition.alt;
        binding.key = definition.key;
        standard.addBinding(binding, true);
    }
    m_profiles.add(kStandardProfileName, std::move(standard), true);
}

void KeyMappingManager::setProfile(const std::string& name)
{
    // Emptied first, so the former profile's keys are gone even if a step below throws.
    m_acceleratorTable = platform::ui::AcceleratorTable();
    // One branch is a temporary, so the conditional yields a new string, and the reference keeps
    // it alive to the end of the function. It therefore does not depend on name, which may be
    // m_currentProfileName itself when loadFromElement calls.
    const std::string& chosen = m_profiles.find(name) ? name : std::string(kStandardProfileName);
    const KeyMapping& profile = m_profiles.get(chosen);
    m_currentProfileName = chosen;
    buildAcceleratorTable(profile);
}

void KeyMappingManager::buildAcceleratorTable(const KeyMapping& profile)
{
    using platform::ui::Accelerator;
    std::vector<Accelerator> entries;
    entries.reserve(profile.getBindings().size());
    for (const KeyPressInfo& binding : profile.getBindings()) {
        Accelerator entry;
        // Ctrl+Shift+L gives kVirtualKey, kControl and kShift combined; kVirtualKey is always set
        // because the key field holds a key code, not a character.
        entry.flags = Accelerator::kVirtualKey | (binding.alt ? Accelerator::kAlt : 0) |
                      (binding.ctrl ? Accelerator::kControl : 0) | (binding.shift ? Accelerator::kShift : 0);
        // A name missing from either table leaves its field 0, which never answers.
        entry.key = platform::ui::KeyTable::keyCodeOf(binding.key);
        if (binding.command) {
            auto id = m_commandIds.find(*binding.command);
            entry.command = id == m_commandIds.end() ? 0 : id->second;
        }
        entries.push_back(entry);
    }
    m_acceleratorTable = platform::ui::AcceleratorTable(std::move(entries));
}

int KeyMappingManager::setBinding(const std::string& profileName, const std::string* command,
                                  const KeyPressInfo& binding)
{
    KeyMapping& profile = m_profiles.get(profileName);
    // Checked here because the profile does not consult the key table itself. The profile is
    // looked up first, so an unknown profile throws even when the key is bad too.
    if (platform::ui::KeyTable::keyCodeOf(binding.key) == 0)
        return KeyMapping::kBindingInvalid;
    return profile.setBinding(command, binding);
}

bool KeyMappingManager::createProfile(const std::string& newName, const std::string& baseName)
{
    if (m_profiles.find(newName))
        return false;
    const KeyMapping* base = m_profiles.find(baseName);
    if (!base)
        base = &m_profiles.get(kStandardProfileName);
    // The copy constructor drops bindings whose key press is already taken in the copy, so the new
    // profile can have fewer bindings than its base.
    KeyMapping copy(*base, newName);
    return m_profiles.add(newName, std::move(copy), false);
}

bool KeyMappingManager::removeProfile(const std::string& name)
{
    if (name == kStandardProfileName || !m_profiles.find(name))
        return false;
    m_profiles.erase(name);
    // The accelerator table still holds the removed profile's keys, so the standard profile takes
    // over at once.
    if (name == m_currentProfileName)
        setProfile(kStandardProfileName);
    return true;
}

bool KeyMappingManager::renameProfile(const std::string& oldName, const std::string& newName)
{
    if (oldName == kStandardProfileName || m_profiles.find(newName))
        return false;
    const KeyMapping* old = m_profiles.find(oldName);
    if (oldName == newName || !old)
        return true;
    // A KeyMapping has no way to change its name, so renaming means copying. The copy has to be
    // made before the erase, which ends the life of the profile that old points to.
    KeyMapping copy(*old, newName);
    m_profiles.erase(oldName);
    m_profiles.add(newName, std::move(copy), true);
    return true;
}

void KeyMappingManager::reset()
{
    // Clearing first frees the standard name, which createStandardProfile then adds again.
    m_profiles.clear();
    createStandardProfile();
}

const std::string* KeyMappingManager::getCommandName(int commandId) const
{
    for (const auto& [name, id] : m_commandIds)
        if (id == commandId)
            return findCommand(name);
    return nullptr;
}

const std::string* KeyMappingManager::findCommand(const std::string& name)
{
    const KeyCommandNameTable& names = keyCommandNames();
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? nullptr : &*it;
}

bool KeyMappingManager::isRemappable(const std::string& commandName)
{
    return commandName != kFixedCommandName;
}

void KeyMappingManager::makeUniqueProfileName(std::string& name) const
{
    // An empty name stays empty instead of being turned into a bare number.
    if (name.empty())
        return;
    // The callback answers true for a name that is already taken.
    makeUniqueName(name, [this](const std::string& candidate) { return m_profiles.find(candidate) != nullptr; });
}

std::string KeyMappingManager::getElementName() const
{
    return kRootElementName;
}

AdvXMLParser::Element& KeyMappingManager::saveToElement(AdvXMLParser::Element& element)
{
    element.addAttribute(kCurrentMapAttribute)
        .setValue(m_currentProfileName.empty() ? std::string(kStandardProfileName) : m_currentProfileName);
    for (const auto& [name, profile] : m_profiles) {
        // The standard profile is built from the command table at each start, so storing it would
        // only make its name clash on loading.
        if (name == kStandardProfileName)
            continue;
        AdvXMLParser::Element& profileElement = element.addElement(kProfileElementName);
        profileElement.addAttribute(kProfileNameAttribute).setValue(name);
        for (const KeyPressInfo& binding : profile.getBindings()) {
            // On loading, a command left out here keeps the binding of the standard profile.
            if (!binding.command || *binding.command == kFixedCommandName)
                continue;
            AdvXMLParser::Element& bindingElement = profileElement.addElement(kBindingElementName);
            bindingElement.addAttribute(kCommandAttribute).setValue(*binding.command);
            bindingElement.addAttribute(kCtrlAttribute).setValue(boolText(binding.ctrl));
            bindingElement.addAttribute(kShiftAttribute).setValue(boolText(binding.shift));
            bindingElement.addAttribute(kAltAttribute).setValue(boolText(binding.alt));
            bindingElement.addAttribute(kKeyAttribute).setValue(binding.key);
        }
    }
    return element;
}

void KeyMappingManager::loadFromElement(AdvXMLParser::Element& element)
{
    // Only noted here: the profile may be among the children still to be read, so setProfile runs
    // after the loop. If it was rejected or is not there, setProfile falls back to the standard
    // one.
    m_currentProfileName = element.getAttribute(kCurrentMapAttribute).getValue();
    for (AdvXMLParser::ElementIterator child(element); !child.atEnd(); ++child)
        if (child->getName() == kProfileElementName)
            loadProfile(*child);
    setProfile(m_currentProfileName);
}

void KeyMappingManager::loadProfile(AdvXMLParser::Element& element)
{
    const std::string name = element.getAttribute(kProfileNameAttribute).getValue();
    // Starting from the standard profile gives commands that the element does not mention their
    // standard keys.
    KeyMapping copy(m_profiles.get(kStandardProfileName), name);
    try {
        for (AdvXMLParser::ElementIterator child(element); !child.atEnd(); ++child) {
            if (child->getName() != kBindingElementName)
                continue;
            // A command this program does not have: nothing to bind, and the
            // rest of the profile is still good. The fixed command is never
            // stored, so a binding of it read here would be lost at the next
            // save and could make the profile clash when read back.
            const std::string* command = findCommand(child->getAttribute(kCommandAttribute).getValue());
            if (!command || !isRemappable(*command))
                continue;
            // Written straight into the record instead of through setBinding, whose clash check
            // would refuse a harmless swap. If the standard keys are A for one command and B for
            // another and the file exchanges them, both have B after the first element is read.
            KeyPressInfo& binding = copy.getBinding(command);
            binding.alt = attributeIsTrue(*child, kAltAttribute);
            binding.shift = attributeIsTrue(*child, kShiftAttribute);
            binding.ctrl = attributeIsTrue(*child, kCtrlAttribute);
            binding.key = child->getAttribute(kKeyAttribute).getValue();
            if (!binding.isValid())
                throw QXException("Invalid Shortcut: " + *command);
        }
        // Clashes are looked for only once the whole profile is read, when such a swap is
        // complete. This also finds a stored key that equals the standard key of a command the
        // file leaves out.
        for (const KeyPressInfo& binding : copy.getBindings())
            if (!copy.isUnique(binding))
                throw QXException("Duplicate Shortcut: " + (binding.command ? *binding.command : std::string()));
    } catch (const QXException& e) {
        platform::ui::MessageRequest request;
        request.caption = kApplicationTitle;
        request.text = "Error loading profile: " + name + " (" + e.what() + ") " + "\nProfile will not be loaded";
        request.icon = platform::ui::MessageIcon::Warning;
        platform::ui::messageBox(request);
        // Nothing has been added yet, so the half-read copy is simply dropped, and loadFromElement
        // goes on with the next profile.
        return;
    }
    // Outside the try block, so a name that exists already is not reported in the message box but
    // raised to the caller, which ends the loading.
    m_profiles.add(name, std::move(copy), true);
}
