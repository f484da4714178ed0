#include "platform/gif/GifImage.h"

#include "platform/gif/LzwEncoder.h"
#include "platform/os/FileReplace.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <memory>

namespace platform::gif {

namespace {

constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
constexpr std::uint16_t kNoIndex = 256;

// The bytes of the file's blocks.
constexpr char kExtensionIntroducer = 0x21;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr char kImageSeparator = 0x2C;
constexpr char kTrailer = 0x3B;
constexpr std::uint8_t kTableFollows = 0x80;    // screen and image descriptors
constexpr std::uint8_t kColorResolution = 0x70; // 8 bits a primary
constexpr std::uint8_t kNoTableSize = 0x07;     // the field when no global table follows
constexpr std::uint8_t kDisposeNotBits = 1 << 2;  // graphic control: leave the frame in place
constexpr std::uint8_t kTransparentFlag = 0x01;
constexpr std::uint8_t kNoTransparentIndex = 0xFF;
// Bytes around a frame's table and data (loop and graphic control
// extensions, image descriptor), and around the whole file's.
constexpr std::size_t kFrameOverhead = 19 + 8 + 10;
constexpr std::size_t kFileOverhead = 6 + 7 + 1;

std::uint32_t key(GifImage::Color c)
{
    return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

std::uint32_t key(const std::uint8_t* bgr)
{
    return (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
}

// Colours to the indices of a table of at most 257 entries: open addressing
// over fixed arrays, so looking colours up never allocates.
class ColorIndex {
public:
    ColorIndex() { m_keys.fill(kNoKey); }
    // The index of the colour, or NoIndex.
    std::uint16_t find(std::uint32_t k) const
    {
        for (std::size_t slot = hash(k);; slot = (slot + 1) % kSlots) {
            if (m_keys[slot] == k)
                return m_values[slot];
            if (m_keys[slot] == kNoKey)
                return kNoIndex;
        }
    }
    // Adds the colour with `index` unless it is there; returns its index.
    std::uint16_t insert(std::uint32_t k, std::uint16_t index)
    {
        std::size_t slot = hash(k);
        for (; m_keys[slot] != kNoKey; slot = (slot + 1) % kSlots)
            if (m_keys[slot] == k)
                return m_values[slot];
        m_keys[slot] = k;
        m_values[slot] = index;
        return index;
    }

private:
    static constexpr std::size_t kSlots = 1024;
    static std::size_t hash(std::uint32_t k) { return (k * 2654435761u) >> 22; }
    std::array<std::uint32_t, kSlots> m_keys;
    std::array<std::uint16_t, kSlots> m_values;
};

// Runs of one index are most of a frame: the passes over indices take them
// eight at a time as one word.
constexpr std::size_t kWordBytes = 8;
constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

std::uint64_t loadWord(const std::uint8_t* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Whether all eight bytes of the word are its lowest one.
bool isRun(std::uint64_t word)
{
    return word == kEveryByte * (word & 0xFF);
}

// Entries of the colour table written for `colors` colours: a power of two,
// at least 2.
int tableEntries(int colors)
{
    int entries = 2;
    while (entries < colors)
        entries *= 2;
    return entries;
}

// The size field of a table of that many entries: 2 to the (field + 1).
std::uint8_t tableSizeField(int colors)
{
    std::uint8_t field = 0;
    while ((2 << field) < colors)
        ++field;
    return field;
}

void putWord(std::string& out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// The colours padded with black to the table's size.
void putTable(std::string& out, const std::vector<GifImage::Color>& colors)
{
    const int entries = tableEntries(static_cast<int>(colors.size()));
    for (const GifImage::Color& c : colors) {
        out.push_back(static_cast<char>(c.red));
        out.push_back(static_cast<char>(c.green));
        out.push_back(static_cast<char>(c.blue));
    }
    out.append(3 * (static_cast<std::size_t>(entries) - colors.size()), '\0');
}

// A frame's palette indices as the entries of the table it is written with.
struct Remap {
    std::array<std::uint8_t, 256> to{};
    int colors = 0; // table entries used by colours; the transparent one follows
};

Remap compactRemap(const std::bitset<256>& entries)
{
    Remap r;
    for (std::size_t i = 0; i < 256; ++i)
        if (entries[i])
            r.to[i] = static_cast<std::uint8_t>(r.colors++);
    return r;
}

} // namespace

// How one frame is stored, decided before anything is written.
struct GifImage::Layout {
    int left = 0, top = 0, width = 0, height = 0;
    bool againstPrevious = false; // compared with (and shows through to) the frame before
    bool merged = false;          // unchanged pixels transparent
    // The previous frame's palette indices as this frame's (NoIndex for
    // colours this frame lacks): two pixels are equal when the mapped index
    // matches.
    std::array<std::uint16_t, 256> fromPrevious{};
    // fromPrevious maps every index to itself: equal indices, equal pixels.
    bool samePalette = false;
    std::bitset<256> used;    // palette entries inside the rectangle
    std::bitset<256> changed; // palette entries of pixels that changed
    bool anyUnchanged = false;

    // Fills fromPrevious and samePalette.
    void matchPrevious(const Frame& current, const Frame& previous);
    // Narrows the rectangle to the pixels that differ from the previous frame.
    void cropToChanges(const Frame& current, const Frame& previous, int imageWidth, int imageHeight);
    // Fills used, and with the previous frame's indices changed and
    // anyUnchanged, from the pixels inside the rectangle.
    void markEntries(const std::uint8_t* current, const std::uint8_t* previous, std::size_t imageWidth);
    // The symbols of the rectangle: whole through `remap`, or, given the
    // previous frame's indices, merged with `transparent` wherever the pixel
    // did not change.
    void symbols(const std::uint8_t* now, const std::uint8_t* before, std::size_t imageWidth, const Remap& remap,
                 int transparent, std::uint8_t* out) const;
    // Both forms of a frame after the first in one pass: where a word of
    // pixels is one unchanged run, it is transparent in the merged form and
    // one run in the whole one.
    void bothForms(const std::uint8_t* now, const std::uint8_t* before, std::size_t imageWidth,
                   const Remap& wholeRemap, const Remap& mergedRemap, int transparent, std::uint8_t* wholeOut,
                   std::uint8_t* mergedOut) const;

    // Where a row of the rectangle stands: the index of its first pixel in
    // the image, and in the rectangle's own pixels.
    struct RowStart {
        std::size_t image;
        std::size_t own;
    };
    // The walk of the passes above over the rectangle of an image imageWidth
    // pixels wide, a word of pixels of `now` at a time: word(row, x, pixels)
    // answers whether it dealt with the word at x of the row; the words it
    // leaves, and each row's tail, go to pixels(row, from, to) one by one.
    template <typename Word, typename Pixels>
    void walkWords(const std::uint8_t* now, std::size_t imageWidth, Word word, Pixels pixels) const;
};

template <typename Word, typename Pixels>
void GifImage::Layout::walkWords(const std::uint8_t* now, std::size_t imageWidth, Word word, Pixels pixels) const
{
    const std::size_t rowWidth = static_cast<std::size_t>(width);
    for (int y = top; y < top + height; ++y) {
        const RowStart row{static_cast<std::size_t>(y) * imageWidth + static_cast<std::size_t>(left),
                           static_cast<std::size_t>(y - top) * rowWidth};
        std::size_t x = 0;
        for (; x + kWordBytes <= rowWidth; x += kWordBytes)
            if (!word(row, x, loadWord(now + row.image + x)))
                pixels(row, x, x + kWordBytes);
        pixels(row, x, rowWidth);
    }
}

void GifImage::Layout::matchPrevious(const Frame& current, const Frame& previous)
{
    ColorIndex index;
    for (std::size_t i = 0; i < current.palette.size(); ++i)
        index.insert(key(current.palette[i]), static_cast<std::uint16_t>(i));
    fromPrevious.fill(kNoIndex);
    samePalette = true;
    for (std::size_t i = 0; i < previous.palette.size(); ++i) {
        fromPrevious[i] = index.find(key(previous.palette[i]));
        samePalette = samePalette && fromPrevious[i] == i;
    }
}

void GifImage::Layout::cropToChanges(const Frame& current, const Frame& previous, int imageWidth, int imageHeight)
{
    const std::size_t w = static_cast<std::size_t>(imageWidth);
    int minX = imageWidth, minY = imageHeight, maxX = -1, maxY = -1;
    for (int y = 0; y < imageHeight; ++y) {
        const std::uint8_t* now = current.indices + static_cast<std::size_t>(y) * w;
        const std::uint8_t* before = previous.indices + static_cast<std::size_t>(y) * w;
        int first = 0, last = imageWidth - 1;
        while (first < imageWidth && fromPrevious[before[first]] == now[first])
            ++first;
        if (first == imageWidth)
            continue;
        while (fromPrevious[before[last]] == now[last])
            --last;
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (maxX < 0) // nothing changed: one pixel that shows what is there
        minX = maxX = minY = maxY = 0;
    left = minX;
    top = minY;
    width = maxX - minX + 1;
    height = maxY - minY + 1;
}

void GifImage::Layout::markEntries(const std::uint8_t* current, const std::uint8_t* previous, std::size_t imageWidth)
{
    // Flags by index, stores without a dependency from pixel to pixel;
    // entry 256 of `changedFlags` stands for an unchanged pixel.
    std::array<std::uint8_t, 256> usedFlags{};
    std::array<std::uint8_t, 257> changedFlags{};
    walkWords(
        current, imageWidth,
        [&](const RowStart& row, std::size_t x, std::uint64_t word) {
            if (!isRun(word) || (previous && !(samePalette && word == loadWord(previous + row.image + x))))
                return false;
            usedFlags[word & 0xFF] = 1;
            changedFlags[256] = previous ? 1 : changedFlags[256];
            return true;
        },
        [&](const RowStart& row, std::size_t from, std::size_t to) {
            for (std::size_t x = from; x < to; ++x) {
                const std::uint8_t p = current[row.image + x];
                usedFlags[p] = 1;
                if (previous)
                    changedFlags[fromPrevious[previous[row.image + x]] == p ? 256 : p] = 1;
            }
        });
    for (std::size_t i = 0; i < 256; ++i) {
        used[i] = usedFlags[i] != 0;
        changed[i] = changedFlags[i] != 0;
    }
    anyUnchanged = changedFlags[256] != 0;
}

void GifImage::Layout::symbols(const std::uint8_t* now, const std::uint8_t* before, std::size_t imageWidth,
                               const Remap& remap, int transparent, std::uint8_t* out) const
{
    const std::uint8_t clear = static_cast<std::uint8_t>(transparent);
    walkWords(
        now, imageWidth,
        [&](const RowStart& row, std::size_t x, std::uint64_t word) {
            if (before && samePalette && word == loadWord(before + row.image + x))
                std::memset(out + row.own + x, clear, kWordBytes);
            else if (!before && isRun(word))
                std::memset(out + row.own + x, remap.to[word & 0xFF], kWordBytes);
            else
                return false;
            return true;
        },
        [&](const RowStart& row, std::size_t from, std::size_t to) {
            for (std::size_t x = from; x < to; ++x) {
                const std::uint8_t p = now[row.image + x];
                out[row.own + x] = before && fromPrevious[before[row.image + x]] == p ? clear : remap.to[p];
            }
        });
}

void GifImage::Layout::bothForms(const std::uint8_t* now, const std::uint8_t* before, std::size_t imageWidth,
                                 const Remap& wholeRemap, const Remap& mergedRemap, int transparent,
                                 std::uint8_t* wholeOut, std::uint8_t* mergedOut) const
{
    const std::uint8_t clear = static_cast<std::uint8_t>(transparent);
    walkWords(
        now, imageWidth,
        [&](const RowStart& row, std::size_t x, std::uint64_t word) {
            if (!samePalette || !isRun(word) || word != loadWord(before + row.image + x))
                return false;
            std::memset(wholeOut + row.own + x, wholeRemap.to[word & 0xFF], kWordBytes);
            std::memset(mergedOut + row.own + x, clear, kWordBytes);
            return true;
        },
        [&](const RowStart& row, std::size_t from, std::size_t to) {
            for (std::size_t x = from; x < to; ++x) {
                const std::uint8_t p = now[row.image + x];
                wholeOut[row.own + x] = wholeRemap.to[p];
                mergedOut[row.own + x] = fromPrevious[before[row.image + x]] == p ? clear : mergedRemap.to[p];
            }
        });
}

// The global table, when there is one, and each frame's indices in it.
struct GifImage::ColorTable {
    std::vector<Color> colors;
    std::vector<std::array<std::uint8_t, 256>> toGlobal;
    bool global = false;       // written, and used by every frame
    bool transparency = false; // an entry for transparency follows the colours

    int colorCount() const { return static_cast<int>(colors.size()); }
    Remap remap(std::size_t frame) const
    {
        Remap r;
        r.to = toGlobal[frame];
        r.colors = colorCount();
        return r;
    }
};

// Image data already made while deciding Merge, written as it is when the
// frame's form and code size stay what they were made with; the encoder and
// the symbol buffers serve the whole file.
struct GifImage::ImageData {
    struct Encoded {
        std::string data;
        bool merged = false;
        int codeSize = 0;
    };
    LzwEncoder lzw;
    std::vector<std::uint8_t> whole, merged;
    std::vector<Encoded> encoded;
};

void GifImage::addFrame(int width, int height, const std::uint8_t* pixels, std::size_t stride, int delay)
{
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        throw GifError("a GIF frame must be 1 to 65535 pixels on each side, not " + std::to_string(width) + " x " +
                       std::to_string(height));
    if (!m_frames.empty() && (width != m_width || height != m_height))
        throw GifError("every GIF frame must be " + std::to_string(m_width) + " x " + std::to_string(m_height) +
                       " pixels like the first, not " + std::to_string(width) + " x " + std::to_string(height));
    if (stride < static_cast<std::size_t>(width) * 3)
        throw GifError("GIF frame rows overlap");

    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t count = w * static_cast<std::size_t>(height);
    Frame frame;
    frame.delay = std::clamp(delay, 0, kMaxDelay);
    frame.indices = m_indices.allocate(count);

    // Exact when the picture has no more than 256 colours.
    ColorIndex index;
    bool exact = true;
    std::uint32_t lastKey = kNoKey;
    std::uint8_t lastIndex = 0;
    // The last colour four times over, as three words: runs of one colour
    // are most of a drawing, and go four pixels at a time past the table.
    std::uint32_t run[3] = {};
    for (int y = 0; y < height && exact; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = frame.indices + static_cast<std::size_t>(y) * w;
        for (std::size_t x = 0; x < w; ++x) {
            if (x + 4 <= w && lastKey != kNoKey) {
                std::uint32_t four[3];
                std::memcpy(four, row + 3 * x, sizeof four);
                if (four[0] == run[0] && four[1] == run[1] && four[2] == run[2]) {
                    std::memset(out + x, lastIndex, 4);
                    x += 3;
                    continue;
                }
            }
            const std::uint32_t k = key(row + 3 * x);
            if (k != lastKey) {
                std::uint16_t found = index.find(k);
                if (found == kNoIndex) {
                    if (frame.palette.size() == 256) {
                        exact = false;
                        break;
                    }
                    found = index.insert(k, static_cast<std::uint16_t>(frame.palette.size()));
                    frame.palette.push_back(Color{row[3 * x + 2], row[3 * x + 1], row[3 * x]});
                }
                lastKey = k;
                lastIndex = static_cast<std::uint8_t>(found);
                std::uint8_t pattern[12];
                for (int i = 0; i < 12; i += 3)
                    std::memcpy(pattern + i, row + 3 * x, 3);
                std::memcpy(run, pattern, sizeof run);
            }
            out[x] = lastIndex;
        }
    }
    if (!exact) {
        // More colours than a GIF frame holds: giflib's median-cut reduction.
        std::vector<GifByteType> red(count), green(count), blue(count);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
            for (std::size_t x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                blue[i] = row[3 * x];
                green[i] = row[3 * x + 1];
                red[i] = row[3 * x + 2];
            }
        }
        int size = 256;
        GifColorType map[256] = {};
        if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &size, red.data(),
                              green.data(), blue.data(), frame.indices, map) == GIF_ERROR)
            throw GifError("the colours of a GIF frame could not be reduced");
        frame.palette.clear();
        for (int i = 0; i < size; ++i)
            frame.palette.push_back(Color{map[i].Red, map[i].Green, map[i].Blue});
    }
    if (m_frames.empty()) {
        m_width = width;
        m_height = height;
    }
    m_frames.push_back(std::move(frame));
}

std::vector<GifImage::Color> GifImage::framePixels(int frame) const
{
    const Frame& f = m_frames.at(static_cast<std::size_t>(frame));
    std::vector<Color> out;
    const std::size_t count = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(f.palette[f.indices[i]]);
    return out;
}

std::string GifImage::encode() const
{
    if (m_frames.empty())
        throw GifError("a GIF needs at least one frame");

    std::vector<Layout> layouts = layOutFrames();
    ColorTable table = chooseGlobalTable(layouts);
    ImageData data = chooseMergedFrames(layouts, table);
    std::string bytes = writeHeader(table, data);
    writeFrames(bytes, layouts, table, data);
    return bytes;
}

std::vector<GifImage::Layout> GifImage::layOutFrames() const
{
    const std::size_t frames = m_frames.size();
    std::vector<Layout> layouts(frames);
    for (std::size_t k = 0; k < frames; ++k) {
        const Frame& current = m_frames[k];
        Layout& l = layouts[k];
        l.width = m_width;
        l.height = m_height;
        l.againstPrevious = k > 0 && (m_merge || m_crop);
        if (l.againstPrevious)
            l.matchPrevious(current, m_frames[k - 1]);
        if (l.againstPrevious && m_crop)
            l.cropToChanges(current, m_frames[k - 1], m_width, m_height);
        if (l.left == 0 && l.top == 0 && l.width == m_width && l.height == m_height && !(l.againstPrevious && m_merge)) {
            for (std::size_t i = 0; i < current.palette.size(); ++i)
                l.used.set(i);
            continue;
        }
        const std::uint8_t* previous = m_merge && l.againstPrevious ? m_frames[k - 1].indices : nullptr;
        l.markEntries(current.indices, previous, static_cast<std::size_t>(m_width));
    }
    return layouts;
}

GifImage::ColorTable GifImage::chooseGlobalTable(const std::vector<Layout>& layouts) const
{
    ColorTable table;
    if (!m_globalPalette)
        return table;
    const std::size_t frames = m_frames.size();
    std::vector<Color>& global = table.colors;
    ColorIndex index;
    table.toGlobal.resize(frames);
    for (std::size_t k = 0; k < frames && global.size() <= 256; ++k)
        for (std::size_t i = 0; i < m_frames[k].palette.size(); ++i)
            if (layouts[k].used[i]) {
                const std::uint16_t at =
                    index.insert(key(m_frames[k].palette[i]), static_cast<std::uint16_t>(global.size()));
                if (at == global.size())
                    global.push_back(m_frames[k].palette[i]);
                if (global.size() > 256)
                    break;
                table.toGlobal[k][i] = static_cast<std::uint8_t>(at);
            }
    table.global = global.size() <= 256;
    // Every frame merged needs the transparent entry a full table lacks.
    if (table.global && global.size() == 256 && m_merge && m_mergeRule == MergeRule::EveryFrame)
        for (std::size_t k = 1; k < frames; ++k)
            table.global = table.global && !layouts[k].anyUnchanged;
    return table;
}

GifImage::ImageData GifImage::chooseMergedFrames(std::vector<Layout>& layouts, ColorTable& table) const
{
    const std::size_t frames = m_frames.size();
    ImageData data;
    data.whole.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    data.merged.resize(data.whole.size());
    data.encoded.resize(frames);

    if (m_merge && m_mergeRule == MergeRule::EveryFrame) {
        for (std::size_t k = 1; k < frames; ++k) {
            Layout& l = layouts[k];
            l.merged = l.anyUnchanged && (table.global || l.changed.count() < 256);
            table.transparency = table.transparency || (table.global && l.merged);
        }
    } else if (m_merge && frames > 1 && (!table.global || table.colorCount() < 256)) {
        mergeWhenSmaller(layouts, table, data);
    }
    return data;
}

void GifImage::mergeWhenSmaller(std::vector<Layout>& layouts, ColorTable& table, ImageData& data) const
{
    // A frame is stored merged only when that is smaller than whole. A
    // global table needs one more entry for transparency, which may cost a
    // larger table and code size: then merging must pay for that as well.
    const std::size_t w = static_cast<std::size_t>(m_width);
    const std::size_t frames = m_frames.size();
    const bool useGlobal = table.global;
    const int globalColors = table.colorCount();
    LzwEncoder& lzw = data.lzw;
    std::uint8_t* whole = data.whole.data();
    std::uint8_t* merged = data.merged.data();
    std::size_t withTransparency = 0, withoutTransparency = 0;
    const bool tableGrows = useGlobal && (tableEntries(globalColors) != tableEntries(globalColors + 1));
    // The form that won the frame before is encoded first; the other only as
    // far as it can still be smaller. Where the table grows the sums below
    // need the whole form's size, so it goes first; the merged one only
    // counts when it wins.
    bool mergedFirst = false;
    std::string wholeData, mergedData;
    // Frame 0 is written whole with the table's code size: where the
    // transparent entry widens it, frame 0 pays for that too.
    if (tableGrows && LzwEncoder::minCodeSize(globalColors) != LzwEncoder::minCodeSize(globalColors + 1)) {
        const std::size_t area = w * static_cast<std::size_t>(m_height);
        layouts[0].symbols(m_frames[0].indices, nullptr, w, table.remap(0), -1, whole);
        std::string narrower;
        lzw.encode(whole, area, globalColors, narrower);
        withoutTransparency += narrower.size();
        ImageData::Encoded& e = data.encoded[0];
        lzw.encode(whole, area, globalColors + 1, e.data);
        e.codeSize = LzwEncoder::minCodeSize(globalColors + 1);
        withTransparency += e.data.size();
    }
    for (std::size_t k = 1; k < frames; ++k) {
        Layout& l = layouts[k];
        if (!useGlobal && l.changed.count() >= 256)
            continue; // no entry left for transparency
        const std::size_t area = static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height);
        const std::uint8_t* now = m_frames[k].indices;
        const std::uint8_t* before = m_frames[k - 1].indices;
        int wholeColors = globalColors + 1, mergedColors = globalColors + 1;
        std::size_t wholeTable = 0, mergedTable = 0;
        if (useGlobal) {
            const Remap remap = table.remap(k);
            l.bothForms(now, before, w, remap, remap, globalColors, whole, merged);
        } else {
            const Remap wholeRemap = compactRemap(l.used), mergedRemap = compactRemap(l.changed);
            l.bothForms(now, before, w, wholeRemap, mergedRemap, mergedRemap.colors, whole, merged);
            wholeColors = wholeRemap.colors;
            mergedColors = mergedRemap.colors + 1;
            wholeTable = 3 * static_cast<std::size_t>(tableEntries(wholeColors));
            mergedTable = 3 * static_cast<std::size_t>(tableEntries(mergedColors));
        }
        wholeData.clear();
        mergedData.clear();
        bool haveWhole = true, haveMerged = true;
        if (mergedFirst && !tableGrows) {
            lzw.encode(merged, area, mergedColors, mergedData);
            // Whole wins a tie.
            const std::size_t mergedBytes = mergedData.size() + mergedTable;
            haveWhole = mergedBytes >= wholeTable &&
                        lzw.encode(whole, area, wholeColors, wholeData, mergedBytes - wholeTable);
        } else {
            lzw.encode(whole, area, wholeColors, wholeData);
            const std::size_t wholeBytes = wholeData.size() + wholeTable;
            haveMerged = wholeBytes > mergedTable &&
                         lzw.encode(merged, area, mergedColors, mergedData, wholeBytes - mergedTable - 1);
        }
        const std::size_t wholeBytes = wholeData.size() + wholeTable;
        const std::size_t mergedBytes = mergedData.size() + mergedTable;
        l.merged = haveMerged && (!haveWhole || mergedBytes < wholeBytes);
        mergedFirst = l.merged;
        withTransparency += l.merged ? mergedBytes : wholeBytes;
        table.transparency = table.transparency || (useGlobal && l.merged);
        if (tableGrows) {
            if (LzwEncoder::minCodeSize(globalColors) == LzwEncoder::minCodeSize(globalColors + 1)) {
                withoutTransparency += wholeBytes;
            } else {
                std::string narrower;
                lzw.encode(whole, area, globalColors, narrower);
                withoutTransparency += narrower.size();
            }
        }
        ImageData::Encoded& e = data.encoded[k];
        e.merged = l.merged;
        e.codeSize = LzwEncoder::minCodeSize(l.merged ? mergedColors : wholeColors);
        std::swap(e.data, l.merged ? mergedData : wholeData);
    }
    if (table.transparency && tableGrows &&
        withTransparency + 3 * static_cast<std::size_t>(tableEntries(globalColors + 1)) >=
            withoutTransparency + 3 * static_cast<std::size_t>(tableEntries(globalColors))) {
        table.transparency = false;
        for (Layout& l : layouts)
            l.merged = false;
    }
}

std::string GifImage::writeHeader(const ColorTable& table, const ImageData& data) const
{
    std::size_t expected = 0;
    for (const ImageData::Encoded& e : data.encoded)
        expected += e.data.size();
    std::string bytes;
    bytes.reserve(expected + m_frames.size() * (kFrameOverhead + 3 * 256) + 3 * 256 + kFileOverhead);
    bytes += "GIF89a";
    putWord(bytes, m_width);
    putWord(bytes, m_height);
    std::vector<Color> colors = table.colors;
    if (table.transparency)
        colors.push_back(Color{});
    const int tableColors = static_cast<int>(colors.size());
    bytes.push_back(static_cast<char>(table.global ? kTableFollows | kColorResolution | tableSizeField(tableColors)
                                                   : kColorResolution | kNoTableSize));
    bytes.push_back(0); // background colour
    bytes.push_back(0); // no aspect ratio
    if (table.global)
        putTable(bytes, colors);
    return bytes;
}

void GifImage::writeFrames(std::string& bytes, const std::vector<Layout>& layouts, const ColorTable& table,
                           ImageData& data) const
{
    const std::size_t w = static_cast<std::size_t>(m_width);
    const std::size_t frames = m_frames.size();
    const bool useGlobal = table.global;
    const int tableColors = table.colorCount() + (table.transparency ? 1 : 0);
    for (std::size_t k = 0; k < frames; ++k) {
        const Layout& l = layouts[k];
        const Frame& frame = m_frames[k];
        if (k == 0) // loop forever
            bytes.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
        // The table of this frame: the global one or its own, with the
        // transparent entry after the colours.
        const Remap remap = useGlobal ? table.remap(k) : compactRemap(l.merged ? l.changed : l.used);
        const int colors = useGlobal ? tableColors : remap.colors + (l.merged ? 1 : 0);

        const bool keep = l.againstPrevious || (k + 1 < frames && (m_merge || m_crop));
        bytes.push_back(kExtensionIntroducer);
        bytes.push_back(static_cast<char>(kGraphicControlLabel));
        bytes.push_back(4);
        bytes.push_back(static_cast<char>((keep ? kDisposeNotBits : 0) | (l.merged ? kTransparentFlag : 0)));
        putWord(bytes, frame.delay);
        bytes.push_back(static_cast<char>(l.merged ? remap.colors : kNoTransparentIndex));
        bytes.push_back(0);

        bytes.push_back(kImageSeparator);
        putWord(bytes, l.left);
        putWord(bytes, l.top);
        putWord(bytes, l.width);
        putWord(bytes, l.height);
        bytes.push_back(static_cast<char>(useGlobal ? 0 : kTableFollows | tableSizeField(colors)));
        if (!useGlobal) {
            std::vector<Color> local;
            local.reserve(static_cast<std::size_t>(colors));
            for (std::size_t i = 0; i < frame.palette.size(); ++i)
                if ((l.merged ? l.changed : l.used)[i])
                    local.push_back(frame.palette[i]);
            if (l.merged)
                local.push_back(Color{});
            putTable(bytes, local);
        }

        const ImageData::Encoded& e = data.encoded[k];
        if (!e.data.empty() && e.merged == l.merged && e.codeSize == LzwEncoder::minCodeSize(colors)) {
            bytes += e.data;
        } else {
            const std::uint8_t* before = l.merged ? m_frames[k - 1].indices : nullptr;
            l.symbols(frame.indices, before, w, remap, l.merged ? remap.colors : -1, data.whole.data());
            data.lzw.encode(data.whole.data(), static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height),
                            colors, bytes);
        }
    }
    bytes.push_back(kTrailer);
}

void GifImage::saveFile(const std::filesystem::path& file) const
{
    // Through a temporary file and a rename: a failed write leaves neither a
    // partial picture nor a damaged old file.
    std::string error;
    if (!platform::os::replaceFileContents(file, encode(), error))
        throw GifError(error);
}

} // namespace platform::gif
