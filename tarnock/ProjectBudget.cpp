/*
 * Keeps two running totals, bytes held and thumbnail pixels drawn, and throws Exceeded when an
 * addition would pass its limit. Every byte count goes through Add, and products of counts go
 * through Times, which saturates rather than wraps, so an enormous declared count is refused
 * instead of looking small.
 */
#include "tarnock/ProjectBudget.h"

#include <limits>

namespace {

constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// a × b, or Unlimited when the product would not fit.
std::uint64_t Times(std::uint64_t a, std::uint64_t b)
{
    if (a != 0 && b > kUnlimited / a)
        return kUnlimited;
    return a * b;
}

std::string MiB(std::uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

std::uint64_t ProjectBudget::PictureBytes(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Rounds the row up to a multiple of four: a width of 5 needs 15 bytes and takes 16.
    const std::uint64_t row = (std::uint64_t{3} * static_cast<std::uint64_t>(width) + 3) / 4 * 4;
    return row * static_cast<std::uint64_t>(height);
}

std::uint64_t ProjectBudget::BmpBytesAtMost(std::int32_t width, std::int32_t height, int bitsPerPixel)
{
    // File header, the longest info header with its colour masks, 256 colours.
    constexpr std::uint64_t kHeadersAtMost = 14 + 124 + 12 + 256 * 4;
    if (width <= 0 || height <= 0)
        return kHeadersAtMost;
    // A bit depth of zero or less is counted as 32.
    const std::uint64_t bits = static_cast<std::uint64_t>(bitsPerPixel > 0 ? bitsPerPixel : 32);
    const std::uint64_t row = (bits * static_cast<std::uint64_t>(width) + 31) / 32 * 4;
    return kHeadersAtMost + row * static_cast<std::uint64_t>(height);
}

void ProjectBudget::Add(std::uint64_t bytes)
{
    // Comparing with the room left avoids overflow in a sum. m_bytes never passes kMaxBytes, so
    // the subtraction cannot wrap, and a refused amount leaves the total unchanged.
    if (bytes > kMaxBytes - m_bytes)
        throw Exceeded("the project would take more than " + MiB(kMaxBytes) + " of memory, the limit of an open project");
    m_bytes += bytes;
}

void ProjectBudget::AddAnimation(std::int32_t width, std::int32_t height)
{
    Add(Times(kAnimationPictures, PictureBytes(width, height)));
}

void ProjectBudget::AddOpening(std::uint64_t contentBytes, std::int32_t width, std::int32_t height)
{
    // The content is added first and stays counted if the pictures are then refused.
    AddRecords(1, contentBytes);
    AddAnimation(width, height);
}

void ProjectBudget::AddBackground(std::int32_t width, std::int32_t height)
{
    AddRecords(1, PictureBytes(width, height));
}

void ProjectBudget::AddOpening(std::uint64_t contentBytes, const ProjectPictures& pictures)
{
    AddOpening(contentBytes, pictures.Width, pictures.Height);
    if (pictures.BackgroundPresent)
        AddBackground(pictures.BackgroundWidth, pictures.BackgroundHeight);
}

void ProjectBudget::AddRecords(std::uint64_t count, std::uint64_t bytesEach)
{
    Add(Times(count, bytesEach));
}

void ProjectBudget::AddThumbnailRenders(std::uint64_t frames, std::uint64_t pixelsEach)
{
    const std::uint64_t pixels = Times(frames, pixelsEach);
    // The same test as in Add, on a separate total. 10,000 frames of 506 x 415 need 2,099,900,000
    // pixels and just fit under 2,147,483,648.
    if (pixels > kMaxThumbnailPixels - m_renderPixels)
        throw Exceeded("the project's thumbnails would need more than " + std::to_string(kMaxThumbnailPixels) +
                       " pixels drawn, the limit of an open project");
    m_renderPixels += pixels;
}
