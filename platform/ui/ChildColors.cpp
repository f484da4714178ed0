/*
 * Sets and reads the text and background colours of a child control through its Qt palette, where
 * a missing background means transparent. A caller can apply colours once or register a request: a
 * filter owned by the control's widget then asks it on each paint, compares the answer with the
 * palette's present colours and applies it when they differ. Applying and reading must agree on
 * the palette roles and on the transparent case, since that comparison depends on it.
 */
#include "platform/ui/ChildColors.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPalette>

namespace platform::ui {

namespace {

QColor childQtColor(Color c)
{
    return QColor(c.red, c.green, c.blue);
}

Color childOurColor(const QColor& c)
{
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

// A scroll area paints its content in its viewport.
QWidget* surfaceOf(QWidget* w)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        return area->viewport();
    return w;
}

// Asks its request before every paint of the control it watches.
class ChildColorRequest : public QObject {
public:
    ChildColorRequest(QObject* parent, Widget& child, std::function<ChildColors()> request)
        : QObject(parent), m_child(child), m_request(std::move(request))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_request) {
            const ChildColors wanted = m_request();
            const ChildColors now = ChildColors::of(m_child);
            // Applying sets the palette and calls update(), which brings another paint. Without
            // this comparison each paint would cause the next, endlessly.
            if (wanted.text != now.text || wanted.background != now.background)
                ChildColors::apply(m_child, wanted);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Widget& m_child;
    std::function<ChildColors()> m_request;
};

constexpr const char* kChildColorRequestName = "kestrovaChildColorRequest";

} // namespace

void ChildColors::requestBeforePaint(Widget& child, std::function<ChildColors()> request)
{
    QWidget* w = child.impl().widget.data();
    if (!w)
        return;
    // Deleting the old filter also takes it off the widgets it watched, so a second request
    // replaces the first. An empty request ends after this and leaves the present colours as they
    // are.
    delete w->findChild<ChildColorRequest*>(QString::fromLatin1(kChildColorRequestName), Qt::FindDirectChildrenOnly);
    if (!request)
        return;
    auto* filter = new ChildColorRequest(w, child, std::move(request));
    filter->setObjectName(QString::fromLatin1(kChildColorRequestName));
    w->installEventFilter(filter);
    if (QWidget* surface = surfaceOf(w); surface != w)
        surface->installEventFilter(filter);
    w->update();
}

void ChildColors::apply(Widget& child, const ChildColors& colors)
{
    QWidget* w = child.impl().widget.data();
    if (!w)
        return;
    QPalette palette = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, childQtColor(colors.text));
    // An empty background becomes alpha 0, which of() reads back as empty; colours from
    // childQtColor() have alpha 255.
    const QColor background = colors.background ? childQtColor(*colors.background) : QColor(Qt::transparent);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, background);
    w->setPalette(palette);
    const bool opaque = colors.background.has_value();
    for (QWidget* target : {w, surfaceOf(w)}) {
        target->setAutoFillBackground(opaque);
        target->setAttribute(Qt::WA_TranslucentBackground, !opaque);
    }
    w->update();
}

ChildColors ChildColors::of(const Widget& child)
{
    ChildColors colors;
    QWidget* w = child.impl().widget.data();
    if (!w)
        return colors;
    colors.text = childOurColor(w->palette().color(QPalette::Text));
    const QColor background = w->palette().color(QPalette::Base);
    // Any alpha but 0 counts as a colour and the alpha itself is dropped, so a half transparent
    // background comes back as the plain colour.
    if (background.alpha() != 0)
        colors.background = childOurColor(background);
    return colors;
}

} // namespace platform::ui
