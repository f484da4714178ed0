#include "tarnock/JpegPicture.h"

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <vector>

#include <jpeglib.h>

// libjpeg reports fatal errors through a callback that must not return; it
// jumps back to the setjmp of the step that called libjpeg. Each step below
// keeps only plain C data in its frame, so the jump skips no destructor.

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void OnFatalError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (a picture cut short, say) are tolerated like other viewers do;
// libjpeg fills what is missing.
extern "C" void OnMessage(j_common_ptr) {}

bool ReadHeader(jpeg_decompress_struct* info, ErrorManager* manager, const unsigned char* data, unsigned long size)
{
    if (setjmp(manager->jump))
        return false;
    jpeg_mem_src(info, data, size);
    jpeg_read_header(info, TRUE);
    return true;
}

bool ReadPixels(jpeg_decompress_struct* info, ErrorManager* manager, unsigned char** rows, int height)
{
    if (setjmp(manager->jump))
        return false;
    info->out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(info);
    while (static_cast<int>(info->output_scanline) < height) {
        JSAMPROW row = rows[info->output_scanline];
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}

// Four-channel pictures are decoded to CMYK by libjpeg (which undoes the
// YCCK transform) and turned into RGB here, one row at a time through
// `scratch` (4 bytes a pixel). Files with an Adobe marker store the inks
// inverted, as Photoshop writes them.
bool ReadCmykPixels(jpeg_decompress_struct* info, ErrorManager* manager, unsigned char** rows, int height,
                    unsigned char* scratch)
{
    if (setjmp(manager->jump))
        return false;
    info->out_color_space = JCS_CMYK;
    jpeg_start_decompress(info);
    const bool inverted = info->saw_Adobe_marker;
    const unsigned width = info->output_width;
    while (static_cast<int>(info->output_scanline) < height) {
        unsigned char* bgr = rows[info->output_scanline];
        JSAMPROW row = scratch;
        jpeg_read_scanlines(info, &row, 1);
        for (unsigned x = 0; x < width; ++x) {
            const unsigned char* ink = scratch + 4 * x;
            const unsigned key = inverted ? ink[3] : 255u - ink[3];
            for (int c = 0; c < 3; ++c) {
                const unsigned level = inverted ? ink[c] : 255u - ink[c];
                bgr[3 * x + 2 - c] = static_cast<unsigned char>((level * key + 127) / 255);
            }
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

} // namespace

JpegPicture JpegPicture::Decode(std::string bytes, std::int64_t maxPixels)
{
    JpegPicture picture;
    picture.m_bytes = std::move(bytes);
    if (picture.m_bytes.empty())
        throw JpegError("empty JPEG data");

    jpeg_decompress_struct info{};
    ErrorManager manager{};
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = OnFatalError;
    manager.base.output_message = OnMessage;
    jpeg_create_decompress(&info);
    struct Destroy {
        jpeg_decompress_struct* info;
        ~Destroy() { jpeg_destroy_decompress(info); }
    } destroy{&info};

    const auto* data = reinterpret_cast<const unsigned char*>(picture.m_bytes.data());
    if (!ReadHeader(&info, &manager, data, static_cast<unsigned long>(picture.m_bytes.size())))
        throw JpegError(std::string("not a readable JPEG picture: ") + manager.message);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const std::int64_t width = info.image_width;
    const std::int64_t height = info.image_height;
    if (width <= 0 || height <= 0 || width > platform::ui::Image::kMaxSide || height > platform::ui::Image::kMaxSide ||
        width * height > std::min(platform::ui::Image::kMaxPixels, maxPixels))
        throw JpegError("a JPEG picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is beyond the supported size");
    picture.m_bitmap = platform::ui::Image(static_cast<int>(width), static_cast<int>(height));
    std::vector<unsigned char*> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = picture.m_bitmap.scanLine(y);
    std::vector<unsigned char> scratch(cmyk ? 4 * static_cast<std::size_t>(width) : 0);
    const bool read = cmyk ? ReadCmykPixels(&info, &manager, rows.data(), static_cast<int>(height), scratch.data())
                           : ReadPixels(&info, &manager, rows.data(), static_cast<int>(height));
    if (!read)
        throw JpegError(std::string("not a readable JPEG picture: ") + manager.message);
    return picture;
}
