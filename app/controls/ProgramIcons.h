#pragma once

#include "platform/ui/Image.h"

#include <filesystem>

namespace platform::ui {
class TemplateDialog;
}

// The program's window icons, which every dialog sets on its window when it
// initialises: "<id>.bmp" in the icons folder of the program's data.
class ProgramIcons {
public:
    static constexpr unsigned kBigIconId = 252;
    static constexpr unsigned kSmallIconId = 253;

    // The icons folder of the running program's data.
    static std::filesystem::path defaultFolder();

    explicit ProgramIcons(std::filesystem::path folder = defaultFolder());
    // An id without a readable picture gives an empty image.
    platform::ui::Image big() const;
    platform::ui::Image small() const;
    void applyTo(platform::ui::TemplateDialog& dialog) const;

private:
    std::filesystem::path m_folder;
};
