/*
 * Moves pictures between the program and the clipboard as bitmaps without a file header. The
 * desktop backend wraps such a bitmap as a BMP file so that Qt can decode it, and on the way back
 * it writes out a 24-bit bitmap by hand from the image Qt holds. The memory backend keeps the
 * bytes as given. Callers ask clipboard() for the backend in use, which is the installed one if
 * there is one and the desktop's otherwise; a mutex guards that choice, but not the work done on
 * the backend afterwards.
 */
#include "platform/ui/Clipboard.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <mutex>

namespace platform::ui {

namespace {

using platform::os::ByteReader;
using platform::os::ByteWriter;

// The desktop clipboard through Qt. Qt's clipboard belongs to the GUI
// application and its thread; without an application it is not there.
class DesktopClipboard : public ClipboardBackend {
public:
    ClipboardResult putDib(std::string_view dib) override
    {
        QClipboard* board = available();
        if (!board)
            return ClipboardResult::CannotOpen;
        // Qt reads bitmaps as BMP files: put the file header in front.
        if (dib.size() < 4)
            return ClipboardResult::NoImage;
        // The bitmap begins with the size of its info header, which is why fewer than four bytes
        // are refused above.
        const std::uint32_t headerSize = ByteReader(dib).readU32();
        ByteWriter bmp;
        bmp.writeBytes(std::string_view("BM"));
        bmp.writeU32(static_cast<std::uint32_t>(14 + dib.size()));
        bmp.writeU32(0);
        // Offset of the pixels from the start of the file: a 40-byte info header gives 14 + 40 =
        // 54.
        bmp.writeU32(14 + headerSize);
        bmp.writeBytes(dib);
        const std::string& file = bmp.bytes();
        QImage image;
        if (!image.loadFromData(reinterpret_cast<const uchar*>(file.data()), static_cast<int>(file.size()), "BMP"))
            return ClipboardResult::NoImage;
        board->setImage(image);
        return ClipboardResult::Ok;
    }

    // The caller's string is assigned only at the end, so a failed read leaves it as it was.
    ClipboardResult getDib(std::string& dib) override
    {
        QClipboard* board = available();
        if (!board)
            return ClipboardResult::CannotOpen;
        const QImage picture = board->image();
        if (picture.isNull())
            return ClipboardResult::NoImage;
        // One fixed layout, three bytes a pixel with red first, lets the loop below ignore the
        // form the picture came in.
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        const std::uint32_t width = static_cast<std::uint32_t>(rgb.width());
        const std::uint32_t height = static_cast<std::uint32_t>(rgb.height());
        // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3)
        // & ~3 gives 16.
        const std::uint32_t rowSize = (3 * width + 3) & ~3u;
        ByteWriter out;
        out.writeU32(40);
        out.writeU32(width);
        out.writeU32(height);
        out.writeU16(1);  // planes
        out.writeU16(24); // bits per pixel
        out.writeU32(0);
        out.writeU32(rowSize * height);
        out.writeU32(3780);
        out.writeU32(3780);
        out.writeU32(0);
        out.writeU32(0);
        // A positive height in the header means the bottom row comes first, so the rows are
        // written from last to first.
        for (int y = rgb.height() - 1; y >= 0; --y) {
            const uchar* line = rgb.constScanLine(y);
            std::string row(rowSize, '\0');
            for (std::uint32_t x = 0; x < width; ++x) {
                row[3 * x] = static_cast<char>(line[3 * x + 2]); // blue first
                row[3 * x + 1] = static_cast<char>(line[3 * x + 1]);
                row[3 * x + 2] = static_cast<char>(line[3 * x]);
            }
            out.writeBytes(row);
        }
        dib = out.take();
        return ClipboardResult::Ok;
    }

private:
    // Gives null without an application, and also when the application is a plain QCoreApplication
    // with no GUI.
    static QClipboard* available()
    {
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    }
};

std::mutex g_mutex;
std::shared_ptr<ClipboardBackend> g_backend;

} // namespace

ClipboardResult MemoryClipboard::putDib(std::string_view dib)
{
    if (unavailable)
        return ClipboardResult::CannotOpen;
    contents = std::string(dib);
    return ClipboardResult::Ok;
}

ClipboardResult MemoryClipboard::getDib(std::string& dib)
{
    if (unavailable)
        return ClipboardResult::CannotOpen;
    if (!contents)
        return ClipboardResult::NoImage;
    dib = *contents;
    return ClipboardResult::Ok;
}

std::shared_ptr<ClipboardBackend> clipboard()
{
    static const std::shared_ptr<ClipboardBackend> kDesktop = std::make_shared<DesktopClipboard>();
    std::lock_guard lock(g_mutex);
    // The caller gets its own share of the backend, so one replaced meanwhile lives on until the
    // caller lets go of it.
    return g_backend ? g_backend : kDesktop;
}

void setClipboardBackend(std::shared_ptr<ClipboardBackend> backend)
{
    std::lock_guard lock(g_mutex);
    g_backend = std::move(backend);
}

} // namespace platform::ui
