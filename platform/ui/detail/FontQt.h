#pragma once

// Internal to platform/ui: a Font as Qt draws it.

#include "platform/ui/Font.h"
#include "platform/ui/GlyphRasteriser.h"

#include <QFont>
#include <QGuiApplication>

#include <algorithm>
#include <stdexcept>

namespace platform::ui {

inline QFont toQFont(const Font& font)
{
    if (!QGuiApplication::instance())
        throw std::logic_error("text needs the GUI application");
    QFont qfont(QString::fromLatin1(GlyphRasteriser::kSubstituteTypeface));
    qfont.setPixelSize(font.pixelSize());
    qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight(), 1, 1000)));
    qfont.setItalic(font.italic());
    qfont.setUnderline(font.underline());
    // Exact ink colours, as the rest of the canvas draws.
    qfont.setStyleStrategy(QFont::NoAntialias);
    qfont.setHintingPreference(QFont::PreferFullHinting);
    return qfont;
}

} // namespace platform::ui
