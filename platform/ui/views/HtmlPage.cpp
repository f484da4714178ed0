/*
 * Shows an HTML text in a QTextBrowser and passes clicks on its in-page links to one handler.
 */
#include "platform/ui/views/HtmlPage.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QTextBrowser>
#include <QUrl>

namespace platform::ui {

HtmlPage::HtmlPage(Widget& parent, const std::string& html)
    : Widget(std::make_unique<Impl>(new QTextBrowser(parentOf(parent))))
{
    auto* browser = as<QTextBrowser>(*this);
    // With links not opened, a click only emits anchorClicked and the page stays as it is.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->setFrameShape(QFrame::NoFrame);
    browser->setHtml(QString::fromStdString(html));
    browser->show();
}

void HtmlPage::onLinkClick(LinkHandler handler)
{
    auto* browser = as<QTextBrowser>(*this);
    if (!browser)
        return;
    // Drops the earlier connection, so a new handler replaces the old one instead of running
    // beside it.
    QObject::disconnect(browser, &QTextBrowser::anchorClicked, nullptr, nullptr);
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [handler = std::move(handler)](const QUrl& link) {
        // Only the page's own named elements count; other addresses do nothing.
        if (handler && link.isRelative() && link.path().isEmpty() && link.hasFragment())
            handler(link.fragment().toStdString());
    });
}

} // namespace platform::ui
