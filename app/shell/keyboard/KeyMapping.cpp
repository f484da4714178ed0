/*
 * Keeps a profile's bindings as a vector sorted by command place, with at most one record per
 * command. Commands are matched by the address of their table entry, while clashes are found by
 * comparing key presses. addBinding guards only the first rule; callers that need distinct key
 * presses ask isUnique or go through setBinding.
 */
#include "app/shell/keyboard/KeyMapping.h"

#include "app/shell/keyboard/KeyCommandNames.h"
#include "base/core/containers/TypeName.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// Bindings sort by their command's place in the command table; an empty
// record comes first.
std::ptrdiff_t commandOrder(const std::string* command)
{
    // Places start at 0, so -1 puts a record without a command ahead of them.
    return command ? static_cast<std::ptrdiff_t>(keyCommandIndex(*command)) : -1;
}

std::string commandText(const std::string* command)
{
    return command ? *command : std::string();
}

} // namespace

KeyMapping::KeyMapping(KeyMappingManager* manager, std::string name) : m_manager(manager), m_name(std::move(name)) {}

KeyMapping::KeyMapping(const KeyMapping& other, std::string name) : m_manager(other.m_manager), m_name(std::move(name))
{
    // Each binding is compared with those copied so far, so the first of two equal key presses
    // stays and the later command ends up with no binding in the copy.
    for (const KeyPressInfo& binding : other.m_bindings)
        if (isUnique(binding))
            addBinding(binding, false);
}

bool KeyMapping::isUnique(const KeyPressInfo& binding) const
{
    // Passing the record's own address keeps a stored record from clashing with itself; a binding
    // from outside the profile is compared with every record.
    return isUniqueBesides(binding, &binding);
}

bool KeyMapping::isUniqueBesides(const KeyPressInfo& binding, const KeyPressInfo* self) const
{
    return std::none_of(m_bindings.begin(), m_bindings.end(), [&](const KeyPressInfo& other) {
        return &other != self && other.sameKeyPress(binding);
    });
}

int KeyMapping::setBinding(const std::string* command, const KeyPressInfo& binding)
{
    KeyPressInfo& stored = getBinding(command);
    // The command's own binding is the record being replaced: giving a
    // command the key press it has already is no clash.
    if (!isUniqueBesides(binding, &stored))
        return kBindingNotUnique;
    if (!binding.isValid())
        return kBindingInvalid;
    // Reached only after both checks, so a refused binding leaves the record unchanged. The record
    // keeps its own command; binding.command is not used.
    stored.ctrl = binding.ctrl;
    stored.shift = binding.shift;
    stored.alt = binding.alt;
    stored.key = binding.key;
    return kBindingStored;
}

const KeyPressInfo* KeyMapping::findBinding(const std::string* command) const
{
    // Pointers are compared, not texts, so callers need the address from keyCommandNames, as
    // findCommand returns it.
    auto it = std::find_if(m_bindings.begin(), m_bindings.end(),
                           [command](const KeyPressInfo& binding) { return binding.command == command; });
    return it == m_bindings.end() ? nullptr : &*it;
}

KeyPressInfo& KeyMapping::getBinding(const std::string* command)
{
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting const away is allowed because this object is not const here.
    return const_cast<KeyPressInfo&>(std::as_const(*this).getBinding(command));
}

const KeyPressInfo& KeyMapping::getBinding(const std::string* command) const
{
    const KeyPressInfo* binding = findBinding(command);
    if (!binding)
        throw NotFoundException(getStaticTypeName<KeyPressInfo>(), commandText(command));
    return *binding;
}

bool KeyMapping::addBinding(const KeyPressInfo& binding, bool raise)
{
    if (findBinding(binding.command)) {
        if (raise)
            throw DuplicateNameException(getStaticTypeName<KeyPressInfo>(), commandText(binding.command));
        return false;
    }
    // Finds the first record of a later command: with places 0, 3 and 5 stored, place 4 goes in
    // before 5. The insertion may move records, so pointers and references to bindings taken
    // earlier must not be used afterwards.
    auto at = std::upper_bound(m_bindings.begin(), m_bindings.end(), commandOrder(binding.command),
                               [](std::ptrdiff_t order, const KeyPressInfo& b) { return order < commandOrder(b.command); });
    m_bindings.insert(at, binding);
    return true;
}

std::string& KeyMapping::getKeyText(const KeyPressInfo& keyPress, std::string& text)
{
    text.clear();
    if (keyPress.ctrl)
        text += "Ctrl+";
    if (keyPress.alt)
        text += "Alt+";
    if (keyPress.shift)
        text += "Shift+";
    text += keyPress.key;
    return text;
}
