#pragma once

#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/Widget.h"

#include <filesystem>

// The About box: the program's name, credits, two links and OK.
class AboutWindow {
public:
    // The links open the suite's read-me and the program's folder.
    AboutWindow(std::filesystem::path readme, std::filesystem::path folder);
    void showModal();

    platform::ui::Form& form() { return m_form; }
    platform::ui::Label& readmeLink() { return m_readmeLink; }
    platform::ui::Label& folderLink() { return m_folderLink; }

private:
    platform::ui::Form m_form;
    platform::ui::Label m_name;
    platform::ui::Label m_credits;
    platform::ui::Label m_readmeLink;
    platform::ui::Label m_folderLink;
    platform::ui::Button m_ok;
};
