/*
 * Builds small pictures in memory, encodes them as GIFs and reads the bytes back with giflib, so
 * what the encoder writes is judged by a separate decoder. Picture makers feed one of two encoding
 * helpers, which add the frames, set the options and return the file as a string. Decoded parses
 * that string and replays the frames on a canvas, and the tests compare the result with the source
 * pictures, or with the reduced frames where there are too many colours. Other tests look at the
 * stored structure instead: extensions, rectangles, colour tables, transparent pixels and file
 * size.
 */
#include "platform/gif/GifImage.h"
#include "tests/support/TempDir.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

using platform::gif::GifError;
using platform::gif::GifImage;
using Color = GifImage::Color;

namespace {

// A 24-bit picture in the layout addFrame reads (blue first, padded rows).
struct Picture {
    int width, height;
    std::size_t stride;
    std::vector<std::uint8_t> bytes;
    // The stride rounds a row up to a multiple of 4 bytes: 9 pixels take 27 bytes and get 28, 8
    // pixels take 24 and need no padding. `stride` has to stay declared before `bytes`, because
    // members are initialised in declaration order and the buffer's size is computed from it. The
    // buffer starts as zeros, which is black.
    Picture(int w, int h) : width(w), height(h), stride((static_cast<std::size_t>(w) * 3 + 3) / 4 * 4), bytes(stride * h) {}
    void set(int x, int y, Color c)
    {
        // Coordinates are not checked and must lie inside the picture. With width 9 (stride 28),
        // pixel (3, 2) starts at byte 2 * 28 + 3 * 3 = 65: blue there, green at 66, red at 67.
        std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
    }
    Color at(int x, int y) const
    {
        const std::uint8_t* p = &bytes[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
        return Color{p[2], p[1], p[0]};
    }
    std::vector<Color> colors() const
    {
        std::vector<Color> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.push_back(at(x, y));
        return out;
    }
};

// A white picture with a small black-and-red figure that walks right.
Picture walker(int w, int h, int step)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.set(x, y, Color{255, 255, 255});
    // The body is ten pixels, rows 5 to 14 of column 3 + 2 * step, and the red dot sits one column
    // right of it in row 4. The picture must therefore be at least 15 rows high and wider than 4 +
    // 2 * step. Several tests below count on these exact positions.
    for (int y = 5; y < 15; ++y)
        p.set(3 + step * 2, y, Color{0, 0, 0});
    p.set(4 + step * 2, 4, Color{255, 0, 0});
    return p;
}

// A picture of far more than 256 colours.
Picture gradient(int w, int h, int shift)
{
    // Red wraps modulo 256, but 7 is odd, so up to 256 columns still get different reds: a 40 by
    // 30 picture has 1200 different colours. A change of `shift` alters the red of every pixel.
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.set(x, y, Color{static_cast<std::uint8_t>(x * 7 + shift), static_cast<std::uint8_t>(y * 5),
                              static_cast<std::uint8_t>((x + y) * 3)});
    return p;
}

// Parses a whole GIF from memory on construction and owns the giflib handle until destruction. The
// slurped images stay reachable through `gif`, and control() and shown() only read them.
struct Decoded {
    GifFileType* gif = nullptr;
    std::string bytes;
    std::size_t offset = 0;
    explicit Decoded(std::string data) : bytes(std::move(data))
    {
        int error = 0;
        // giflib pulls its input through this callback, which has no captures so that it converts
        // to a plain function pointer; the object travels as UserData instead. `offset` remembers
        // how far reading has come. At the end of the data it hands over fewer bytes than asked
        // for, which giflib takes as a read error, so a truncated file is reported below.
        gif = DGifOpen(this, [](GifFileType* g, GifByteType* out, int n) {
            auto* self = static_cast<Decoded*>(g->UserData);
            const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), self->bytes.size() - self->offset);
            std::memcpy(out, self->bytes.data() + self->offset, count);
            self->offset += count;
            return static_cast<int>(count);
        }, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK)
            ADD_FAILURE() << "giflib cannot read the GIF";
    }
    ~Decoded() { DGifCloseFile(gif, nullptr); }

    GraphicsControlBlock control(int frame) const
    {
        GraphicsControlBlock gcb{};
        // The lookup fails when a frame has no graphics control extension, so each call also
        // checks that the frame carries one.
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, frame, &gcb), GIF_OK);
        return gcb;
    }

    // What a viewer shows after each frame.
    std::vector<std::vector<Color>> shown() const
    {
        std::vector<std::vector<Color>> out;
        // The canvas is kept from one frame to the next and never cleared, since a merged or
        // cropped frame relies on what earlier frames left there. Disposal modes are not consulted
        // here.
        std::vector<Color> canvas(static_cast<std::size_t>(gif->SWidth * gif->SHeight));
        for (int k = 0; k < gif->ImageCount; ++k) {
            const SavedImage& image = gif->SavedImages[k];
            // A frame's own table takes precedence over the global one, as GIF prescribes.
            const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
            // Without transparency this is NO_TRANSPARENT_COLOR, which is -1 and so matches no
            // index: every pixel is then painted.
            const int transparent = control(k).TransparentColor;
            const GifImageDesc& d = image.ImageDesc;
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x) {
                    const int index = image.RasterBits[y * d.Width + x];
                    if (index == transparent)
                        continue;
                    const GifColorType c = map->Colors[index];
                    // The raster covers only the frame's rectangle, so its offset is added. On a
                    // 20 pixel wide canvas, pixel (1, 0) of a frame at left 3, top 4 lands at (4 +
                    // 0) * 20 + 3 + 1 = 84, which is column 4, row 4.
                    canvas[static_cast<std::size_t>((d.Top + y) * gif->SWidth + d.Left + x)] =
                        Color{c.Red, c.Green, c.Blue};
                }
            out.push_back(canvas);
        }
        return out;
    }
};

struct Options {
    bool merge, crop, palette;
};

// Merging here uses the default rule, EveryFrame. The options are set after the frames are added
// and still take effect, because they are applied when encode() runs.
std::string encode(const std::vector<Picture>& frames, Options o, int delay = 7)
{
    GifImage gif;
    for (const Picture& p : frames)
        gif.addFrame(p.width, p.height, p.bytes.data(), p.stride, delay);
    if (o.palette)
        gif.optimizeColorMap();
    gif.optimize(o.merge, o.crop);
    return gif.encode();
}

const Options kAllOptions[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, false},
                              {false, false, true},  {true, false, true},  {false, true, true},  {true, true, true}};

} // namespace

TEST(GifImage, FewColoursDecodeToExactlyTheFramesWithEveryOption)
{
    // The third picture repeats the second, which covers a frame where nothing changes, and the
    // last one moves the figure two steps at once.
    std::vector<Picture> frames{walker(20, 18, 0), walker(20, 18, 1), walker(20, 18, 1), walker(20, 18, 3)};
    for (const Options& o : kAllOptions) {
        SCOPED_TRACE(testing::Message() << "merge " << o.merge << " crop " << o.crop << " palette " << o.palette);
        Decoded d(encode(frames, o));
        ASSERT_EQ(d.gif->ImageCount, 4);
        EXPECT_EQ(d.gif->SWidth, 20);
        EXPECT_EQ(d.gif->SHeight, 18);
        const auto shown = d.shown();
        // Three colours need no reduction, so the decoded frames must equal the source pictures
        // themselves.
        for (std::size_t k = 0; k < frames.size(); ++k)
            EXPECT_TRUE(shown[k] == frames[k].colors()) << "frame " << k;
    }
}

TEST(GifImage, ManyColoursAreReducedAndDecodeToTheReducedFramesWithEveryOption)
{
    std::vector<Picture> frames{gradient(40, 30, 0), gradient(40, 30, 0), gradient(40, 30, 9)};
    // Reduction loses colours here, so the sources cannot serve as the expected result. The
    // reference adds the same pictures and reports what they were reduced to; this works only as
    // long as the reduction gives the same result each time it runs.
    GifImage reference;
    for (const Picture& p : frames)
        reference.addFrame(p.width, p.height, p.bytes.data(), p.stride, 1);
    // The reduction keeps at most 256 colours per frame.
    for (int k = 0; k < 3; ++k) {
        const auto pixels = reference.framePixels(k);
        std::vector<std::uint32_t> distinct;
        for (const Color& c : pixels)
            distinct.push_back((c.red << 16) | (c.green << 8) | c.blue);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_LE(distinct.size(), 256u);
        // The lower bound catches a reduction that meets the limit of 256 by throwing away nearly
        // all colours.
        EXPECT_GT(distinct.size(), 16u);
    }
    for (const Options& o : kAllOptions) {
        SCOPED_TRACE(testing::Message() << "merge " << o.merge << " crop " << o.crop << " palette " << o.palette);
        Decoded d(encode(frames, o));
        ASSERT_EQ(d.gif->ImageCount, 3);
        const auto shown = d.shown();
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(shown[static_cast<std::size_t>(k)] == reference.framePixels(k)) << "frame " << k;
    }
}

TEST(GifImage, FirstFrameCarriesTheLoopExtensionBeforeItsDelay)
{
    Decoded d(encode({walker(8, 20, 0)}, {false, false, false}, 100));
    ASSERT_EQ(d.gif->ImageCount, 1);
    const SavedImage& first = d.gif->SavedImages[0];
    // Three blocks are expected: the application extension, its continuation with the loop count,
    // and the graphics control with the delay. This must be an assertion, as the lines below index
    // the blocks.
    ASSERT_GE(first.ExtensionBlockCount, 3);
    EXPECT_EQ(first.ExtensionBlocks[0].Function, APPLICATION_EXT_FUNC_CODE);
    // The identifier is 11 bytes with no terminating zero, so the length is passed explicitly.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first.ExtensionBlocks[0].Bytes), 11), "NETSCAPE2.0");
    EXPECT_EQ(first.ExtensionBlocks[1].Function, CONTINUE_EXT_FUNC_CODE);
    ASSERT_EQ(first.ExtensionBlocks[1].ByteCount, 3);
    EXPECT_EQ(first.ExtensionBlocks[1].Bytes[0], 1);
    EXPECT_EQ(first.ExtensionBlocks[1].Bytes[1], 0); // loop count 0: forever
    EXPECT_EQ(first.ExtensionBlocks[1].Bytes[2], 0);
    EXPECT_EQ(first.ExtensionBlocks[2].Function, GRAPHICS_EXT_FUNC_CODE);
    EXPECT_EQ(d.control(0).DelayTime, 100);
    EXPECT_EQ(d.control(0).TransparentColor, NO_TRANSPARENT_COLOR);
}

TEST(GifImage, DelaysAreKeptPerFrameAndLimitedToWhatAGifHolds)
{
    // Both sides of each limit are covered: 65535 is kept while 65536 is cut to it, and 0 is kept
    // while -4 is raised to it.
    const struct {
        int given, stored;
    } cases[] = {{1, 1}, {100, 100}, {65535, 65535}, {65536, 65535}, {1000000, 65535}, {0, 0}, {-4, 0}};
    GifImage gif;
    const Picture p = walker(8, 20, 0);
    for (const auto& c : cases)
        gif.addFrame(p.width, p.height, p.bytes.data(), p.stride, c.given);
    Decoded d(gif.encode());
    ASSERT_EQ(d.gif->ImageCount, static_cast<int>(std::size(cases)));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(d.control(static_cast<int>(k)).DelayTime, cases[k].stored) << "given " << cases[k].given;
        // Only the first frame has the loop extension.
        EXPECT_EQ(d.gif->SavedImages[k].ExtensionBlocks[0].Function,
                  k == 0 ? APPLICATION_EXT_FUNC_CODE : GRAPHICS_EXT_FUNC_CODE);
    }
}

TEST(GifImage, WithoutOptionsEveryFrameIsStoredWholeWithItsOwnColours)
{
    Decoded d(encode({walker(20, 18, 0), walker(20, 18, 1)}, {false, false, false}));
    EXPECT_EQ(d.gif->SColorMap, nullptr);
    for (int k = 0; k < 2; ++k) {
        const GifImageDesc& desc = d.gif->SavedImages[k].ImageDesc;
        EXPECT_EQ(desc.Left, 0);
        EXPECT_EQ(desc.Top, 0);
        EXPECT_EQ(desc.Width, 20);
        EXPECT_EQ(desc.Height, 18);
        ASSERT_NE(desc.ColorMap, nullptr);
        EXPECT_EQ(d.control(k).TransparentColor, NO_TRANSPARENT_COLOR);
    }
}

TEST(GifImage, MergeLeavesUnchangedPixelsTransparent)
{
    // The figure steps right: two columns and two dots change. Or all but
    // the top of its body goes, leaving rows of plain white (and the same
    // colours in the same order): only those pixels of the body change.
    Picture shrunk = walker(20, 18, 0);
    // Row 5 of the body stays black, so black is still in use; rows 6 to 14 turn white, which
    // makes the 9 changed pixels expected below.
    for (int y = 6; y < 15; ++y)
        shrunk.set(3, y, Color{255, 255, 255});
    const struct {
        Picture second;
        // The step clears ten body pixels in column 3 and paints ten in column 5, then the dot
        // leaves (4, 4) for (6, 4): 2 * 10 + 2 = 22.
        int stored;
    } cases[] = {{walker(20, 18, 1), 2 * 10 + 2}, {shrunk, 9}};
    for (const auto& c : cases) {
        Decoded d(encode({walker(20, 18, 0), c.second}, {true, false, false}));
        const SavedImage& second = d.gif->SavedImages[1];
        EXPECT_EQ(second.ImageDesc.Width, 20);
        const int transparent = d.control(1).TransparentColor;
        ASSERT_NE(transparent, NO_TRANSPARENT_COLOR);
        int stored = 0;
        // Cropping is off, so the raster holds all 20 * 18 indices and this loop can count over
        // the full picture.
        for (int i = 0; i < 20 * 18; ++i)
            stored += second.RasterBits[i] != transparent;
        EXPECT_EQ(stored, c.stored);
        // Transparent pixels of the second frame show the first one, so the first must be left in
        // place when its time is up.
        EXPECT_EQ(d.control(0).DisposalMode, DISPOSE_DO_NOT);
    }
}

TEST(GifImage, CropStoresTheChangedRectangleAndOnePixelForAnUnchangedFrame)
{
    Decoded d(encode({walker(20, 18, 0), walker(20, 18, 1), walker(20, 18, 1)}, {false, true, false}));
    // Old and new figure together span columns 3 (old body) to 6 (new dot) and rows 4 (dots) to 14
    // (end of the bodies), giving a width of 4 and a height of 11.
    const GifImageDesc& second = d.gif->SavedImages[1].ImageDesc;
    EXPECT_EQ(second.Left, 3);
    EXPECT_EQ(second.Top, 4);
    EXPECT_EQ(second.Width, 4);
    EXPECT_EQ(second.Height, 11);
    EXPECT_EQ(d.control(1).TransparentColor, NO_TRANSPARENT_COLOR);
    const GifImageDesc& third = d.gif->SavedImages[2].ImageDesc;
    // The rectangle cannot shrink to nothing, since the LZW encoder needs at least one symbol.
    EXPECT_EQ(third.Width * third.Height, 1);
}

TEST(GifImage, PaletteMakesOneTableWhenTheFramesAllowIt)
{
    // Three colours and a transparent entry fit easily in 256, so no frame may bring its own
    // table.
    Decoded one(encode({walker(20, 18, 0), walker(20, 18, 2)}, {true, true, true}));
    ASSERT_NE(one.gif->SColorMap, nullptr);
    EXPECT_EQ(one.gif->SavedImages[0].ImageDesc.ColorMap, nullptr);
    EXPECT_EQ(one.gif->SavedImages[1].ImageDesc.ColorMap, nullptr);

    // Two frames of 256 different colours each do not fit in one table.
    Picture a(16, 16), b(16, 16);
    for (int i = 0; i < 256; ++i) {
        a.set(i % 16, i / 16, Color{static_cast<std::uint8_t>(i), 0, 0});
        // The blue of 1 keeps the two sets apart even at i = 0, where both pictures would
        // otherwise have black; together they need 512 entries.
        b.set(i % 16, i / 16, Color{0, static_cast<std::uint8_t>(i), 1});
    }
    Decoded two(encode({a, b}, {false, false, true}));
    EXPECT_EQ(two.gif->SColorMap, nullptr);
    ASSERT_NE(two.gif->SavedImages[1].ImageDesc.ColorMap, nullptr);
    const auto shown = two.shown();
    EXPECT_TRUE(shown[0] == a.colors());
    EXPECT_TRUE(shown[1] == b.colors());
}

TEST(GifImage, AFullTableMergesWithoutTransparency)
{
    Picture a(16, 16), b(16, 16);
    for (int i = 0; i < 256; ++i) {
        a.set(i % 16, i / 16, Color{static_cast<std::uint8_t>(i), 0, 0});
        // The reds run backwards, and i = 255 - i has no whole solution, so each pixel differs
        // from the first picture until (0, 0) is set below. The first picture uses 256 colours by
        // itself, which leaves no entry for transparency in a shared table.
        b.set(i % 16, i / 16, Color{static_cast<std::uint8_t>(255 - i), 0, 0});
    }
    b.set(0, 0, Color{0, 0, 0}); // unchanged, colour still used elsewhere
    Decoded d(encode({a, b}, {true, false, true}));
    // Only the visible result is checked, not how the second frame is stored.
    const auto shown = d.shown();
    EXPECT_TRUE(shown[1] == b.colors());
}

TEST(GifImage, RefusesFramesOfAnotherSizeAndAnEmptyImage)
{
    GifImage gif;
    EXPECT_THROW(gif.encode(), GifError);
    const Picture p = walker(8, 20, 0), q = walker(9, 20, 0);
    // The refusal comes before any frame is accepted and must not fix the image size: the 8 by 20
    // frame added next has to succeed.
    EXPECT_THROW(gif.addFrame(0, 20, p.bytes.data(), p.stride, 1), GifError);
    gif.addFrame(p.width, p.height, p.bytes.data(), p.stride, 1);
    EXPECT_THROW(gif.addFrame(q.width, q.height, q.bytes.data(), q.stride, 1), GifError);
    // A refused frame must leave the image as it was.
    EXPECT_EQ(gif.frameCount(), 1);
}

TEST(GifImage, SaveFileWritesTheEncodedBytesAndNamesAFileItCannotWrite)
{
    TempDir dir;
    GifImage gif;
    const Picture p = walker(8, 20, 0);
    gif.addFrame(p.width, p.height, p.bytes.data(), p.stride, 5);
    const auto file = dir.path() / "walk.gif";
    gif.saveFile(file);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // saveFile() and this call encode separately, so equality also requires that encoding the same
    // image twice gives the same bytes.
    EXPECT_EQ(written, gif.encode());
    EXPECT_EQ(written.substr(0, 6), "GIF89a");

    const auto missing = dir.path() / "no such folder" / "walk.gif";
    try {
        gif.saveFile(missing);
        // Reached only if saveFile() returns normally; the missing folder has to make it throw.
        ADD_FAILURE() << "no error";
    } catch (const GifError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

namespace {

// Differs from encode() in the merge rule and the delay. The delay takes two bytes whatever its
// value, so sizes from the two helpers can still be compared.
std::string encodeMergingWhenSmaller(const std::vector<Picture>& frames, Options o)
{
    GifImage gif;
    for (const Picture& p : frames)
        gif.addFrame(p.width, p.height, p.bytes.data(), p.stride, 3);
    if (o.palette)
        gif.optimizeColorMap();
    gif.optimize(o.merge, o.crop, GifImage::MergeRule::WhenSmaller);
    return gif.encode();
}

// Sixteen colours in a pattern LZW finds few repeats in; every seventh pixel
// of frame `step` differs from frame 0, all over the picture.
Picture speckled(int w, int h, int step)
{
    Picture p(w, h);
    // The seed restarts for each picture, so every step draws the same sequence and the frames
    // agree wherever the step is not added. Unsigned arithmetic makes the overflow well defined.
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            std::uint8_t v = static_cast<std::uint8_t>((seed >> 16) & 15);
            // Pixels 0, 7, 14 and so on move to another of the 16 colours. The mask keeps the
            // value in range, and a step from 1 to 15 is sure to change it, while 16 would lead
            // back to the same colour.
            if (step > 0 && (y * w + x) % 7 == 0)
                v = static_cast<std::uint8_t>((v + step) & 15);
            p.set(x, y, Color{static_cast<std::uint8_t>(v * 16), static_cast<std::uint8_t>(255 - v * 16), 40});
        }
    return p;
}

// Frame 0: noise of three colours, costly to encode. Frame 1: a fourth
// colour everywhere except the first `unchanged` pixels of the last row. Four
// colours fit a table of 4 entries and code size 2; the transparent entry
// takes both to 8 and 3, which frame 0 pays for as well.
std::vector<Picture> noiseThenFlat(int side, int unchanged)
{
    Picture a(side, side), b(side, side);
    const Color colors[] = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    std::uint32_t seed = 99;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Only the first three colours are drawn, so the fourth never occurs in frame 0 and
            // each pixel of frame 1 that has it counts as changed.
            a.set(x, y, colors[(seed >> 16) % 3]);
            // Pixels are copied from `a`, which must therefore be set first. With side 256 and
            // `unchanged` 40, only columns 0 to 39 of row 255 stay as they were.
            b.set(x, y, y == side - 1 && x < unchanged ? a.at(x, y) : colors[3]);
        }
    return {a, b};
}

// Counts within the stored rectangle only, so unchanged pixels that cropping cut away are not
// included. A frame without transparency gives 0, which is how one stored whole shows up.
int transparentPixels(const Decoded& d, int frame)
{
    const int transparent = d.control(frame).TransparentColor;
    if (transparent == NO_TRANSPARENT_COLOR)
        return 0;
    const GifImageDesc& desc = d.gif->SavedImages[frame].ImageDesc;
    return static_cast<int>(std::count(d.gif->SavedImages[frame].RasterBits,
                                       d.gif->SavedImages[frame].RasterBits + desc.Width * desc.Height, transparent));
}

} // namespace

TEST(GifImage, MergingOnlyWhenSmallerNeverMakesTheFileLarger)
{
    const std::vector<std::vector<Picture>> animations{
        {walker(20, 18, 0), walker(20, 18, 1), walker(20, 18, 1), walker(20, 18, 3)},
        {speckled(40, 30, 0), speckled(40, 30, 1), speckled(40, 30, 2)},
        // Merging frame 1 saves more than the larger table costs, but less
        // than the wider codes cost frame 0.
        noiseThenFlat(256, 40), noiseThenFlat(256, 80), noiseThenFlat(256, 256)};
    for (const auto& frames : animations)
        for (const Options& o : kAllOptions) {
            if (!o.merge)
                continue;
            SCOPED_TRACE(testing::Message() << "crop " << o.crop << " palette " << o.palette << " " << frames[0].width);
            const std::string merged = encodeMergingWhenSmaller(frames, o);
            // The comparison keeps the same cropping and palette settings, so any difference in
            // size comes from merging alone.
            const std::string whole = encode(frames, {false, o.crop, o.palette});
            EXPECT_LE(merged.size(), whole.size());
            Decoded d(merged);
            const auto shown = d.shown();
            ASSERT_EQ(shown.size(), frames.size());
            // All these animations have at most 16 colours, so they must decode to exactly the
            // source pictures, whichever form each frame was given.
            for (std::size_t k = 0; k < frames.size(); ++k)
                EXPECT_TRUE(shown[k] == frames[k].colors()) << "frame " << k;
        }
}

TEST(GifImage, MergingOnlyWhenSmallerMergesWhereThatSavesBytes)
{
    // Changes scattered over a busy picture: the unchanged pixels, left
    // transparent, make long runs that the whole frame lacks.
    const std::vector<Picture> frames{speckled(40, 30, 0), speckled(40, 30, 1)};
    for (const Options& o : kAllOptions) {
        if (!o.merge)
            continue;
        SCOPED_TRACE(testing::Message() << "crop " << o.crop << " palette " << o.palette);
        const std::string merged = encodeMergingWhenSmaller(frames, o);
        EXPECT_LT(merged.size(), encode(frames, {false, o.crop, o.palette}).size());
        Decoded d(merged);
        // Of 1200 pixels, (1200 + 6) / 7 = 172 change, rounded up because pixel 0 is one of them,
        // which leaves 1028 transparent. The count holds with cropping too: changes at (0, 0),
        // (39, 2) and (37, 29) stretch the rectangle over the whole picture.
        EXPECT_EQ(transparentPixels(d, 1), 40 * 30 - (40 * 30 + 6) / 7);
    }
    // Frame 0 pays for the transparent entry's wider codes as well; here
    // merging frame 1 still saves more.
    const std::vector<Picture> flat = noiseThenFlat(256, 256);
    // Cropping stays off because the unchanged pixels are exactly the last row: a changed
    // rectangle would end above it and leave nothing to be transparent.
    Decoded wider(encodeMergingWhenSmaller(flat, {true, false, true}));
    EXPECT_LT(wider.bytes.size(), encode(flat, {false, false, true}).size());
    EXPECT_EQ(transparentPixels(wider, 1), 256);
    // A figure stepping over a plain background costs more merged (the
    // transparent symbol breaks the runs of background): stored whole.
    const std::vector<Picture> walk{walker(20, 18, 0), walker(20, 18, 1)};
    Decoded d(encodeMergingWhenSmaller(walk, {true, false, false}));
    // Merged, this frame would have 360 - 22 = 338 transparent pixels; having no transparent
    // colour at all shows that the whole form was chosen.
    EXPECT_EQ(d.control(1).TransparentColor, NO_TRANSPARENT_COLOR);
    EXPECT_EQ(d.gif->SavedImages[1].ImageDesc.Width, 20);
}
