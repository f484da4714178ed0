/*
 * Builds a dock pane from a Qt widget that paints its own caption, frame and background and holds
 * a client widget below the caption. The DockPane methods look that widget up, change its fields,
 * and then lay it out or repaint it as the change requires; when it is gone they do nothing or
 * answer an empty value. Layout runs from the pane's size to the client area and on to the child
 * inside its borders. Floating moves the same widget to another Qt parent and back, so its
 * contents and settings stay with it.
 */
#include "platform/ui/DockPane.h"

#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"
#include "platform/ui/Font.h"
#include "platform/ui/detail/FontQt.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>

namespace platform::ui {

namespace {

// The caption typeface and size of the program's panes.
constexpr const char* kPaneCaptionTypeface = "Tahoma";
constexpr double kPaneCaptionPoints = 8.5;
constexpr int kPaneCaptionPadding = 2;

QColor paneColor(Color c)
{
    return QColor(c.red, c.green, c.blue);
}

class PaneWindow : public QWidget {
public:
    PaneWindow(const QString& caption, int id, QWidget* parent) : QWidget(parent), controlId(id)
    {
        setWindowTitle(caption);
        client = new QWidget(this);
        client->show();
        setFont(toQFont(Font(kPaneCaptionTypeface, kPaneCaptionPoints)));
        // Comes after the font is set, because the caption's height, and so the client's top, is
        // measured from the font.
        layoutClient();
    }

    int controlId;
    QWidget* client;
    // Where the pane was docked, noted when it starts to float; it turns null if that widget is
    // destroyed meanwhile.
    QPointer<QWidget> dockParent;
    bool floating = false;
    std::function<void(bool)> floatingChanged;
    // Observed, not owned: it turns null when the control is destroyed, and layout then skips it.
    QPointer<QWidget> child;
    DockPane::CaptionColors colors;
    Color background;
    DockPane::Borders borders;
    int sizingStyle = 0;
    bool locked = false;
    std::function<void()> contentFocus;
    std::function<void(int)> heightChanged;

    // Text height plus padding above and below: a font 14 pixels high gives 14 + 2 * 2 = 18.
    int captionHeight() const { return QFontMetrics(font()).height() + 2 * kPaneCaptionPadding; }

    // Places the client in the pane's coordinates and the child in the client's. A 200 by 100 pane
    // with an 18-pixel caption has a 200 by 82 client; with borders of 2 all round, the child sits
    // at (2, 2) and measures 196 by 78. Sizes stop at 0 when the pane is smaller than its caption
    // or borders.
    void layoutClient()
    {
        const int top = captionHeight();
        client->setGeometry(0, top, width(), std::max(0, height() - top));
        if (child)
            child->setGeometry(borders.left, borders.top,
                               std::max(0, client->width() - borders.left - borders.right),
                               std::max(0, client->height() - borders.top - borders.bottom));
    }

protected:
    // Also gets presses on the client area that no widget there accepts, since Qt passes an
    // ignored press up to the parent.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (contentFocus)
            contentFocus();
        QWidget::mousePressEvent(event);
    }
    void resizeEvent(QResizeEvent*) override { layoutClient(); }
    // A hidden window gets its resize only when shown.
    void showEvent(QShowEvent*) override { layoutClient(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), paneColor(background));
        const bool active = isAncestorOf(QWidget::focusWidget());
        QLinearGradient gradient(0, 0, 0, captionHeight());
        gradient.setColorAt(0, paneColor(active ? colors.activeStart : colors.inactiveStart));
        gradient.setColorAt(1, paneColor(active ? colors.activeEnd : colors.inactiveEnd));
        const QRect bar(0, 0, width(), captionHeight());
        painter.fillRect(bar, gradient);
        painter.setPen(QPen(paneColor(colors.frame), locked ? 2 : 1));
        // An outline is drawn one pixel past the rectangle's width and height, so the rectangle is
        // made one smaller to keep the right and bottom lines inside the pane.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(paneColor(colors.text));
        painter.drawText(bar.adjusted(2 * kPaneCaptionPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         windowTitle());
    }
};

// The cast is unchecked and holds because DockPane's constructor makes its widget through
// makePane. The result can be null, so callers test it.
PaneWindow* paneOf(const Widget& widget)
{
    return static_cast<PaneWindow*>(widget.impl().widget.data());
}

std::unique_ptr<Widget::Impl> makePane(Widget& parent, const std::string& caption, int controlId)
{
    auto* window = new PaneWindow(QString::fromStdString(caption), controlId, parentOf(parent));
    window->show();
    auto impl = std::make_unique<Widget::Impl>(window);
    // Makes the client area, not the pane window, the place for controls created with this pane as
    // their parent.
    impl->inner = window->client;
    return impl;
}

} // namespace

DockPane::DockPane(Widget& parent, const std::string& caption, int controlId)
    : Widget(makePane(parent, caption, controlId))
{
}

std::string DockPane::caption() const
{
    auto* p = paneOf(*this);
    return p ? p->windowTitle().toStdString() : std::string();
}

int DockPane::controlId() const
{
    auto* p = paneOf(*this);
    return p ? p->controlId : 0;
}

void DockPane::setCaptionColors(const CaptionColors& colors)
{
    if (auto* p = paneOf(*this)) {
        p->colors = colors;
        p->update();
    }
}

DockPane::CaptionColors DockPane::captionColors() const
{
    auto* p = paneOf(*this);
    return p ? p->colors : CaptionColors{};
}

void DockPane::setBackgroundColor(Color color)
{
    if (auto* p = paneOf(*this)) {
        p->background = color;
        p->update();
    }
}

int DockPane::captionHeight() const
{
    auto* p = paneOf(*this);
    return p ? p->captionHeight() : 0;
}

int DockPane::clientWidth() const
{
    auto* p = paneOf(*this);
    if (!p)
        return 0;
    // A hidden pane may have been resized without its client following, so it is laid out before
    // being measured; clientHeight does the same.
    p->layoutClient();
    return p->client->width();
}

int DockPane::clientHeight() const
{
    auto* p = paneOf(*this);
    if (!p)
        return 0;
    p->layoutClient();
    return p->client->height();
}

void DockPane::setChild(Widget& child)
{
    if (auto* p = paneOf(*this)) {
        // The child is not given a new parent here. Its geometry is set in client coordinates, so
        // it must already have been created with this pane as its parent.
        p->child = child.impl().widget.data();
        p->layoutClient();
    }
}

void DockPane::show()
{
    setVisible(true);
}

void DockPane::hide()
{
    setVisible(false);
}

bool DockPane::shown() const
{
    return visible();
}

// A locked pane refuses both directions, so one locked while floating stays floating until it is
// unlocked. Asking for the state it already has does not run the handler.
void DockPane::setFloating(bool floating)
{
    auto* p = paneOf(*this);
    if (!p || p->floating == floating || p->locked)
        return;
    // Qt hides a widget when its parent changes, so the visibility is noted here and restored
    // after the move.
    const bool wasShown = p->isVisible();
    if (floating) {
        p->dockParent = p->parentWidget();
        // The position is relative to the parent, so it must be turned into a screen position
        // before the parent changes: a pane at (10, 20) in a parent at (100, 50) floats at (110,
        // 70).
        const QPoint screen = p->dockParent ? p->dockParent->mapToGlobal(p->pos()) : p->pos();
        // Owned by the top-level window and flagged as a tool window, the floating pane stays
        // above the main window.
        p->setParent(p->dockParent ? p->dockParent->window() : nullptr, Qt::Tool);
        p->move(screen);
    } else {
        p->setParent(p->dockParent, Qt::Widget);
    }
    p->floating = floating;
    p->setVisible(wasShown);
    // Runs last, so the handler finds the pane already moved, marked and visible again.
    if (p->floatingChanged)
        p->floatingChanged(floating);
}

bool DockPane::floating() const
{
    auto* p = paneOf(*this);
    return p && p->floating;
}

void DockPane::onFloatingChange(std::function<void(bool floating)> handler)
{
    if (auto* p = paneOf(*this))
        p->floatingChanged = std::move(handler);
}

void DockPane::setPaneHeight(int height)
{
    auto* p = paneOf(*this);
    if (!p)
        return;
    p->resize(p->width(), std::max(height, 0));
    if (p->heightChanged) {
        // The handler may replace itself; run a copy.
        auto changed = p->heightChanged;
        // The handler gets the height asked for, with negatives raised to 0, and runs even when
        // the height has not changed.
        changed(std::max(height, 0));
    }
}

void DockPane::onPaneHeightChange(std::function<void(int height)> handler)
{
    if (auto* p = paneOf(*this))
        p->heightChanged = std::move(handler);
}

void DockPane::setBorders(const Borders& borders)
{
    if (auto* p = paneOf(*this)) {
        p->borders = borders;
        p->layoutClient();
    }
}

DockPane::Borders DockPane::borders() const
{
    auto* p = paneOf(*this);
    return p ? p->borders : Borders{};
}

void DockPane::setSizingStyle(int style)
{
    if (auto* p = paneOf(*this))
        p->sizingStyle = style;
}

int DockPane::sizingStyle() const
{
    auto* p = paneOf(*this);
    return p ? p->sizingStyle : 0;
}

void DockPane::setLocked(bool locked)
{
    if (auto* p = paneOf(*this)) {
        p->locked = locked;
        // The frame is 2 pixels wide when locked and 1 when not, so the pane needs a repaint.
        p->update();
    }
}

bool DockPane::locked() const
{
    auto* p = paneOf(*this);
    return p && p->locked;
}

void DockPane::onContentFocus(std::function<void()> handler)
{
    if (auto* p = paneOf(*this))
        p->contentFocus = std::move(handler);
}

Image DockPane::render() const
{
    auto* p = paneOf(*this);
    if (!p)
        return Image();
    p->ensurePolished();
    // Grabbing paints the pane together with its child widgets into an image, so it need not be on
    // the screen.
    return fromQImage(p->grab().toImage());
}

} // namespace platform::ui
