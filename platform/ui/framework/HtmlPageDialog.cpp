/*
 * Shows an HTML page as the backmost control of a dialog and runs a handler when a named link is
 * clicked. The constructor adds the page to the template and registers how to create it; clicks
 * then go through clickLink to the handlers kept by name.
 */
#include "platform/ui/framework/HtmlPageDialog.h"

#include "platform/ui/views/HtmlPage.h"

#include <utility>

namespace platform::ui {

namespace {

class HtmlPageControl : public DialogWindowControl {
public:
    HtmlPageControl(Widget& parent, const std::string& html) : m_page(parent, html) {}
    Widget& widget() override { return m_page; }
    HtmlPage& page() { return m_page; }

private:
    HtmlPage m_page;
};

} // namespace

HtmlPageDialog::HtmlPageDialog(DialogTemplate dialogTemplate, std::string html)
    : m_html(std::move(html)), m_dialog(withPage(std::move(dialogTemplate)))
{
    // Both callbacks hold this, so the object must stay in place while the dialog can call them.
    m_dialog.onCreateWindow(kPageControlId, [this](Widget& parent) {
        auto control = std::make_unique<HtmlPageControl>(parent, m_html);
        control->page().onLinkClick([this](const std::string& name) { clickLink(name); });
        return control;
    });
}

DialogTemplate HtmlPageDialog::withPage(DialogTemplate dialogTemplate)
{
    // The page comes first, so the template's controls lie above it.
    DialogControlTemplate page;
    page.kind = DialogControlKind::Window;
    page.id = kPageControlId;
    page.bounds = {0, 0, dialogTemplate.width, dialogTemplate.height};
    dialogTemplate.controls.insert(dialogTemplate.controls.begin(), page);
    return dialogTemplate;
}

void HtmlPageDialog::onLinkClick(const std::string& name, std::function<void()> handler)
{
    // Registering a name again replaces its handler.
    m_links[name] = std::move(handler);
}

bool HtmlPageDialog::clickLink(const std::string& name)
{
    const auto found = m_links.find(name);
    // An unknown name or an empty handler gives false; calling an empty std::function would throw.
    if (found == m_links.end() || !found->second)
        return false;
    found->second();
    return true;
}

} // namespace platform::ui
