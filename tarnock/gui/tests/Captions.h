#pragma once

#include "platform/ui/Menu.h"

#include <string>
#include <vector>

// A menu's entries as captions, "-" for a separator.
inline std::vector<std::string> Captions(const platform::ui::Menu& menu)
{
    std::vector<std::string> captions;
    for (const platform::ui::Menu::Entry& e : menu.entries())
        captions.push_back(e.separator ? "-" : e.caption);
    return captions;
}
