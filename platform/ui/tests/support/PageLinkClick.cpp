/*
 * Looks through the page's text, block by block and fragment by fragment, for the first piece
 * whose link target equals `href`, then sends a left press and release at its place in the
 * viewport.
 */
#include "platform/ui/tests/support/PageLinkClick.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextBrowser>

namespace platform::ui {

bool clickPageLink(Widget& page, const std::string& href)
{
    auto* browser = as<QTextBrowser>(page);
    if (!browser)
        return false;
    const QString wanted = QString::fromStdString(href);
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != wanted)
                continue;
            QTextCursor cursor(browser->document());
            // One past the fragment's start, between its first and second characters: a fragment
            // at 10 gives 11, so the point doesn't fall on the boundary with the text before.
            cursor.setPosition(fragment.position() + 1);
            const QPointF at = browser->cursorRect(cursor).center();
            // cursorRect() is in viewport coordinates, and the viewport is what takes the mouse.
            QWidget* target = browser->viewport();
            QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            // No button is held any more once the left one is released.
            QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &release);
            return true;
        }
    }
    return false;
}

} // namespace platform::ui
