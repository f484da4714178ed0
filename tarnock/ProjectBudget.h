#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The pictures of a project the readers count: the animation's size and
// the stored background (none when absent).
struct ProjectPictures {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool BackgroundPresent = false;
    std::int32_t BackgroundWidth = 0;
    std::int32_t BackgroundHeight = 0;
};

// What a project would take once open, counted from the sizes and counts its
// file declares before anything is allocated, so that a file of a few bytes
// cannot ask for gigabytes or hours: beyond a limit the file is refused at
// once. The readers of both builds count with it.
class ProjectBudget {
public:
    // Far above any real project (a 506 × 415 animation of 10,000 frames
    // takes about 120 MiB with its thumbnails), far below what ends a
    // desktop session.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{256} << 20;
    // A project takes at least as much memory as the content it is read
    // from, and both are held at the end of reading, so larger content could
    // never open: inflating stops there.
    static constexpr std::uint64_t kMaxContentBytes = kMaxBytes / 2;
    // Pictures of the animation's size the editor holds at once: the
    // background, the drawing picture, the ghost and a full-size render.
    static constexpr std::uint64_t kAnimationPictures = 4;
    // Pixels drawn to make the thumbnails of an opened project, where each
    // frame is rendered at full size first: about a minute's work at most.
    static constexpr std::uint64_t kMaxThumbnailPixels = std::uint64_t{1} << 31;

    // Thrown when a limit is passed; the message names the limit.
    class Exceeded : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The pictures of an animation of that size (24-bit rows padded to four
    // bytes). Sides must be positive.
    void AddAnimation(std::int32_t width, std::int32_t height);
    // What every reader counts first: the content it reads from, held to the
    // end of reading, and the pictures of the animation's size.
    void AddOpening(std::uint64_t contentBytes, std::int32_t width, std::int32_t height);
    // A background picture of that size.
    void AddBackground(std::int32_t width, std::int32_t height);
    // The opening with those pictures, as the editors count a project
    // before they change it.
    void AddOpening(std::uint64_t contentBytes, const ProjectPictures& pictures);
    // `count` records of `bytesEach` bytes.
    void AddRecords(std::uint64_t count, std::uint64_t bytesEach);
    // Full-size renders of `frames` frames of `pixelsEach` pixels.
    void AddThumbnailRenders(std::uint64_t frames, std::uint64_t pixelsEach);

    std::uint64_t Bytes() const { return m_bytes; }

    // What the editors say when they refuse a change that would make a
    // project no reader opens: `what` names the result ("An animation of
    // 5000 x 5000"), `limit` is the limit it meets.
    static std::string Refusal(const std::string& what, const std::string& limit)
    {
        return what + " could not be opened again once saved: " + limit;
    }

    // Bytes of a 24-bit picture of that size.
    static std::uint64_t PictureBytes(std::int32_t width, std::int32_t height);
    // Bytes of a BMP file of a picture of that size and bits per pixel, at
    // most (with the largest headers and colour table).
    static std::uint64_t BmpBytesAtMost(std::int32_t width, std::int32_t height, int bitsPerPixel);

private:
    void Add(std::uint64_t bytes);

    std::uint64_t m_bytes = 0;
    std::uint64_t m_renderPixels = 0;
};
