/*
 * Declares a dialog that owns its form and all the controls on it. The accessors hand out
 * references into the object, so they are valid only while it lives.
 */
#pragma once

#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Widget.h"

#include <string>

// The About box, shown modally; the older build shows its own version and
// date.
class AboutWindow {
public:
    static constexpr const char* kWebPage = "https://tarnock.example.org/";

    explicit AboutWindow(const std::string& version = "Version 2.2.5", const std::string& date = "20 / 7 / 2004");
    platform::ui::Form& form() { return m_form; }
    platform::ui::Label& link() { return m_link; }
    platform::ui::Label& version() { return m_version; }
    platform::ui::Label& date() { return m_date; }
    void showModal();

private:
    // Stays first: the controls below are constructed on it, and members are destroyed in reverse
    // order, so the form outlives them.
    platform::ui::Form m_form;
    platform::ui::ImageView m_picture;
    platform::ui::Label m_version;
    platform::ui::Label m_createdBy;
    platform::ui::Label m_date;
    platform::ui::Label m_link;
    platform::ui::Button m_ok;
};
