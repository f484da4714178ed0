#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Widget.h"

// The About box, shown modally.
class AboutWindow {
public:
    static constexpr const char* WebPage = "https://tarnock.example.org/";

    AboutWindow();
    platform::ui::Form& form() { return m_form; }
    platform::ui::Label& link() { return m_link; }
    void showModal();

private:
    platform::ui::Form m_form;
    platform::ui::ImageView m_picture;
    platform::ui::Label m_version;
    platform::ui::Label m_createdBy;
    platform::ui::Label m_date;
    platform::ui::Label m_link;
    platform::ui::Button m_ok;
};
