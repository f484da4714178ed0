#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <string>

namespace platform::ui {

// One page of a PropertySheet: a template's controls, shown under a tab
// titled with the template's title. Derived pages fill the dialog's
// handlers (clicks, edit changes, list selections) and refresh their
// controls when the page becomes the active one.
class PropertyPage {
public:
    explicit PropertyPage(DialogTemplate pageTemplate) : m_dialog(std::move(pageTemplate)) {}
    virtual ~PropertyPage() = default;
    PropertyPage(const PropertyPage&) = delete;
    PropertyPage& operator=(const PropertyPage&) = delete;

    TemplateDialog& dialog() { return m_dialog; }
    const TemplateDialog& dialog() const { return m_dialog; }
    const std::string& title() const { return m_dialog.title(); }

    // The page becomes the active one; false keeps the page that was active.
    // The base accepts.
    virtual bool onSetActive() { return true; }

private:
    TemplateDialog m_dialog;
};

} // namespace platform::ui
