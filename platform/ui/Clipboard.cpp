#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <mutex>

namespace platform::ui {

namespace {

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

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
        const std::uint32_t headerSize = static_cast<std::uint8_t>(dib[0]) | (static_cast<std::uint8_t>(dib[1]) << 8)
            | (static_cast<std::uint8_t>(dib[2]) << 16) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(dib[3])) << 24);
        std::string file = "BM";
        put32(file, static_cast<std::uint32_t>(14 + dib.size()));
        put32(file, 0);
        put32(file, 14 + headerSize);
        file.append(dib);
        QImage image;
        if (!image.loadFromData(reinterpret_cast<const uchar*>(file.data()), static_cast<int>(file.size()), "BMP"))
            return ClipboardResult::NoImage;
        board->setImage(image);
        return ClipboardResult::Ok;
    }

    ClipboardResult getDib(std::string& dib) override
    {
        QClipboard* board = available();
        if (!board)
            return ClipboardResult::CannotOpen;
        const QImage picture = board->image();
        if (picture.isNull())
            return ClipboardResult::NoImage;
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        const std::uint32_t width = static_cast<std::uint32_t>(rgb.width());
        const std::uint32_t height = static_cast<std::uint32_t>(rgb.height());
        const std::uint32_t rowSize = (3 * width + 3) & ~3u;
        dib.clear();
        put32(dib, 40);
        put32(dib, width);
        put32(dib, height);
        dib += std::string{'\x01', '\x00', '\x18', '\x00'}; // 1 plane, 24 bits
        put32(dib, 0);
        put32(dib, rowSize * height);
        put32(dib, 3780);
        put32(dib, 3780);
        put32(dib, 0);
        put32(dib, 0);
        for (int y = rgb.height() - 1; y >= 0; --y) {
            const uchar* line = rgb.constScanLine(y);
            std::string row(rowSize, '\0');
            for (std::uint32_t x = 0; x < width; ++x) {
                row[3 * x] = static_cast<char>(line[3 * x + 2]); // blue first
                row[3 * x + 1] = static_cast<char>(line[3 * x + 1]);
                row[3 * x + 2] = static_cast<char>(line[3 * x]);
            }
            dib += row;
        }
        return ClipboardResult::Ok;
    }

private:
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
    static const std::shared_ptr<ClipboardBackend> desktop = std::make_shared<DesktopClipboard>();
    std::lock_guard lock(g_mutex);
    return g_backend ? g_backend : desktop;
}

void setClipboardBackend(std::shared_ptr<ClipboardBackend> backend)
{
    std::lock_guard lock(g_mutex);
    g_backend = std::move(backend);
}

} // namespace platform::ui
