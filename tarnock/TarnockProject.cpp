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
    platform::ui::Image resized(width, height);
    resized.fill(platform::ui::Color::white());
    platform::ui::Canvas(resized).draw(0, 0, Bitmap);
    Bitmap = std::move(resized);
    FromJpeg = false;
    JpegBytes.clear();
}

Background Background::FromBmpFile(const std::filesystem::path& file)
{
    Background back;
    try {
        back.Bitmap = platform::ui::Image::loadBmp(ReadFileBytes(file));
    } catch (const platform::ui::ImageError& e) {
        throw TarnockFileError(file, e.what());
    }
    back.Present = true;
    return back;
}

Background Background::FromJpegFile(const std::filesystem::path& file)
{
    Background back;
    try {
        JpegPicture picture = JpegPicture::Decode(ReadFileBytes(file));
        back.Bitmap = picture.Bitmap();
        back.JpegBytes = picture.Bytes();
    } catch (const JpegError& e) {
        throw TarnockFileError(file, e.what());
    }
    back.Present = true;
    back.FromJpeg = true;
    return back;
}

TarnockProject::TarnockProject(bool whiteBackground)
{
    if (whiteBackground)
        Back.Clear(AnimationWidth, AnimationHeight);
}
