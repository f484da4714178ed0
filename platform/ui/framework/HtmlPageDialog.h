#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <functional>
#include <map>
#include <string>

namespace platform::ui {

// A dialog whose client area shows an HTML page of the program's own, with
// the template's controls laid over it. Clicks on the page's named link
// elements reach the handlers registered under their names.
class HtmlPageDialog {
public:
    // The id of the page in the dialog's template; the template's own
    // controls keep theirs.
    static constexpr int kPageControlId = 0x7FFE;

    HtmlPageDialog(DialogTemplate dialogTemplate, std::string html);
    HtmlPageDialog(const HtmlPageDialog&) = delete;
    HtmlPageDialog& operator=(const HtmlPageDialog&) = delete;

    TemplateDialog& dialog() { return m_dialog; }
    const std::string& html() const { return m_html; }

    void onLinkClick(const std::string& name, std::function<void()> handler);
    // What a click on the link `name` does; false when the page has no
    // handler of that name.
    bool clickLink(const std::string& name);

private:
    static DialogTemplate withPage(DialogTemplate dialogTemplate);

    std::string m_html;
    TemplateDialog m_dialog;
    std::map<std::string, std::function<void()>> m_links;
};

} // namespace platform::ui
