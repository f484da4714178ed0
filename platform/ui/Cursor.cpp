/*
 * Translates between the program's cursor shapes and Qt's, for one widget or for the whole
 * application, and reads or moves the mouse pointer. A widget's shape is stored in the Qt widget
 * itself and the busy state in Qt's stack of override cursors, so nothing is kept here.
 */
#include "platform/ui/Cursor.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QCursor>

namespace platform::ui {

void setCursor(Widget& widget, CursorShape shape)
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return;
    switch (shape) {
    case CursorShape::Arrow:
        // The arrow is stored as no cursor at all, which cursorOf reads back as Arrow.
        w->unsetCursor();
        break;
    case CursorShape::Hand:
        w->setCursor(Qt::PointingHandCursor);
        break;
    case CursorShape::Busy:
        w->setCursor(Qt::WaitCursor);
        break;
    case CursorShape::Cross:
        w->setCursor(Qt::CrossCursor);
        break;
    case CursorShape::DiagonalResize:
        w->setCursor(Qt::SizeFDiagCursor);
        break;
    case CursorShape::HorizontalResize:
        w->setCursor(Qt::SizeHorCursor);
        break;
    case CursorShape::VerticalResize:
        w->setCursor(Qt::SizeVerCursor);
        break;
    }
}

CursorShape cursorOf(const Widget& widget)
{
    const QWidget* w = widget.impl().widget;
    // Without a cursor of its own a widget answers its parent's from cursor(), so the attribute is
    // tested first to report only a shape set on this widget.
    if (!w || !w->testAttribute(Qt::WA_SetCursor))
        return CursorShape::Arrow;
    switch (w->cursor().shape()) {
    case Qt::PointingHandCursor:
        return CursorShape::Hand;
    case Qt::WaitCursor:
        return CursorShape::Busy;
    case Qt::CrossCursor:
        return CursorShape::Cross;
    case Qt::SizeFDiagCursor:
        return CursorShape::DiagonalResize;
    case Qt::SizeHorCursor:
        return CursorShape::HorizontalResize;
    case Qt::SizeVerCursor:
        return CursorShape::VerticalResize;
    default:
        return CursorShape::Arrow;
    }
}

// Each true pushes an override cursor and each false pops one, so calls must be paired: after two
// calls with true, a single false still leaves the busy cursor showing.
void setBusyCursor(bool busy)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool isBusyCursor()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // Looks only at the topmost override cursor, and gets null when there is none.
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

void warpPointer(int screenX, int screenY)
{
    QCursor::setPos(screenX, screenY);
}

void warpPointer(const Widget& widget, int x, int y)
{
    const QWidget* w = widget.impl().widget;
    if (!w)
        return;
    QCursor::setPos(w->mapToGlobal(QPoint(x, y)));
}

void pointerPosition(int& screenX, int& screenY)
{
    const QPoint p = QCursor::pos();
    screenX = p.x();
    screenY = p.y();
}

} // namespace platform::ui
