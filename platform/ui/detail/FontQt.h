#pragma once

// Internal to platform/ui: a Font as Qt draws it.

#include "platform/ui/Font.h"
#include "platform/ui/GlyphRasteriser.h"

#include <QFont>
#include <QGuiApplication>

#include <stdexcept>

namespace platform::ui {

inline QFont toQFont(const Font& font)
{
    if (!QGuiApplication::instance())
        throw std::logic_error("text needs the GUI application");
    QFont qfont(QString::fromLatin1(GlyphRasteriser::kSubstituteTypeface));
    qfont.setPixelSize(font.pixelSize());
    qfont.setBold(font.bold());
    // Exact ink colours, as the rest of the canvas draws.
    qfont.setStyleStrategy(QFont::NoAntialias);
    qfont.setHintingPreference(QFont::PreferFullHinting);
    return qfont;
}

} // namespace platform::ui
