#include "render/materials/Font.h"

#include "render/gl/AttribScope.h"
#include "render/gl/ClientAttribScope.h"

#include "platform/ui/GlyphRasteriser.h"

#include <GL/gl.h>

#include <cstdarg>
#include <cstdio>

namespace {

// The block every font builds into; lists belong to the renderer's context,
// used on its thread only.
GLuint firstList = 0;

} // namespace

void Font::build() const
{
    const auto glyphs = platform::ui::GlyphRasteriser::rasterise(m_typeface, m_height, kFirstCharacter, kLastCharacter);
    firstList = glGenLists(kListCount);
    // The bitmaps are packed rows of bytes, taken as they are when compiled.
    ClientAttribScope pixelStore(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    // A glyph without ink (the space) still moves the raster position on:
    // it is drawn as an empty bitmap, since a list compiled from a null one
    // keeps no move.
    static const GLubyte kNoInk = 0;
    for (int i = 0; i < kListCount; ++i) {
        const platform::ui::GlyphBitmap& glyph = glyphs[i];
        glNewList(firstList + i, GL_COMPILE);
        glBitmap(glyph.width, glyph.height, glyph.originX, glyph.originY, glyph.advance, 0.0f,
                 glyph.bits.empty() ? &kNoInk : glyph.bits.data());
        glEndList();
    }
}

void Font::deleteLists()
{
    if (firstList)
        glDeleteLists(firstList, kListCount);
    firstList = 0;
}

unsigned Font::getFirstList()
{
    return firstList;
}

void Font::print(const char* format, ...) const
{
    if (!format || !firstList)
        return;
    char formatted[kMaxTextLength + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(formatted, sizeof formatted, format, arguments);
    va_end(arguments);

    // Only bytes with a list of the block are drawn; any other would call a
    // list name outside it, which may belong to other drawing.
    GLubyte text[kMaxTextLength];
    GLsizei length = 0;
    for (const char* c = formatted; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= kFirstCharacter && byte <= kLastCharacter)
            text[length++] = byte;
    }
    AttribScope listBase(GL_LIST_BIT);
    glListBase(firstList - kFirstCharacter);
    glCallLists(length, GL_UNSIGNED_BYTE, text);
}
