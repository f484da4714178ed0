/*
 * Checks the LZW encoder against giflib: the same symbols go through both, and the bytes must
 * match. streams() supplies the inputs, from a single symbol to long runs, noise and drawings.
 * giflibImageData() makes the reference by writing a one-row GIF into a string and cutting the
 * image data out of it. The limit test uses the same streams and probes the sizes around each
 * stream's exact length.
 */
#include "platform/gif/LzwEncoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::gif::LzwEncoder;

namespace {

// giflib's write callback. UserData is the string passed to EGifOpen; returning the full count
// tells giflib that everything was written.
int appendTo(GifFileType* gif, const GifByteType* bytes, int count)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return count;
}

// The image data giflib's own encoder writes for the symbols as one row of
// an image with an `alphabet`-colour table.
std::string giflibImageData(const std::vector<std::uint8_t>& symbols, int alphabet)
{
    // A GIF colour table holds a power of two entries, at least 2: 5 colours give 8 entries, 129
    // give 256.
    int entries = 2;
    while (entries < alphabet)
        entries *= 2;
    std::string file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file, appendTo, &error);
    ColorMapObject* map = GifMakeMapObject(entries, nullptr);
    const int width = static_cast<int>(symbols.size());
    EXPECT_EQ(EGifPutScreenDesc(gif, width, 1, 8, 0, map), GIF_OK);
    // Taken before the descriptor is written: its 10 bytes are a separator, four 16-bit numbers
    // and a flags byte. With no local colour table the code size byte comes right after them.
    const std::size_t dataStart = file.size() + 10; // after the image descriptor
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, width, 1, false, nullptr), GIF_OK);
    std::vector<GifPixelType> line(symbols.begin(), symbols.end());
    EXPECT_EQ(EGifPutLine(gif, line.data(), width), GIF_OK);
    // Closing writes the one-byte trailer that the substr below cuts off, so it has to come first.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return file.substr(dataStart, file.size() - dataStart - 1); // less the trailer
}

struct Stream {
    const char* name;
    int alphabet;
    std::vector<std::uint8_t> symbols;
};

std::vector<std::uint8_t> pseudoRandom(std::size_t count, int alphabet, std::uint32_t seed)
{
    std::vector<std::uint8_t> out(count);
    for (auto& s : out) {
        // A linear congruential step with a fixed seed, so every run sees the same noise. The low
        // bits of such a generator repeat quickly, hence the shift by 16.
        seed = seed * 1103515245u + 12345u;
        s = static_cast<std::uint8_t>((seed >> 16) % static_cast<std::uint32_t>(alphabet));
    }
    return out;
}

// Long runs of a background broken by short strokes, as in a drawing.
std::vector<std::uint8_t> drawing(std::size_t count, int alphabet)
{
    std::vector<std::uint8_t> out(count, 0);
    // With 9 colours the stroke at 0 is one symbol long; the next, at 97, has 1 + 97 % 5 = 3
    // symbols in colours 2, 3 and 4. Strokes never use colour 0, the background, and the alphabet
    // must be at least 2 for the modulo.
    for (std::size_t i = 0; i < count; i += 97 + i % 13)
        for (std::size_t j = i; j < std::min(count, i + 1 + i % 5); ++j)
            out[j] = static_cast<std::uint8_t>(1 + j % static_cast<std::size_t>(alphabet - 1));
    return out;
}

std::vector<Stream> streams()
{
    // Alphabets of 3, 5, 9 and 129 lie just past a power of two, where the colour table doubles.
    return {
        {"one symbol", 1, {0}},
        {"two symbols", 2, {1, 0}},
        {"a run of one symbol past every table clear", 2, std::vector<std::uint8_t>(200000, 1)},
        {"runs of alternating symbols", 3, [] {
             std::vector<std::uint8_t> v;
             for (int r = 1; r < 400; ++r)
                 v.insert(v.end(), static_cast<std::size_t>(r), static_cast<std::uint8_t>(r % 3));
             return v;
         }()},
        {"noise of 4 symbols", 4, pseudoRandom(60000, 4, 1)},
        {"noise of 5 symbols (code size 3)", 5, pseudoRandom(60000, 5, 2)},
        {"noise of 256 symbols", 256, pseudoRandom(30000, 256, 3)},
        {"a drawing in 9 colours", 9, drawing(300000, 9)},
        {"a drawing in 129 colours", 129, drawing(100000, 129)},
    };
}

} // namespace

TEST(LzwEncoder, WritesTheImageDataGiflibWritesForTheSameSymbols)
{
    LzwEncoder encoder; // one encoder for all, as for the frames of a file
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        // The text already in the string must survive, as encode() appends.
        std::string out = "before";
        ASSERT_TRUE(encoder.encode(s.symbols.data(), s.symbols.size(), s.alphabet, out));
        EXPECT_EQ(out.substr(0, 6), "before");
        EXPECT_TRUE(out.substr(6) == giflibImageData(s.symbols, s.alphabet));
    }
}

TEST(LzwEncoder, GivesUpWithoutWritingWhenTheDataWouldPassTheLimit)
{
    LzwEncoder encoder;
    for (const Stream& s : streams()) {
        SCOPED_TRACE(s.name);
        std::string whole;
        encoder.encode(s.symbols.data(), s.symbols.size(), s.alphabet, whole);
        // The limit is inclusive and counts only the appended bytes: the 4 bytes of "kept" do not
        // use any of it up.
        const struct {
            std::size_t limit;
            bool fits;
        } cases[] = {{whole.size(), true}, {whole.size() + 1, true}, {whole.size() - 1, false}, {3, whole.size() <= 3}, {0, false}};
        for (const auto& c : cases) {
            std::string out = "kept";
            EXPECT_EQ(encoder.encode(s.symbols.data(), s.symbols.size(), s.alphabet, out, c.limit), c.fits)
                << "limit " << c.limit;
            EXPECT_EQ(out, c.fits ? "kept" + whole : "kept");
        }
    }
}

TEST(LzwEncoder, MinimumCodeSizeFollowsTheTableSize)
{
    // The smallest number of bits that can number the colours, but not below 2: 5 colours need 3
    // bits, 9 need 4.
    const struct {
        int colors, bits;
    } cases[] = {{1, 2}, {2, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {129, 8}, {256, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(LzwEncoder::minCodeSize(c.colors), c.bits) << c.colors << " colours";
}
