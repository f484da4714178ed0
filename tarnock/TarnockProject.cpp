/*
 * Makes, resizes and loads the background picture. The loaders read the whole file into memory
 * first, and the BMP and JPEG helpers turn the decoder's own exception into a TarnockFileError
 * that carries the file. A loaded picture keeps the size it was decoded with; only Clear and
 * Resize set one.
 */
#include "tarnock/TarnockProject.h"

#include "tarnock/FileBytes.h"
#include "tarnock/JpegPicture.h"
#include "tarnock/TarnockFileError.h"
#include "platform/ui/Canvas.h"

void Background::Clear(int width, int height)
{
    Bitmap = platform::ui::Image(width, height);
    Bitmap.fill(platform::ui::Color::white());
    Present = false;
    FromJpeg = false;
    JpegBytes.clear();
}

void Background::Resize(int width, int height)
{
    // White goes down first because the old bitmap may cover only part of the new one: 506 by 415
    // grown to 600 by 500 leaves 94 white columns at the right and 85 white rows at the bottom.
    // Present is left as it was, so a loaded picture still counts as one.
    platform::ui::Image resized(width, height);
    resized.fill(platform::ui::Color::white());
    platform::ui::Canvas(resized).draw(0, 0, Bitmap);
    Bitmap = std::move(resized);
    FromJpeg = false;
    JpegBytes.clear();
}

namespace {

Background BmpBackground(std::string bytes, const std::filesystem::path& file)
{
    Background back;
    try {
        back.Bitmap = platform::ui::Image::loadBmp(bytes);
    } catch (const platform::ui::ImageError& e) {
        throw TarnockFileError(file, e.what());
    }
    back.Present = true;
    return back;
}

Background JpegBackground(std::string bytes, const std::filesystem::path& file)
{
    Background back;
    try {
        JpegPicture picture = JpegPicture::Decode(std::move(bytes));
        back.Bitmap = picture.Bitmap();
        // The parameter was moved into Decode, so the bytes to keep must come from the picture.
        back.JpegBytes = picture.Bytes();
    } catch (const JpegError& e) {
        throw TarnockFileError(file, e.what());
    }
    back.Present = true;
    back.FromJpeg = true;
    return back;
}

bool StartsWith(std::string_view bytes, std::string_view signature)
{
    // substr shortens the count at the end of the data, so a file shorter than the signature
    // simply compares unequal.
    return bytes.substr(0, signature.size()) == signature;
}

} // namespace

Background Background::FromBmpFile(const std::filesystem::path& file)
{
    return BmpBackground(ReadFileBytes(file), file);
}

Background Background::FromJpegFile(const std::filesystem::path& file)
{
    return JpegBackground(ReadFileBytes(file), file);
}

Background Background::FromPictureFile(const std::filesystem::path& file)
{
    static constexpr std::string_view kBmpSignature = "BM";
    static constexpr std::string_view kJpegSignature = "\xFF\xD8\xFF";
    std::string bytes = ReadFileBytes(file);
    if (StartsWith(bytes, kJpegSignature))
        return JpegBackground(std::move(bytes), file);
    if (StartsWith(bytes, kBmpSignature))
        return BmpBackground(std::move(bytes), file);
    throw TarnockFileError(file, kNotBmpOrJpeg);
}

TarnockProject::TarnockProject(bool whiteBackground)
{
    // The member defaults are already set here, so the bitmap is 506 by 415.
    if (whiteBackground)
        Back.Clear(AnimationWidth, AnimationHeight);
}
