#include "TarnockProject.h"

void Background::Clear(int width, int height)
{
    Bitmap = platform::ui::Image(width, height);
    Bitmap.fill(platform::ui::Color::white());
    Present = false;
    FromJpeg = false;
    JpegBytes.clear();
}

TarnockProject::TarnockProject()
{
    Back.Clear(AnimationWidth, AnimationHeight);
}
