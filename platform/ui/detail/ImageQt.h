#pragma once

// Internal to platform/ui: pictures between Image and Qt.

#include "platform/ui/Image.h"

#include <QImage>

namespace platform::ui {

// A deep copy of `image` that Qt can draw.
inline QImage toQImage(const Image& image)
{
    if (image.empty())
        return QImage();
    return QImage(image.scanLine(0), image.width(), image.height(), static_cast<qsizetype>(image.bytesPerLine()),
                  QImage::Format_BGR888)
        .copy();
}

inline Image fromQImage(const QImage& picture)
{
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    Image image(bgr.width(), bgr.height());
    for (int y = 0; y < bgr.height(); ++y)
        std::copy_n(bgr.constScanLine(y), 3 * static_cast<std::size_t>(bgr.width()), image.scanLine(y));
    return image;
}

} // namespace platform::ui
