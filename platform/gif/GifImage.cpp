#include "platform/gif/GifImage.h"

#include "platform/os/FileReplace.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace platform::gif {

namespace {

std::uint32_t key(GifImage::Color c)
{
    return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

std::string errorText(int code)
{
    const char* text = GifErrorString(code);
    return text ? text : "GIF error " + std::to_string(code);
}

int writeToString(GifFileType* gif, const GifByteType* bytes, int count)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return count;
}

// A colour table giflib accepts: a power of two of at least 2 entries.
struct ColorMap {
    explicit ColorMap(const std::vector<GifImage::Color>& colors)
    {
        const int size = 1 << GifBitSize(std::max<int>(2, static_cast<int>(colors.size())));
        map = GifMakeMapObject(size, nullptr);
        if (!map)
            throw GifError("out of memory for a GIF colour table");
        for (int i = 0; i < size; ++i) {
            const GifImage::Color c = i < static_cast<int>(colors.size()) ? colors[static_cast<std::size_t>(i)]
                                                                          : GifImage::Color{};
            map->Colors[i] = GifColorType{c.red, c.green, c.blue};
        }
    }
    ~ColorMap() { GifFreeMapObject(map); }
    ColorMap(const ColorMap&) = delete;
    ColorMap& operator=(const ColorMap&) = delete;
    ColorMapObject* map = nullptr;
};

// How one frame is stored: its rectangle, which of its pixels are left
// transparent, and the colours it uses.
struct StoredFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<GifImage::Color> pixels; // the rectangle, row by row
    std::vector<bool> transparent;       // the same size; empty for none
    std::vector<GifImage::Color> colors; // distinct colours in first-use order
    bool keepsPrevious = false;          // shows through to the frame before
};

void collectColors(StoredFrame& s)
{
    std::unordered_map<std::uint32_t, bool> seen;
    s.colors.clear();
    for (std::size_t i = 0; i < s.pixels.size(); ++i) {
        if (!s.transparent.empty() && s.transparent[i])
            continue;
        if (seen.emplace(key(s.pixels[i]), true).second)
            s.colors.push_back(s.pixels[i]);
    }
}

bool hasTransparency(const StoredFrame& s)
{
    return std::find(s.transparent.begin(), s.transparent.end(), true) != s.transparent.end();
}

} // namespace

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

    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    Frame frame;
    frame.delay = std::clamp(delay, 0, MaxDelay);
    frame.indices.resize(count);

    // Exact when the picture has no more than 256 colours.
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    bool exact = true;
    std::uint32_t lastKey = 0xFFFFFFFF;
    std::uint8_t lastIndex = 0;
    for (int y = 0; y < height && exact; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const Color c{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
            // Runs of one colour are common: skip the table for them.
            if (key(c) != lastKey) {
                auto found = index.find(key(c));
                if (found == index.end()) {
                    if (frame.palette.size() == 256) {
                        exact = false;
                        break;
                    }
                    found = index.emplace(key(c), static_cast<std::uint8_t>(frame.palette.size())).first;
                    frame.palette.push_back(c);
                }
                lastKey = key(c);
                lastIndex = found->second;
            }
            frame.indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                lastIndex;
        }
    }
    if (!exact) {
        // More colours than a GIF frame holds: giflib's median-cut reduction.
        std::vector<GifByteType> red(count), green(count), blue(count);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                      static_cast<std::size_t>(x);
                blue[i] = row[3 * x];
                green[i] = row[3 * x + 1];
                red[i] = row[3 * x + 2];
            }
        }
        int size = 256;
        GifColorType map[256] = {};
        if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &size, red.data(),
                              green.data(), blue.data(), frame.indices.data(), map) == GIF_ERROR)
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
    out.reserve(f.indices.size());
    for (std::uint8_t i : f.indices)
        out.push_back(f.palette[i]);
    return out;
}

std::string GifImage::encode() const
{
    if (m_frames.empty())
        throw GifError("a GIF needs at least one frame");

    // Decide how every frame is stored.
    std::vector<StoredFrame> stored;
    std::vector<Color> previous;
    for (int k = 0; k < frameCount(); ++k) {
        const std::vector<Color> current = framePixels(k);
        StoredFrame s;
        s.width = m_width;
        s.height = m_height;
        const bool againstPrevious = k > 0 && (m_merge || m_crop);
        if (againstPrevious && m_crop) {
            int minX = m_width, minY = m_height, maxX = -1, maxY = -1;
            for (int y = 0; y < m_height; ++y)
                for (int x = 0; x < m_width; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                                          static_cast<std::size_t>(x);
                    if (current[i] != previous[i]) {
                        minX = std::min(minX, x);
                        maxX = std::max(maxX, x);
                        minY = std::min(minY, y);
                        maxY = std::max(maxY, y);
                    }
                }
            if (maxX < 0) // nothing changed: one pixel that shows what is there
                minX = maxX = minY = maxY = 0;
            s.left = minX;
            s.top = minY;
            s.width = maxX - minX + 1;
            s.height = maxY - minY + 1;
        }
        s.keepsPrevious = againstPrevious;
        for (int y = s.top; y < s.top + s.height; ++y)
            for (int x = s.left; x < s.left + s.width; ++x) {
                const std::size_t i =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
                s.pixels.push_back(current[i]);
                if (againstPrevious && m_merge)
                    s.transparent.push_back(current[i] == previous[i]);
            }
        if (!hasTransparency(s))
            s.transparent.clear();
        collectColors(s);
        // A full table leaves no entry for transparency: store the pixels.
        if (!s.transparent.empty() && s.colors.size() == 256) {
            s.transparent.clear();
            collectColors(s);
        }
        stored.push_back(std::move(s));
        previous = current;
    }

    // One table for all frames when their colours fit.
    std::vector<Color> global;
    bool useGlobal = false;
    if (m_globalPalette) {
        std::unordered_map<std::uint32_t, bool> seen;
        bool transparency = false;
        for (const StoredFrame& s : stored) {
            transparency = transparency || !s.transparent.empty();
            for (const Color& c : s.colors)
                if (seen.emplace(key(c), true).second)
                    global.push_back(c);
        }
        useGlobal = global.size() + (transparency ? 1 : 0) <= 256;
    }

    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, writeToString, &error);
    if (!gif)
        throw GifError("a GIF could not be started: " + errorText(error));
    auto fail = [&](const char* what) {
        const int code = gif->Error;
        EGifCloseFile(gif, nullptr);
        throw GifError(std::string("writing a GIF failed at ") + what + ": " + errorText(code));
    };
    EGifSetGifVersion(gif, true);
    {
        std::unique_ptr<ColorMap> globalMap;
        if (useGlobal)
            globalMap = std::make_unique<ColorMap>(global);
        if (EGifPutScreenDesc(gif, m_width, m_height, 8, 0, globalMap ? globalMap->map : nullptr) == GIF_ERROR)
            fail("the screen description");
    }
    for (std::size_t k = 0; k < stored.size(); ++k) {
        const StoredFrame& s = stored[k];
        if (k == 0) {
            static const GifByteType loop[3] = {1, 0, 0}; // loop forever
            if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
                EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR ||
                EGifPutExtensionBlock(gif, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
                fail("the looping extension");
        }
        // The table of this frame: the global one or its own, with the
        // transparent entry after the colours.
        std::vector<Color> table = useGlobal ? global : s.colors;
        int transparentIndex = NO_TRANSPARENT_COLOR;
        if (!s.transparent.empty()) {
            if (useGlobal)
                transparentIndex = static_cast<int>(global.size());
            else {
                transparentIndex = static_cast<int>(table.size());
                table.push_back(Color{});
            }
        }
        std::unordered_map<std::uint32_t, GifByteType> index;
        for (std::size_t i = 0; i < table.size(); ++i)
            if (static_cast<int>(i) != transparentIndex)
                index.emplace(key(table[i]), static_cast<GifByteType>(i));

        GraphicsControlBlock gcb{};
        gcb.DisposalMode = s.keepsPrevious || (k + 1 < stored.size() && (m_merge || m_crop)) ? DISPOSE_DO_NOT
                                                                                             : DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = m_frames[k].delay;
        gcb.TransparentColor = transparentIndex;
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR)
            fail("a frame delay");

        std::unique_ptr<ColorMap> localMap;
        if (!useGlobal)
            localMap = std::make_unique<ColorMap>(table);
        if (EGifPutImageDesc(gif, s.left, s.top, s.width, s.height, false, localMap ? localMap->map : nullptr) ==
            GIF_ERROR)
            fail("a frame description");
        std::vector<GifByteType> line(static_cast<std::size_t>(s.width));
        std::uint32_t lastKey = 0xFFFFFFFF;
        GifByteType lastIndex = 0;
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                const std::size_t i =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x);
                if (!s.transparent.empty() && s.transparent[i]) {
                    line[static_cast<std::size_t>(x)] = static_cast<GifByteType>(transparentIndex);
                    continue;
                }
                if (key(s.pixels[i]) != lastKey) {
                    lastKey = key(s.pixels[i]);
                    lastIndex = index.at(lastKey);
                }
                line[static_cast<std::size_t>(x)] = lastIndex;
            }
            if (EGifPutLine(gif, line.data(), s.width) == GIF_ERROR)
                fail("the pixels of a frame");
        }
    }
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw GifError("finishing a GIF failed: " + errorText(error));
    return bytes;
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
