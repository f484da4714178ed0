#pragma once

// Pictures, hand-made AVI files and child processes for the movie tests.

#include "platform/video/BitmapInfoHeader.h"
#include "platform/video/CompressionOptions.h"
#include "platform/video/MovieReader.h"
#include "platform/video/MovieWriter.h"
#include "tests/support/EndChildProcess.h"
#include "tests/support/UnprivilegedChild.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace movietest {

using Bytes = std::vector<std::uint8_t>;
using platform::video::BitmapInfoHeader;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A packed 24-bit bitmap (header and rows bottom-up) whose pixel at (x, y),
// y counted from the top, is colour(x, y).
inline Bytes makeBitmap(std::int32_t width, std::int32_t height, const std::function<Rgb(int, int)>& colour)
{
    const BitmapInfoHeader header = BitmapInfoHeader::trueColour(width, height);
    Bytes bitmap(BitmapInfoHeader::kSize + header.imageSize, 0);
    header.write(std::span<std::uint8_t, BitmapInfoHeader::kSize>(bitmap.data(), BitmapInfoHeader::kSize));
    const std::size_t rowBytes = header.rowBytes();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.data() + BitmapInfoHeader::kSize + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            row[x * 3] = c.blue;
            row[x * 3 + 1] = c.green;
            row[x * 3 + 2] = c.red;
        }
    }
    return bitmap;
}

// Pixel (x, y), y from the top, of a packed 24-bit bottom-up bitmap.
inline Rgb pixelAt(std::span<const std::uint8_t> bitmap, int x, int y)
{
    const auto header = BitmapInfoHeader::read(bitmap);
    const std::size_t rowBytes = header->rowBytes();
    const std::uint8_t* p =
        bitmap.data() + BitmapInfoHeader::kSize + static_cast<std::size_t>(header->height - 1 - y) * rowBytes + x * 3;
    return {p[2], p[1], p[0]};
}

// A test pattern that changes from frame to frame: smooth ramps, so lossy
// codecs have something fair to keep, and a block moving across.
inline Bytes patternFrame(std::int32_t width, std::int32_t height, int frame)
{
    return makeBitmap(width, height, [&](int x, int y) {
        const bool inBlock = x / 8 == frame % (width / 8 + 1) && y < height / 2;
        return Rgb{static_cast<std::uint8_t>(inBlock ? 230 : 40 + x * 180 / width),
                   static_cast<std::uint8_t>(40 + y * 180 / height),
                   static_cast<std::uint8_t>(inBlock ? 30 : 120 + frame * 10)};
    });
}

// Sharp, distinct colours for lossless checks.
inline Bytes noiseFrame(std::int32_t width, std::int32_t height, int frame)
{
    return makeBitmap(width, height, [&](int x, int y) {
        const unsigned v = static_cast<unsigned>((x * 73 + y * 151 + frame * 31) * 2654435761u);
        return Rgb{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8)};
    });
}

inline std::span<const std::uint8_t> headerOf(const Bytes& bitmap)
{
    return std::span<const std::uint8_t>(bitmap).first(BitmapInfoHeader::kSize);
}

inline std::span<const std::uint8_t> rowsOf(std::span<const std::uint8_t> bitmap)
{
    return bitmap.subspan(BitmapInfoHeader::kSize);
}

// Peak signal-to-noise ratio in dB of two bitmaps of one size, over the
// pixels only (padding left out).
inline double psnr(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    const auto header = BitmapInfoHeader::read(a);
    const std::size_t rowBytes = header->rowBytes();
    double squares = 0;
    std::size_t count = 0;
    for (int y = 0; y < header->height; ++y)
        for (int i = 0; i < header->width * 3; ++i) {
            const std::size_t at = BitmapInfoHeader::kSize + static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(i);
            const double d = double(a[at]) - double(b[at]);
            squares += d * d;
            ++count;
        }
    if (squares == 0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (squares / double(count)));
}

// A copy of some bytes that ends right where an inaccessible page starts, so
// a read past their end faults at once instead of passing unseen.
class GuardedBytes {
public:
    explicit GuardedBytes(std::span<const std::uint8_t> bytes)
        : m_page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
          m_length((bytes.size() + m_page - 1) / m_page * m_page + m_page)
    {
        void* mapped = mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            std::abort();
        m_base = static_cast<std::uint8_t*>(mapped);
        std::uint8_t* guard = m_base + m_length - m_page;
        if (mprotect(guard, m_page, PROT_NONE) != 0)
            std::abort();
        m_data = guard - bytes.size();
        std::memcpy(m_data, bytes.data(), bytes.size());
        m_size = bytes.size();
    }
    ~GuardedBytes() { munmap(m_base, m_length); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    std::span<const std::uint8_t> bytes() const { return {m_data, m_size}; }

private:
    std::size_t m_page;
    std::size_t m_length;
    std::uint8_t* m_base = nullptr;
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

struct MovieSettings {
    std::uint32_t rate = 25;
    std::uint32_t scale = 1;
    std::optional<platform::video::CompressionOptions> compression; // none: full frames
};

// Writes frames with the writer as movie export does; fails the calling test
// (through the returned text) on any step that does not succeed.
inline std::string writeMovie(const std::filesystem::path& path, const std::vector<Bytes>& frames, const MovieSettings& settings)
{
    using namespace platform::video;
    MovieWriter writer;
    const auto header = BitmapInfoHeader::read(frames.front());
    VideoStreamHeader stream;
    stream.rate = settings.rate;
    stream.scale = settings.scale;
    stream.length = static_cast<std::int32_t>(frames.size());
    stream.width = header->width;
    stream.height = header->height;
    stream.suggestedBufferSize = header->imageSize;
    if (MovieResult r = writer.openFile(path); !r)
        return r.text();
    if (MovieResult r = writer.createVideoStream(stream); !r)
        return r.text();
    if (settings.compression)
        if (MovieResult r = writer.makeCompressedStream(*settings.compression); !r)
            return r.text();
    if (MovieResult r = writer.setFrameFormat(headerOf(frames.front())); !r)
        return r.text();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Rows at a page's end, as a capture's buffer may lie: a read past them faults.
        const GuardedBytes rows(rowsOf(frames[i]));
        if (MovieResult r = writer.writeFrame(static_cast<std::int32_t>(i), rows.bytes(), true); !r)
            return r.text();
    }
    if (MovieResult r = writer.close(); !r)
        return r.text();
    return "";
}

// Hand-made AVI files, written from the RIFF layout, for the reader.
class AviBuilder {
public:
    struct Options {
        std::int32_t width = 0;
        std::int32_t height = 0; // negative: rows top-down
        std::uint32_t rate = 25;
        std::uint32_t scale = 1;
        bool videoStream = true; // false: one audio stream only
        std::optional<std::uint32_t> headerLength; // frames the stream header promises; default: all
    };

    // frames: the stored rows of each frame, as they go in the file.
    static Bytes build(const Options& o, const std::vector<Bytes>& frames)
    {
        const std::uint32_t width = static_cast<std::uint32_t>(o.width);
        const std::uint32_t height = static_cast<std::uint32_t>(std::abs(o.height));
        const std::uint32_t count = static_cast<std::uint32_t>(frames.size());
        Bytes avih;
        for (std::uint32_t v : {1000000u * o.scale / o.rate, 0u, 0u, 0x10u, count, 0u, 1u, 0u, width, height, 0u, 0u, 0u, 0u})
            putU32(avih, v);
        Bytes strh;
        putTag(strh, o.videoStream ? "vids" : "auds");
        putTag(strh, o.videoStream ? "DIB " : "\0\0\0\0");
        for (std::uint32_t v : {0u, 0u, 0u, o.scale, o.rate, 0u, o.headerLength.value_or(count), 0u, 0xffffffffu,
                                o.videoStream ? 0u : 1u})
            putU32(strh, v);
        putU16(strh, 0);
        putU16(strh, 0);
        putU16(strh, static_cast<std::uint16_t>(width));
        putU16(strh, static_cast<std::uint16_t>(height));
        Bytes strf;
        if (o.videoStream) {
            BitmapInfoHeader h = BitmapInfoHeader::trueColour(o.width, o.height);
            strf.resize(BitmapInfoHeader::kSize);
            h.write(std::span<std::uint8_t, BitmapInfoHeader::kSize>(strf.data(), BitmapInfoHeader::kSize));
        } else {
            putU16(strf, 1);       // PCM
            putU16(strf, 1);       // mono
            putU32(strf, 8000);    // samples a second
            putU32(strf, 8000);    // bytes a second
            putU16(strf, 1);       // block
            putU16(strf, 8);       // bits
        }
        Bytes strl = list("strl", {chunk("strh", strh), chunk("strf", strf)});
        Bytes hdrl = list("hdrl", {chunk("avih", avih), strl});
        Bytes movi;
        Bytes idx1;
        std::uint32_t offset = 4; // from the list's type
        const char* id = o.videoStream ? "00db" : "00wb";
        for (const Bytes& frame : frames) {
            Bytes c = chunk(id, frame);
            putTag(idx1, id);
            putU32(idx1, 0x10); // key frame
            putU32(idx1, offset);
            putU32(idx1, static_cast<std::uint32_t>(frame.size()));
            offset += static_cast<std::uint32_t>(c.size());
            movi.insert(movi.end(), c.begin(), c.end());
        }
        Bytes body;
        putTag(body, "AVI ");
        append(body, hdrl);
        append(body, list("movi", {movi}));
        append(body, chunk("idx1", idx1));
        Bytes riff;
        putTag(riff, "RIFF");
        putU32(riff, static_cast<std::uint32_t>(body.size()));
        append(riff, body);
        return riff;
    }

    // The stored rows of a packed bitmap, flipped to top-down when asked.
    static Bytes storedRows(const Bytes& bitmap, bool topDown)
    {
        const auto header = BitmapInfoHeader::read(bitmap);
        const std::size_t rowBytes = header->rowBytes();
        Bytes rows(bitmap.begin() + BitmapInfoHeader::kSize, bitmap.end());
        if (!topDown)
            return rows;
        Bytes flipped(rows.size());
        for (int y = 0; y < header->height; ++y)
            std::copy_n(rows.begin() + static_cast<long>(y * rowBytes), rowBytes,
                        flipped.begin() + static_cast<long>((header->height - 1 - y) * rowBytes));
        return flipped;
    }

private:
    static void putU32(Bytes& out, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    static void putU16(Bytes& out, std::uint16_t v)
    {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void putTag(Bytes& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
    static void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
    static Bytes chunk(const char* id, const Bytes& data)
    {
        Bytes c;
        putTag(c, id);
        putU32(c, static_cast<std::uint32_t>(data.size()));
        append(c, data);
        if (data.size() % 2 != 0)
            c.push_back(0);
        return c;
    }
    static Bytes list(const char* type, std::initializer_list<Bytes> parts)
    {
        Bytes data;
        putTag(data, type);
        for (const Bytes& p : parts)
            append(data, p);
        Bytes l;
        putTag(l, "LIST");
        putU32(l, static_cast<std::uint32_t>(data.size()));
        append(l, data);
        return l;
    }
};

// Permission cases need a process that file permissions stop. Root is not
// stopped by them, so the body runs in a child that gives up root (as
// nobody), in a fresh folder of its own; the child reports through its exit
// status: 0 when every check held, kSkipped when even then it can write a
// read-only file (the case cannot be shown here), else the failed check's line.
inline constexpr int kSkippedExit = 77;

enum class ChildOutcome { Passed, Skipped, Failed };

inline ChildOutcome runUnprivileged(const std::function<void(const std::filesystem::path& folder)>& body, int& status)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!testsupport::dropRootForNobody())
            ::testsupport::endChildProcess(kSkippedExit);
        char pattern[] = "/tmp/kestrova-video-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            ::testsupport::endChildProcess(3);
        const std::filesystem::path folder(pattern);
        const std::filesystem::path probe = folder / "probe";
        std::FILE* made = std::fopen(probe.c_str(), "w");
        if (made != nullptr)
            std::fclose(made);
        ::chmod(probe.c_str(), 0444);
        const bool writesReadOnly = ::access(probe.c_str(), W_OK) == 0;
        std::filesystem::remove(probe);
        if (writesReadOnly) {
            std::filesystem::remove_all(folder);
            ::testsupport::endChildProcess(kSkippedExit);
        }
        body(folder);
        ::chmod(folder.c_str(), 0700);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        ::testsupport::endChildProcess(0);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status == 0)
        return ChildOutcome::Passed;
    return status == kSkippedExit ? ChildOutcome::Skipped : ChildOutcome::Failed;
}

} // namespace movietest
