#pragma once

#include "fileio/QXFileIO.h"
#include "platform/video/CompressionOptions.h"
#include "platform/video/MovieWriter.h"
#include "platform/video/VideoStreamHeader.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class FrameBufferIterator;
class ProgressClient;

namespace platform::ui {
class Widget;
}

// Writes a compressed AVI movie: the buffered simulation grabbed from the
// renderer frame by frame (exportMovie), or a list of BMP files
// (createFromImages). Discarded after one movie. Every failure closes what
// is open and raises AVIException. A failed movie export is abandoned, so
// the destination keeps what it held; a movie made from images keeps the
// frames written before the failure.
class VideoExporter : public QXFileIO {
public:
    static constexpr float kDefaultExportFrameRate = 30.0f;
    // The progress text of movie export.
    static constexpr const char* kExportingText = "Exporting AVI...";
    // Why a movie file could not be written, where the movie layer has no
    // words of its own.
    static constexpr const char* kNoFrameFormatText = "a frame's picture has no format a movie takes";
    static constexpr const char* kShortFrameText = "a frame's picture holds fewer pixels than its size";
    static constexpr const char* kNothingDrawnText = "no picture of the view could be drawn for a frame";

    // What movie export steps through: the current application mode's frame
    // and the view the renderer draws for it, read through the frame buffer
    // the cursor walks. forRunningEngine takes them from the engine facade's
    // current mode, the runtime engine's image exporter and the World.
    struct FrameSource {
        FrameBufferIterator* cursor = nullptr;
        std::function<int()> currentFrame;
        std::function<void(int frame)> goToFrame;
        // A packed bitmap of the current view; empty when nothing was drawn.
        std::function<std::vector<std::uint8_t>()> grabFrame;

        static FrameSource forRunningEngine();
    };

    // Told after each movie frame written: the frames written and the
    // number the range holds. False stops the export there; the frames
    // written are removed and whatever the path held stays.
    using FrameObserver = std::function<bool(int written, int total)>;

    explicit VideoExporter(ProgressClient* progress = nullptr);
    ~VideoExporter() override;

    void setParentWindow(const platform::ui::Widget* window) { m_parentWindow = window; }
    void setFileName(const std::string& path) { m_fileName = path; }
    void setFrameObserver(FrameObserver observer) { m_frameObserver = std::move(observer); }
    const std::string& getFileName() const { return m_fileName; }

    // Writes the export range of the buffered simulation to path at the
    // export frame rate (whole frames per second), with the Cinepak
    // defaults. The width and height size the stream's header only; the
    // frames have the grabbed images' size. Any failure, an exception of a
    // grab among them, passes on after the frames written so far are
    // removed. False when the frame observer stopped it.
    bool exportMovie(const std::string& path, int width, int height);
    bool exportMovie(const std::string& path, int width, int height, const FrameSource& source);
    // Writes one frame per BMP file to the file name set, at rate frames per
    // second, with the codec the user picks in the compression options
    // dialog. An empty list does nothing. A file that cannot be read is
    // shown in a message box and ends the movie there. Answers the number
    // of images the movie was made from.
    int createFromImages(const std::vector<std::string>& paths, const platform::ui::Widget* owner, int rate, int width,
                          int height);

    // The base's rates; the index of the first equal to the export frame
    // rate, else the last one (kNoPreselectedRate for none).
    int getFrameRates(int rate, std::vector<float>& rates) override;

    // The steps both writers take, in this order.
    void openFile();
    void createStream(int width, int height, int length, const platform::ui::Widget* owner, int rate, bool askUser);
    // The frames' bitmap information header with its colour table.
    void setFormat(std::span<const std::uint8_t> header);
    // One frame from a packed bitmap (header, colour table, rows). A header
    // with an image size of 0 stands for rows of their padded length.
    void writeFrame(std::int32_t position, std::span<const std::uint8_t> packedBitmap);
    // Releases the file; nothing is raised.
    void close();

    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;
    void loadCharacterFile(const std::string& path) override;
    void loadMotionFile(const std::string& path) override;
    void exportFile(const std::string& path) override;

    int getContentKind() const override { return kMotionContent; }
    // The movie export is no registered format: its dialog offers the
    // frame rates of the list, nothing of a figure's file.
    FileDialogOffers getDialogOffers() const override;

private:
    // Closes (or abandons, see m_abandonOnFailure) and raises message.
    // The message of the table, and, when the movie file could not be
    // written, why: the exception then names the file with it.
    [[noreturn]] void fail(const std::string& message, const std::string& why = std::string());
    // Completes the movie; a movie that cannot be completed is a frame that
    // cannot be written.
    void finish();

    platform::video::MovieWriter m_file;
    platform::video::VideoStreamHeader m_streamInfo;
    std::string m_fileName;
    ProgressClient* m_progress = nullptr;
    FrameObserver m_frameObserver;
    const platform::ui::Widget* m_parentWindow = nullptr;
    // Set by exportMovie: a failure then removes the frames written so far
    // instead of putting a cut movie in place.
    bool m_abandonOnFailure = false;
};
