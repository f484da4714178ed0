/*
 * Converts the image to the toolkit's own type, saves it as PNG and turns a failed save into an
 * exception.
 */
#include "platform/ui/PngFile.h"

#include "platform/ui/detail/ImageQt.h"

namespace platform::ui {

void savePngFile(const Image& image, const std::filesystem::path& file)
{
    if (!toQImage(image).save(QString::fromStdString(file.string()), "PNG"))
        throw ImageError(file.string() + ": cannot write the PNG file");
}

} // namespace platform::ui
