#pragma once

#include <string>
#include <utility>

// A bitmap font of the viewports' text: a typeface and a character height.
// Building it turns the printable characters 32 to 127 into display lists
// of one program-wide block, which every font shares: switching fonts is
// deleteLists, then build of the other font. Building, deleting and printing
// need the renderer's context current.
class Font {
public:
    static constexpr int kDefaultHeight = 14;
    static constexpr const char* kDefaultTypeface = "Arial";
    static constexpr int kFirstCharacter = 32;
    static constexpr int kLastCharacter = 127;
    static constexpr int kListCount = kLastCharacter - kFirstCharacter + 1;
    // Longer printed texts are cut to this many characters.
    static constexpr int kMaxTextLength = 255;

    Font() = default;
    Font(std::string typeface, int height) : m_height(height), m_typeface(std::move(typeface)) {}

    int getHeight() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    const std::string& getTypeface() const { return m_typeface; }
    void setTypeface(std::string typeface) { m_typeface = std::move(typeface); }

    // A new block of lists, recorded as the current one, holding this font's
    // characters. The previous block is left alone.
    void build() const;
    // Deletes the lists of the current block.
    static void deleteLists();
    // The first list name of the current block; 0 when there is none.
    static unsigned getFirstList();

    // Formats the text printf-style (cut to MaxTextLength characters) and
    // draws it at the current raster position in the current colour. A null
    // format draws nothing, and so do bytes outside 32 to 127, which have no
    // list in the block.
    void print(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    int m_height = kDefaultHeight;
    std::string m_typeface = kDefaultTypeface;
};
