#include "platform/ui/editing/EditorControls.h"

#include "platform/ui/detail/FontQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>

namespace platform::ui {

namespace {

constexpr const char* kEditorFocusWatchName = "kestrovaEditorFocusWatch";

// Tells its handler where the focus went once the control lost it.
class EditorFocusWatch : public QObject {
public:
    EditorFocusWatch(QObject* parent, std::function<void(Widget*)> handler)
        : QObject(parent), m_handler(std::move(handler)), m_kind(parent->metaObject())
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut || watched != parent())
            return QObject::eventFilter(watched, event);
        // A control being destroyed is no longer of its own kind: the focus
        // it gives up then is no edit of the user's to commit.
        if (watched->metaObject() != m_kind)
            return QObject::eventFilter(watched, event);
        // The control handles the event first, as a subclass would.
        const std::function<void(Widget*)> handler = m_handler;
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        watched->installEventFilter(this);
        // A window put away keeps its focus widget: the focus went nowhere.
        const QWidget* now = QApplication::focusWidget();
        const auto* control = static_cast<QWidget*>(watched);
        if (handler)
            handler(now == control || control->isAncestorOf(now) ? nullptr : widgetOfToolkit(now));
        return true;
    }

private:
    std::function<void(Widget*)> m_handler;
    const QMetaObject* m_kind;
};

} // namespace

void EditorControls::setFrameShown(Widget& control, bool shown)
{
    QWidget* w = control.impl().widget.data();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setFrame(shown);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        spin->setFrame(shown);
    else if (auto* frame = qobject_cast<QFrame*>(w))
        frame->setFrameShape(shown ? QFrame::StyledPanel : QFrame::NoFrame);
}

bool EditorControls::frameShown(const Widget& control)
{
    QWidget* w = control.impl().widget.data();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->hasFrame();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->hasFrame();
    if (auto* frame = qobject_cast<QFrame*>(w))
        return frame->frameShape() != QFrame::NoFrame;
    return false;
}

void EditorControls::setFont(Widget& control, const Font& font)
{
    if (QWidget* w = control.impl().widget.data())
        w->setFont(toQFont(font));
}

void EditorControls::onFocusOut(Widget& control, std::function<void(Widget*)> handler)
{
    QWidget* w = control.impl().widget.data();
    if (!w)
        return;
    delete w->findChild<EditorFocusWatch*>(QString::fromLatin1(kEditorFocusWatchName), Qt::FindDirectChildrenOnly);
    if (!handler)
        return;
    auto* watch = new EditorFocusWatch(w, std::move(handler));
    watch->setObjectName(QString::fromLatin1(kEditorFocusWatchName));
    w->installEventFilter(watch);
}

} // namespace platform::ui
