/*
 * Paints an image in a Qt widget and turns its mouse events into callbacks. ImageView's setters
 * store the image, handlers and menu in the Picture widget, which uses them when events come.
 * `pressed` ties the events together: a press sets it, moves go to `move` only while it is set,
 * and a release counts only after a press. The control may be gone while the view still lives, so
 * the view's methods test for null.
 */
#include "platform/ui/views/ImageView.h"

#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/Menu.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <optional>

namespace platform::ui {

namespace {

class Picture : public QWidget {
public:
    using QWidget::QWidget;
    Image image;
    QImage shown;
    QPoint origin;
    ImageView::MouseHandler down, move, up;
    std::function<void()> click, popupHandler;
    ImageView::ButtonHandler buttonDown, buttonUp, doubleClick;
    ImageView::MouseHandler pointerMove;
    // A plain pointer that is never deleted here: the menu must stay alive as long as it is set.
    Menu* popupMenu = nullptr;
    bool pressed = false;

    // Other buttons, such as the middle one, give no value; their single presses still reach
    // `down`, which takes no button.
    static std::optional<ImageView::MouseButton> buttonOf(const QMouseEvent* e)
    {
        if (e->button() == Qt::LeftButton)
            return ImageView::MouseButton::Left;
        if (e->button() == Qt::RightButton)
            return ImageView::MouseButton::Right;
        return std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(origin, shown);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // `pressed` isn't set for this press, so with no other button held its release is ignored
        // too and no click comes of it.
        if (e->button() == Qt::RightButton && popupMenu)
            return; // the context menu event follows
        pressed = true;
        if (const auto b = buttonOf(e); b && buttonDown)
            buttonDown(*b, e->position().toPoint().x(), e->position().toPoint().y());
        if (down)
            down(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (pointerMove)
            pointerMove(e->position().toPoint().x(), e->position().toPoint().y());
        if (pressed && move)
            move(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!pressed)
            return;
        pressed = false;
        if (const auto b = buttonOf(e); b && buttonUp)
            buttonUp(*b, e->position().toPoint().x(), e->position().toPoint().y());
        if (up)
            up(e->position().toPoint().x(), e->position().toPoint().y());
        // A click needs the release inside the control: in a 40x30 view a release at (50, 60) runs
        // the handlers above but not this one.
        if (click && rect().contains(e->position().toPoint()))
            click();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // Qt sends the second press as a double-click only; it still counts
        // as a press for the views that draw.
        const auto b = buttonOf(e);
        if (!b)
            return;
        mousePressEvent(e);
        if (doubleClick)
            doubleClick(*b, e->position().toPoint().x(), e->position().toPoint().y());
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        if (!popupMenu)
            return;
        // Runs before the menu opens, so the handler can still change it; without a menu it
        // doesn't run at all.
        if (popupHandler)
            popupHandler();
        popupMenu->popup(e->globalPos().x(), e->globalPos().y());
    }
};

} // namespace

ImageView::ImageView(Widget& parent) : Widget(std::make_unique<Impl>(new Picture(parentOf(parent))))
{
    impl().widget->show();
}

static Picture* picture(const Widget& w)
{
    return static_cast<Picture*>(w.impl().widget.data());
}

void ImageView::setImage(const Image& image)
{
    setImage(image, 0, 0);
}

void ImageView::setImage(const Image& image, int left, int top)
{
    if (Picture* p = picture(*this)) {
        // Taken before the fields change, so the old picture's area is repainted too. Moving a
        // 10x10 picture from (0, 0) to (30, 0) updates the 40x10 rectangle around both.
        const QRect before(p->origin, p->shown.size());
        p->image = image;
        p->shown = toQImage(image);
        p->origin = QPoint(left, top);
        // Only what the old and the new picture cover: the control may be
        // far larger than either.
        p->update(before.united(QRect(p->origin, p->shown.size())));
    }
}

int ImageView::imageLeft() const
{
    Picture* p = picture(*this);
    return p ? p->origin.x() : 0;
}

int ImageView::imageTop() const
{
    Picture* p = picture(*this);
    return p ? p->origin.y() : 0;
}

// The reference is to the control's own image, which the next setImage overwrites.
const Image& ImageView::image() const
{
    static const Image kNone;
    Picture* p = picture(*this);
    return p ? p->image : kNone;
}

// Takes the image's size alone; an offset given to setImage is not added.
void ImageView::fitToImage()
{
    if (Picture* p = picture(*this))
        p->resize(p->image.width(), p->image.height());
}

void ImageView::onMouseDown(MouseHandler handler)
{
    if (Picture* p = picture(*this))
        p->down = std::move(handler);
}

void ImageView::onMouseMove(MouseHandler handler)
{
    if (Picture* p = picture(*this))
        p->move = std::move(handler);
}

void ImageView::onMouseUp(MouseHandler handler)
{
    if (Picture* p = picture(*this))
        p->up = std::move(handler);
}

void ImageView::onClick(std::function<void()> handler)
{
    if (Picture* p = picture(*this))
        p->click = std::move(handler);
}

void ImageView::onButtonDown(ButtonHandler handler)
{
    if (Picture* p = picture(*this))
        p->buttonDown = std::move(handler);
}

void ImageView::onButtonUp(ButtonHandler handler)
{
    if (Picture* p = picture(*this))
        p->buttonUp = std::move(handler);
}

void ImageView::onDoubleClick(ButtonHandler handler)
{
    if (Picture* p = picture(*this))
        p->doubleClick = std::move(handler);
}

void ImageView::onPointerMove(MouseHandler handler)
{
    if (Picture* p = picture(*this)) {
        p->pointerMove = std::move(handler);
        // Tests the stored handler, as the parameter has been moved from. A null handler turns
        // tracking off, and Qt then sends moves only while a button is held.
        p->setMouseTracking(static_cast<bool>(p->pointerMove));
    }
}

// Null takes the menu away, and right presses then go to the button handlers again.
void ImageView::setPopupMenu(Menu* menu)
{
    if (Picture* p = picture(*this))
        p->popupMenu = menu;
}

void ImageView::onPopup(std::function<void()> handler)
{
    if (Picture* p = picture(*this))
        p->popupHandler = std::move(handler);
}

} // namespace platform::ui
