/*
 * Shows one child widget under a painted caption, and turns mouse input into resizing, floating or
 * docking of the pane. The Qt window PaneWindow holds the state, and DockPane reaches it through
 * paneOf, which may give null, so each caller tests it. A press goes from the window or an edge
 * grip through hitTest to a begin call, moves go to trackTo, and the release goes to
 * finishTracking. A wish to float or dock passes through request, which leaves it to a registered
 * handler or, with none, applies it at once.
 */
#include "platform/ui/docking/DockPane.h"

#include "platform/ui/detail/DockPaneFloating.h"
#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"
#include "platform/ui/detail/WindowPlacement.h"
#include "platform/ui/Font.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/detail/FontQt.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <array>

namespace platform::ui {

namespace {

// The caption typeface and size of the program's panes.
constexpr const char* kPaneCaptionTypeface = "Tahoma";
constexpr double kPaneCaptionPoints = 8.5;
// Pixels above and below the caption's text; at the sides the text has twice this on the left and
// once on the right.
constexpr int kPaneCaptionPadding = 2;

QColor paneColor(Color c)
{
    return QColor(c.red, c.green, c.blue);
}

// This is a range test, so the edge and corner codes must stay together between these two
// constants, with the caption, client and nowhere codes outside.
bool paneHitIsFrame(int hit)
{
    return hit >= DockPane::kHitLeft && hit <= DockPane::kHitBottomRight;
}

// Entry i is the edge served by grips[i]; the constructor and placeGrips both walk it by index.
constexpr std::array<DockPane::Edge, 4> kPaneEdgeOrder{DockPane::Edge::Left, DockPane::Edge::Top,
                                                      DockPane::Edge::Right, DockPane::Edge::Bottom};

class PaneWindow;

// A transparent band over one sizing edge of the pane, so that a press
// there reaches the pane's frame handling rather than the child beneath.
class PaneEdgeGrip : public QWidget {
public:
    PaneEdgeGrip(PaneWindow* pane, DockPane::Edge edge);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Also the grip's Qt parent, so the pane outlives it and the pointer needs no check.
    PaneWindow* m_pane;
};

// The Qt side of a DockPane. Its client widget fills everything below the caption, the child sits
// in the client inside the borders, and the four grips lie above both.
class PaneWindow : public QWidget {
public:
    PaneWindow(const QString& caption, int id, QWidget* parent) : QWidget(parent), controlId(id)
    {
        setWindowTitle(caption);
        client = new QWidget(this);
        client->show();
        for (std::size_t i = 0; i < grips.size(); ++i)
            grips[i] = new PaneEdgeGrip(this, kPaneEdgeOrder[i]);
        // Must come before layoutClient, since the caption height, and with it the top of the
        // client area, is measured from this font.
        setFont(toQFont(Font(kPaneCaptionTypeface, kPaneCaptionPoints)));
        layoutClient();
    }

    enum class Tracking { None, Resize, Drag };

    // Null until the DockPane constructor has run and again once its destructor starts; presses
    // then report focus but start nothing.
    DockPane* owner = nullptr;
    std::array<PaneEdgeGrip*, 4> grips{};
    std::function<void(int, int)> clientResized;
    // The client size last reported. The start value matches no real size, so the first report
    // always goes out.
    QSize toldClientSize{-1, -1};
    std::function<void(const DockPane::DockRequest&)> dockRequested;
    std::function<void(int, int)> resizeTracked;
    Tracking tracking = Tracking::None;
    DockPane::Edge trackedEdge = DockPane::Edge::Left;
    // Where the button went down, in screen coordinates.
    QPoint trackStart;
    // The pane's geometry at the press, in its parent's coordinates.
    QRect trackStartGeometry;

    int controlId;
    QWidget* client;
    // The parent to go back to when docking, noted each time the pane floats. It turns null by
    // itself if that widget is destroyed.
    QPointer<QWidget> dockParent;
    bool floating = false;
    std::function<void(bool)> floatingChanged;
    QPointer<QWidget> child;
    DockPane::CaptionColors colors;
    Color background;
    DockPane::Borders borders;
    // A set of DockPane::kEdge bits; an edge whose bit is missing has an empty rectangle and thus
    // no grip and no hit code.
    int sizingStyle = 0;
    bool locked = false;
    std::function<void()> contentFocus;
    std::function<void()> closeBoxPressed;
    std::function<void(int)> heightChanged;
    std::function<void(int)> widthChanged;
    QSize minimum{0, 0};
    // The child's own size when it was given to the pane: what a floating
    // pane shows whole.
    QSize contentSize{0, 0};
    // A floating pane that nobody placed (a drop, a stored place, the person
    // moving it) goes over its main window, big enough for its content, the
    // first time it shows.
    bool floatingPlaced = false;

    void setVisible(bool visible) override
    {
        // Runs before the base call, so the pane appears at its final place instead of jumping
        // there once visible.
        if (visible && !isVisible() && floating && !floatingPlaced)
            placeFloatingOverMainWindow();
        QWidget::setVisible(visible);
    }

    void placeFloatingOverMainWindow()
    {
        // The larger of the present size and what the content needs. Content of 200 by 100 with
        // borders of 2 and a caption of 20 asks for at least 204 by 124.
        const QSize wanted(std::max(width(), contentSize.width() + borders.left + borders.right),
                           std::max(height(), contentSize.height() + borders.top + borders.bottom + captionHeight()));
        resize(wanted);
        QWidget* over = dockParent ? dockParent->window() : detail::workingWindowFor(this);
        move(detail::centredOver(over, wanted));
        floatingPlaced = true;
    }

    // A place of the layout's choosing (a drop, a stored place), which the
    // pane keeps when it shows, inside the screen.
    void placeFloatingAt(const QRect& screenBounds)
    {
        // Set first, so that the next show keeps this place and does not centre the pane over the
        // main window.
        floatingPlaced = true;
        setGeometry(screenBounds);
        keepOnScreen();
    }

    // A floating pane lies inside the work area of the screen nearest it,
    // its top left first where it is larger than that.
    void keepOnScreen()
    {
        if (!floating)
            return;
        // The window's frame, decorations included, is what must fit.
        const QRect at = frameGeometry();
        // Rect's right and bottom lie one past the last pixel, while QRect::right() is the last
        // pixel itself, so the far edges are built from left plus width and top plus height.
        const Rect area = Screens::workAreaNearest(Screens::list(), Rect{at.left(), at.top(), at.left() + at.width(),
                                                                         at.top() + at.height()});
        if (area.width() <= 0 || area.height() <= 0)
            return;
        // With an area from 0 to 1920, a pane 300 wide at 1800 moves to 1620. One 2000 wide would
        // give -80, and the outer max brings it back to 0, so its left part stays in view.
        const int x = std::max(area.left, std::min(at.left(), area.right - at.width()));
        const int y = std::max(area.top, std::min(at.top(), area.bottom - at.height()));
        if (x != at.left() || y != at.top())
            move(pos() + QPoint(x - at.left(), y - at.top()));
    }

    int captionHeight() const { return QFontMetrics(font()).height() + 2 * kPaneCaptionPadding; }
    // Room for the caption's text between its paddings (below).
    int captionWidth() const
    {
        return QFontMetrics(font()).horizontalAdvance(windowTitle()) + 3 * kPaneCaptionPadding;
    }

    // Sizes are cut off at zero, so a pane smaller than its caption or borders gives an empty
    // area, not a negative one. A pane of 200 by 150 with a caption of 20 and borders of 2 gets a
    // client of 200 by 130 and a child of 196 by 126.
    void layoutClient()
    {
        const int top = captionHeight();
        client->setGeometry(0, top, width(), std::max(0, height() - top));
        if (child)
            child->setGeometry(borders.left, borders.top,
                               std::max(0, client->width() - borders.left - borders.right),
                               std::max(0, client->height() - borders.top - borders.bottom));
        // The grips follow the pane's outer size, so every new layout has to place them again.
        placeGrips();
    }

    Rect edgeRect(DockPane::Edge edge) const
    {
        // Indexed by the value of Edge, so the order here must match the order in which that enum
        // declares its edges.
        const int bits[] = {DockPane::kEdgeLeft, DockPane::kEdgeTop, DockPane::kEdgeRight, DockPane::kEdgeBottom};
        if (floating || !(sizingStyle & bits[static_cast<int>(edge)]))
            return {};
        const int w = width();
        const int h = height();
        // Limited by the smaller side, so in a very thin pane a band does not reach past the
        // opposite edge.
        const int band = std::min(DockPane::kSizingEdgeWidth, std::min(w, h));
        switch (edge) {
        case DockPane::Edge::Left:
            return {0, 0, band, h};
        case DockPane::Edge::Top:
            return {0, 0, w, band};
        case DockPane::Edge::Right:
            return {w - band, 0, w, h};
        case DockPane::Edge::Bottom:
            return {0, h - band, w, h};
        }
        return {};
    }

    void placeGrips()
    {
        for (std::size_t i = 0; i < grips.size(); ++i) {
            const Rect r = edgeRect(kPaneEdgeOrder[i]);
            grips[i]->setGeometry(r.left, r.top, r.width(), r.height());
            // An edge that may not be sized has an empty rectangle; hiding its grip also takes
            // away its resize cursor.
            grips[i]->setVisible(r.width() > 0 && r.height() > 0);
            // Siblings created later lie on top, so the grip is raised again at each layout to
            // keep receiving the presses.
            grips[i]->raise();
        }
    }

    // Lays out and tells the owner when the client area's size changed.
    void layoutAndTell()
    {
        layoutClient();
        const QSize now = client->size();
        // Without a handler the size is not noted as told, so a handler set later still hears it.
        if (now == toldClientSize || !clientResized)
            return;
        // Noted before the call: if the handler causes another layout at the same size, that one
        // stops at the test above and does not call it again.
        toldClientSize = now;
        // The handler may replace itself; run a copy.
        auto told = clientResized;
        told(now.width(), now.height());
    }

    void applyFloating(bool floatIt)
    {
        if (floating == floatIt)
            return;
        // Tracking keeps coordinates relative to the present parent, which stop being valid once
        // the parent changes.
        endTracking();
        // QWidget::setParent hides the widget, so its visibility is read here and restored at the
        // end.
        const bool wasShown = isVisible();
        if (floatIt) {
            dockParent = parentWidget();
            // pos() is relative to the docking parent, so it must be mapped to the screen before
            // setParent changes what it is relative to.
            const QPoint screen = dockParent ? dockParent->mapToGlobal(pos()) : pos();
            // As a tool window of the main window, the pane stays above it and is destroyed with
            // it.
            setParent(dockParent ? dockParent->window() : nullptr, Qt::Tool);
            move(screen);
        } else {
            setParent(dockParent, Qt::Widget);
        }
        // Has to precede the next three calls: keepOnScreen does nothing for a docked pane,
        // placeGrips removes the grips of a floating one, and setVisible centres a floating pane
        // that has no place yet.
        floating = floatIt;
        keepOnScreen();
        placeGrips();
        setVisible(wasShown);
        if (floatingChanged)
            floatingChanged(floatIt);
    }

    // With a handler set, nothing is changed here; the handler has to carry out the change or drop
    // it.
    void request(const DockPane::DockRequest& wanted)
    {
        if (dockRequested) {
            auto handler = dockRequested;
            handler(wanted);
            return;
        }
        applyFloating(wanted.floating);
        // Comes after applyFloating, which moves the pane itself and would overwrite the drop
        // position.
        if (wanted.floating && wanted.dropped)
            placeFloatingAt(QRect(wanted.screenX, wanted.screenY, width(), height()));
    }

    void endTracking()
    {
        tracking = Tracking::None;
    }

    // Only a resize changes anything while the pointer moves; a drag is settled on release, in
    // finishTracking.
    void trackTo(const QPoint& global)
    {
        // Measured from the press and applied to the starting geometry, not step by step, so an
        // edge held at its limit follows the pointer again as soon as it comes back.
        const QPoint delta = global - trackStart;
        if (tracking == Tracking::Resize) {
            QRect next = trackStartGeometry;
            const int leastWidth = std::max(DockPane::kMinimumTrackedSize, minimum.width());
            const int leastHeight = std::max(DockPane::kMinimumTrackedSize, minimum.height());
            switch (trackedEdge) {
            case DockPane::Edge::Left:
                // The opposite edge stays put. For a pane at 100 that is 200 wide, right() is 299,
                // so with a least width of 50 the left edge stops at 299 + 1 - 50 = 250.
                next.setLeft(std::min(next.left() + delta.x(), next.right() + 1 - leastWidth));
                break;
            case DockPane::Edge::Top:
                next.setTop(std::min(next.top() + delta.y(), next.bottom() + 1 - leastHeight));
                break;
            case DockPane::Edge::Right:
                // The left edge stays put, so here the width itself is held at the minimum.
                next.setWidth(std::max(leastWidth, next.width() + delta.x()));
                break;
            case DockPane::Edge::Bottom:
                next.setHeight(std::max(leastHeight, next.height() + delta.y()));
                break;
            }
            if (next == geometry())
                return;
            setGeometry(next);
            if (resizeTracked) {
                auto told = resizeTracked;
                told(next.width(), next.height());
            }
        }
    }

    void finishTracking(const QPoint& global)
    {
        // The last move placed the edge already.
        const Tracking was = tracking;
        // Cleared before request runs, so a handler that asks dragging() or resizing() finds the
        // gesture over.
        endTracking();
        if (was != Tracking::Drag || floating)
            return;
        // Released outside its place, the pane floats where it was dropped.
        const QPoint inParent = parentWidget() ? parentWidget()->mapFromGlobal(global) : global;
        // A release within the pane's own starting place is a click or an abandoned drag, and
        // changes nothing.
        if (trackStartGeometry.contains(inParent))
            return;
        // The pointer's offset inside the pane, so the pane lands under the pointer as it was
        // held. Pressed at (110, 55) with its corner at (100, 50) the offset is (10, 5), and a
        // release at (500, 300) puts the corner at (490, 295).
        const QPoint grabbed = trackStart - (parentWidget() ? parentWidget()->mapToGlobal(trackStartGeometry.topLeft())
                                                            : trackStartGeometry.topLeft());
        const QPoint topLeft = global - grabbed;
        // The first pair of numbers is the pane's new corner, the second the pointer itself.
        request({true, true, topLeft.x(), topLeft.y(), global.x(), global.y()});
    }

    void handlePress(const QPoint& local)
    {
        if (contentFocus)
            contentFocus();
        if (!owner)
            return;
        const DockPane::Point at{local.x(), local.y()};
        const int hit = owner->hitTest(at);
        // A frame press never falls through to onPanePress, so pressing an edge cannot start a
        // drag.
        if (paneHitIsFrame(hit))
            owner->onFramePress(hit, at);
        else if (hit != DockPane::kHitNowhere)
            owner->onPanePress(at);
    }

    void handleMove(const QPoint& global)
    {
        if (tracking != Tracking::None)
            trackTo(global);
    }

    void handleDoubleClick(const QPoint& local)
    {
        // Ends any gesture begun by an earlier press, so the release that follows the double click
        // does not count as a drop.
        endTracking();
        if (owner && owner->hitTest({local.x(), local.y()}) != DockPane::kHitNowhere)
            owner->onPaneDoubleClick({local.x(), local.y()});
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            handlePress(event->position().toPoint());
        else if (contentFocus)
            contentFocus();
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override { handleMove(event->globalPosition().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && tracking != Tracking::None)
            finishTracking(event->globalPosition().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            handleDoubleClick(event->position().toPoint());
    }
    void resizeEvent(QResizeEvent*) override { layoutAndTell(); }
    // Moved while it shows, by the person or the window system: its place
    // is its own from now on.
    void moveEvent(QMoveEvent*) override
    {
        // A move while hidden does not count: applyFloating moves the pane before showing it, and
        // a first float must still be centred.
        if (floating && isVisible())
            floatingPlaced = true;
    }
    // A hidden window gets its resize only when shown.
    void showEvent(QShowEvent*) override { layoutAndTell(); }
    // The close box of a floating pane's window: the holder hides the pane
    // for good, or else the window only hides itself.
    void closeEvent(QCloseEvent* event) override
    {
        if (!closeBoxPressed) {
            QWidget::closeEvent(event);
            return;
        }
        // Keeps the window open, so what happens to the pane is left to the handler.
        event->ignore();
        // The handler may replace itself; run a copy.
        auto heard = closeBoxPressed;
        heard();
    }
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
        // The thicker frame is what shows the user that the pane is locked.
        painter.setPen(QPen(paneColor(colors.frame), locked ? 2 : 1));
        // QPainter::drawRect with a one pixel pen covers one pixel more than the rectangle's size,
        // so it is shrunk to keep the right and bottom lines inside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        // The caption is drawn whole or not at all: a pane narrower than its
        // caption (a tool bar standing at the left or right edge) keeps the
        // bar as a grip rather than show a word cut in two.
        const QRect text = bar.adjusted(2 * kPaneCaptionPadding, 0, -kPaneCaptionPadding, 0);
        if (width() < captionWidth())
            return;
        painter.setPen(paneColor(colors.text));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    }
};

PaneEdgeGrip::PaneEdgeGrip(PaneWindow* pane, DockPane::Edge edge) : QWidget(pane), m_pane(pane)
{
    const bool across = edge == DockPane::Edge::Top || edge == DockPane::Edge::Bottom;
    setCursor(across ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    // Stays hidden until placeGrips finds that its edge may be sized.
    hide();
}

void PaneEdgeGrip::mousePressEvent(QMouseEvent* event)
{
    // hitTest works in the pane's coordinates, so the grip's own are converted first.
    if (event->button() == Qt::LeftButton)
        m_pane->handlePress(mapTo(m_pane, event->position().toPoint()));
}

void PaneEdgeGrip::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps sending moves to the widget that took the press, so tracking goes on when the
    // pointer leaves the narrow band.
    m_pane->handleMove(event->globalPosition().toPoint());
}

void PaneEdgeGrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pane->tracking != PaneWindow::Tracking::None)
        m_pane->finishTracking(event->globalPosition().toPoint());
}

void PaneEdgeGrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pane->handleDoubleClick(mapTo(m_pane, event->position().toPoint()));
}

// The cast holds only for widgets built by makePane, so pass nothing but a DockPane.
PaneWindow* paneOf(const Widget& widget)
{
    return static_cast<PaneWindow*>(widget.impl().widget.data());
}

std::unique_ptr<Widget::Impl> makePane(Widget& parent, const std::string& caption, int controlId)
{
    auto* window = new PaneWindow(QString::fromStdString(caption), controlId, parentOf(parent));
    window->show();
    auto impl = std::make_unique<Widget::Impl>(window);
    impl->inner = window->client;
    return impl;
}

} // namespace

DockPane::DockPane(Widget& parent, const std::string& caption, int controlId)
    : Widget(makePane(parent, caption, controlId))
{
    // The window is built by the base class initialiser, before this object exists in full, so the
    // link back is made here.
    if (auto* p = paneOf(*this))
        p->owner = this;
}

DockPane::~DockPane()
{
    // The window goes with the base; nothing of it may call back here.
    if (auto* p = paneOf(*this)) {
        p->owner = nullptr;
        p->endTracking();
    }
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

int DockPane::captionWidth() const
{
    auto* p = paneOf(*this);
    return p ? p->captionWidth() : 0;
}

int DockPane::clientWidth() const
{
    auto* p = paneOf(*this);
    if (!p)
        return 0;
    // A hidden window gets its resize event only when shown, so the client is laid out now to
    // answer for the present size.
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
        p->child = child.impl().widget.data();
        // Read before layoutClient stretches the child to the pane. An empty size is passed over,
        // leaving the earlier content size in force.
        if (p->child && !p->child->size().isEmpty())
            p->contentSize = p->child->size();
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

// Does nothing while the pane is locked, and does not ask the dock request handler.
void DockPane::setFloating(bool floating)
{
    auto* p = paneOf(*this);
    if (!p || p->locked)
        return;
    p->applyFloating(floating);
}

// The same change as DockPane::setFloating, but carried out on a locked pane too.
void setPaneFloatingUnlocked(DockPane& pane, bool floating)
{
    if (auto* p = paneOf(pane))
        p->applyFloating(floating);
}

void placeFloatingPane(DockPane& pane, const Rect& screenBounds)
{
    if (auto* p = paneOf(pane))
        p->placeFloatingAt(QRect(screenBounds.left, screenBounds.top, screenBounds.width(), screenBounds.height()));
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

namespace {

// A pane fitted to its content along one axis. Docked in a layout, the
// layout gives it the size when it is docked to a side that size applies to,
// and otherwise keeps the size it gave; floating or held by no layout, the
// pane takes it at once.
enum class PaneAxis { Width, Height };

void fitPane(const Widget& pane, PaneAxis axis, int size)
{
    auto* p = paneOf(pane);
    if (!p)
        return;
    size = std::max(size, 0);
    // A copy: the handler may replace itself.
    const std::function<void(int)> changed = axis == PaneAxis::Height ? p->heightChanged : p->widthChanged;
    // A docked pane with a handler is not resized here: setPaneHeight(120) only passes 120 on. A
    // floating one is resized and the handler is told as well.
    if (p->floating || !changed) {
        p->resize(axis == PaneAxis::Width ? size : p->width(), axis == PaneAxis::Height ? size : p->height());
        p->keepOnScreen();
    }
    if (changed)
        changed(size);
}

} // namespace

void DockPane::setPaneHeight(int height)
{
    fitPane(*this, PaneAxis::Height, height);
}

void DockPane::onPaneHeightChange(std::function<void(int height)> handler)
{
    if (auto* p = paneOf(*this))
        p->heightChanged = std::move(handler);
}

void DockPane::setPaneWidth(int width)
{
    fitPane(*this, PaneAxis::Width, width);
}

void DockPane::onPaneWidthChange(std::function<void(int width)> handler)
{
    if (auto* p = paneOf(*this))
        p->widthChanged = std::move(handler);
}

void DockPane::setMinimumSize(int width, int height)
{
    // Limits what the user can reach by tracking an edge; setPaneWidth and setPaneHeight can still
    // go below it.
    if (auto* p = paneOf(*this))
        p->minimum = QSize(std::max(width, 0), std::max(height, 0));
}

DockPane::Size DockPane::minimumSize() const
{
    auto* p = paneOf(*this);
    return p ? Size{p->minimum.width(), p->minimum.height()} : Size{};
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
    if (auto* p = paneOf(*this)) {
        p->sizingStyle = style;
        p->placeGrips();
    }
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
        // The lock changes the width of the painted frame, so a repaint is needed.
        p->update();
    }
}

bool DockPane::locked() const
{
    auto* p = paneOf(*this);
    return p && p->locked;
}

void DockPane::onClientResize(std::function<void(int width, int height)> handler)
{
    if (auto* p = paneOf(*this)) {
        p->clientResized = std::move(handler);
        // A new listener hears the next size, even an unchanged one.
        p->toldClientSize = QSize(-1, -1);
    }
}

Rect DockPane::edgeRect(Edge edge) const
{
    auto* p = paneOf(*this);
    return p ? p->edgeRect(edge) : Rect{};
}

// Takes a point in the pane's coordinates and tests corners first, then edges, then the caption,
// so an edge band wins over the caption or client area it covers.
int DockPane::hitTest(Point point) const
{
    auto* p = paneOf(*this);
    if (!p || !Rect{0, 0, p->width(), p->height()}.contains(point.x, point.y))
        return kHitNowhere;
    const Rect left = edgeRect(Edge::Left);
    const Rect top = edgeRect(Edge::Top);
    const Rect right = edgeRect(Edge::Right);
    const Rect bottom = edgeRect(Edge::Bottom);
    // A corner where two grips meet is the corner's.
    struct Corner {
        const Rect& first;
        const Rect& second;
        int code;
    };
    const Corner corners[] = {{left, top, kHitTopLeft},
                              {right, top, kHitTopRight},
                              {left, bottom, kHitBottomLeft},
                              {right, bottom, kHitBottomRight}};
    // With bands 4 wide on the left and top, (2, 3) lies in both and gives kHitTopLeft, while (2,
    // 50) falls through to kHitLeft. If only the left edge may be sized, (2, 3) gives kHitLeft
    // too.
    for (const Corner& corner : corners)
        if (corner.first.contains(point.x, point.y) && corner.second.contains(point.x, point.y))
            return corner.code;
    const std::pair<const Rect&, int> edges[] = {
        {left, kHitLeft}, {top, kHitTop}, {right, kHitRight}, {bottom, kHitBottom}};
    for (const auto& [rect, code] : edges)
        if (rect.contains(point.x, point.y))
            return code;
    return point.y < p->captionHeight() ? kHitCaption : kHitClient;
}

void DockPane::onFramePress(int hitCode, Point point)
{
    switch (hitCode) {
    case kHitLeft:
        beginResizeTracking(Edge::Left, point);
        break;
    case kHitTop:
        beginResizeTracking(Edge::Top, point);
        break;
    case kHitRight:
        beginResizeTracking(Edge::Right, point);
        break;
    case kHitBottom:
        beginResizeTracking(Edge::Bottom, point);
        break;
    // Corner codes end here: tracking follows a single edge, so a press on a corner starts
    // nothing.
    default:
        break;
    }
}

void DockPane::onPanePress(Point point)
{
    // A floating pane is moved by its window's own title bar, so only a docked, unlocked one
    // starts a drag.
    if (!floating() && !locked())
        beginDrag(point);
}

void DockPane::onPaneDoubleClick(Point)
{
    toggleDocking();
}

void DockPane::beginResizeTracking(Edge edge, Point from)
{
    auto* p = paneOf(*this);
    if (!p)
        return;
    p->tracking = PaneWindow::Tracking::Resize;
    p->trackedEdge = edge;
    // Kept in screen coordinates because the pane's own origin moves while its left or top edge is
    // tracked.
    p->trackStart = p->mapToGlobal(QPoint(from.x, from.y));
    p->trackStartGeometry = p->geometry();
}

bool DockPane::resizing() const
{
    auto* p = paneOf(*this);
    return p && p->tracking == PaneWindow::Tracking::Resize;
}

void DockPane::beginDrag(Point from)
{
    auto* p = paneOf(*this);
    if (!p)
        return;
    // Set at the press, before any movement, so dragging() is already true for a plain click until
    // the button is released.
    p->tracking = PaneWindow::Tracking::Drag;
    p->trackStart = p->mapToGlobal(QPoint(from.x, from.y));
    p->trackStartGeometry = p->geometry();
}

bool DockPane::dragging() const
{
    auto* p = paneOf(*this);
    return p && p->tracking == PaneWindow::Tracking::Drag;
}

void DockPane::toggleDocking()
{
    if (auto* p = paneOf(*this))
        p->request({!p->floating, false, 0, 0, 0, 0});
}

void DockPane::recalcFrame()
{
    if (auto* p = paneOf(*this)) {
        // Tells the client resize handler only if the client size differs from the one last told.
        p->layoutAndTell();
        p->update();
    }
}

// Once set, the handler takes over drops and double clicks: the pane no longer floats or docks by
// itself for them.
void DockPane::onDockRequest(std::function<void(const DockRequest& request)> handler)
{
    if (auto* p = paneOf(*this))
        p->dockRequested = std::move(handler);
}

void DockPane::onResizeTracked(std::function<void(int width, int height)> handler)
{
    if (auto* p = paneOf(*this))
        p->resizeTracked = std::move(handler);
}

void DockPane::onContentFocus(std::function<void()> handler)
{
    if (auto* p = paneOf(*this))
        p->contentFocus = std::move(handler);
}

void DockPane::onCloseBox(std::function<void()> handler)
{
    if (auto* p = paneOf(*this))
        p->closeBoxPressed = std::move(handler);
}

Image DockPane::render() const
{
    auto* p = paneOf(*this);
    if (!p)
        return Image();
    // A pane that was never shown has not had its style applied yet; without this its fonts could
    // be measured differently from those on screen.
    p->ensurePolished();
    return fromQImage(p->grab().toImage());
}

} // namespace platform::ui
