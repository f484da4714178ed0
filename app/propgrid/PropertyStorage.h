#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/datetime/OleDateTime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

// The variable a property value reads and writes, by its type: none, or a
// pointer to one of the variable types the value kinds hold. A font
// variable may hold no font.
using PropertyStorage =
    std::variant<std::monostate, std::string*, bool*, std::int32_t*, std::uint32_t*, double*, float*,
                 std::int16_t*, std::uint16_t*, char*, platform::ui::OleDateTime*,
                 std::optional<platform::ui::Font>*>;
