/*
 * Turns the stored picture into a Qt cursor and sets it on a control. The hot spot is read back
 * from the control's cursor, so nothing about the control is remembered here.
 */
#include "platform/ui/ImageCursor.h"

#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QBitmap>
#include <QCursor>
#include <QPixmap>

namespace platform::ui {

ImageCursor::ImageCursor(Image image, HotSpot hotSpot, std::optional<Color> transparent)
    : m_image(std::move(image)), m_hotSpot(hotSpot), m_transparent(transparent)
{
}

void ImageCursor::applyTo(Widget& widget) const
{
    QWidget* w = widget.impl().widget;
    if (!w)
        return;
    QPixmap pixmap = QPixmap::fromImage(toQImage(m_image));
    // MaskOutColor makes the pixels equal to the given colour transparent; a near shade stays
    // opaque. A null pixmap gets no mask.
    if (m_transparent && !pixmap.isNull())
        pixmap.setMask(QBitmap::fromImage(toQImage(m_image).createMaskFromColor(
            qRgb(m_transparent->red, m_transparent->green, m_transparent->blue), Qt::MaskOutColor)));
    w->setCursor(QCursor(pixmap, m_hotSpot.x, m_hotSpot.y));
}

std::optional<ImageCursor::HotSpot> ImageCursor::hotSpotOn(const Widget& widget)
{
    const QWidget* w = widget.impl().widget;
    // Without WA_SetCursor, cursor() would answer with the cursor inherited from the parent.
    if (!w || !w->testAttribute(Qt::WA_SetCursor) || w->cursor().shape() != Qt::BitmapCursor)
        return std::nullopt;
    const QPoint spot = w->cursor().hotSpot();
    return HotSpot{spot.x(), spot.y()};
}

} // namespace platform::ui
