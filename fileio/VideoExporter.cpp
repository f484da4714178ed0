/*
 * Makes an AVI movie from a row of pictures, grabbed from the running engine or loaded from BMP
 * files. Both writers share one path: openFile, createStream, setFormat with the first picture,
 * writeFrame for each picture, then finish. All steps work on the same m_file, so their order
 * matters. A step that goes wrong ends in fail, which lets go of the file before it throws;
 * m_abandonOnFailure decides whether that discards the movie or closes it with the frames it has.
 */
#include "fileio/VideoExporter.h"

#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/Element.h"
#include "fileio/AVIException.h"
#include "platform/ui/dialogs/CompressionDialog.h"
#include "platform/ui/dialogs/PostedMessageBox.h"
#include "platform/video/BitmapInfoHeader.h"
#include "platform/video/CodecList.h"
#include "render/materials/DIB.h"
#include "render/materials/DIBException.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/ProgressClient.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

using platform::video::BitmapInfoHeader;
using platform::video::MovieResult;
using platform::video::MovieResultKind;

namespace {

constexpr const char* kVideoExporterElement = "VideoExporter";
constexpr std::uint32_t kBytesPerPixelOfStream = 3;

// The bytes of a packed bitmap's header and colour table.
std::size_t movieHeaderAndTableBytes(const BitmapInfoHeader& header)
{
    return BitmapInfoHeader::kSize + static_cast<std::size_t>(header.coloursUsed) * BitmapInfoHeader::kPaletteEntrySize;
}

// The rows' bytes: the header's image size, or, where it gives 0 (as for
// uncompressed frames, and every frame grabbed from the renderer), the
// padded row length times the height.
std::size_t moviePixelBytes(const BitmapInfoHeader& header)
{
    if (header.imageSize != 0)
        return header.imageSize;
    // A bitmap stored top row first has a negative height, hence the absolute value. The height is
    // widened to 64 bits beforehand because the lowest 32-bit value has no positive counterpart in
    // 32 bits.
    return header.rowBytes() * static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(header.height)));
}

// The whole of a block from DIB::loadBMP, whose length is known only from
// its header.
std::span<const std::uint8_t> loadedBitmapBlock(const std::uint8_t* image)
{
    // The image must hold at least kSize bytes, as nothing but its header tells how long it is.
    const std::optional<BitmapInfoHeader> header =
        BitmapInfoHeader::read(std::span<const std::uint8_t>(image, BitmapInfoHeader::kSize));
    // An empty span is turned down later by the size checks in setFormat and writeFrame, which
    // raise the error.
    if (!header)
        return {};
    return {image, movieHeaderAndTableBytes(*header) + moviePixelBytes(*header)};
}

// Lets a unique_ptr give the block back through DIB::freeImage, also when setFormat or writeFrame
// throws while the picture is held.
struct LoadedBitmapRelease {
    void operator()(std::uint8_t* image) const { DIB::freeImage(image); }
};

void showMovieNotice(const std::string& text)
{
    platform::ui::MessageRequest box;
    box.text = text;
    box.buttons = platform::ui::MessageButtons::Ok;
    platform::ui::postMessageBox(box);
}

} // namespace

VideoExporter::FrameSource VideoExporter::FrameSource::forRunningEngine()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    RuntimeEngine* runtime = RuntimeEngine::getInstance();
    World* world = World::getInstance();
    if (engine == nullptr || runtime == nullptr || world == nullptr)
        throw QXException("Movie export needs the simulation engine and its World.");
    FrameSource source;
    source.cursor = &world->getSimulationCursor();
    // The mode is asked for at each call, so a change of mode during the export is followed. The
    // engine and runtime are held as plain pointers and must outlive the source.
    source.currentFrame = [engine] { return engine->getCurrentMode()->getCurrentFrame(); };
    source.goToFrame = [engine](int frame) { engine->getCurrentMode()->goToFrame(frame); };
    source.grabFrame = [runtime] { return runtime->getImageExporter().grabFrame(); };
    return source;
}

FileDialogOffers VideoExporter::getDialogOffers() const
{
    return {.exportUpAxis = false,
            .exportUnits = false,
            .exportScale = false,
            .editExportFrameRate = false,
            .exportFrameRateList = true,
            .exportMotionTransfer = false};
}

VideoExporter::VideoExporter(ProgressClient* progress) : m_progress(progress)
{
    getExportOptions().frameRate = kDefaultExportFrameRate;
}

VideoExporter::~VideoExporter()
{
    // close drops the result, where finish would turn a failed closing into an exception that must
    // not leave a destructor.
    close();
}

void VideoExporter::fail(const std::string& message, const std::string& why)
{
    if (m_abandonOnFailure)
        m_file.discard();
    else
        close();
    if (why.empty())
        throw AVIException(message);
    throw AVIException(message, m_fileName + ": " + why);
}

void VideoExporter::openFile()
{
    // A kind of failure without a message in the table is reported in the movie layer's own words.
    if (const MovieResult opened = m_file.openFile(m_fileName); !opened)
        fail(AVIException::openingMessage(opened.kind()).value_or(opened.text()), opened.text());
}

void VideoExporter::createStream(int width, int height, int length, const platform::ui::Widget* owner, int rate,
                                 bool askUser)
{
    m_streamInfo = platform::video::VideoStreamHeader{};
    // Rate over scale is the frames per second, so 30 over 1 plays 30 frames a second. A negative
    // rate becomes 0 instead of wrapping to a huge unsigned number.
    m_streamInfo.rate = static_cast<std::uint32_t>(std::max(rate, 0));
    m_streamInfo.scale = 1;
    m_streamInfo.length = length;
    m_streamInfo.width = width;
    m_streamInfo.height = height;
    // Room for one uncompressed frame: 640 by 480 gives 640 * 480 * 3 = 921600 bytes. Negative
    // sizes are raised to 0 before the cast for the same reason as the rate.
    m_streamInfo.suggestedBufferSize =
        static_cast<std::uint32_t>(std::max(width, 0)) * static_cast<std::uint32_t>(std::max(height, 0)) * kBytesPerPixelOfStream;
    m_streamInfo.quality = platform::video::VideoStreamHeader::kDefaultQuality;
    // Here the file itself is made with its stream, so opening failures
    // show up now as well.
    if (const MovieResult made = m_file.createVideoStream(m_streamInfo); !made)
        fail(made.kind() == MovieResultKind::ReadOnly ? std::string(AVIException::kReadOnly)
                                                      : AVIException::openingMessage(made.kind()).value_or(made.text()),
             made.text());

    platform::video::CompressionOptions options; // the Cinepak defaults
    if (askUser) {
        // The request lists the codecs in the order of this vector, so the index chosen in the
        // dialog can be used on it directly. The vector must stay unchanged until the choice is
        // read.
        const std::vector<platform::video::CodecInfo> codecs = platform::video::availableCodecs();
        platform::ui::CompressionRequest request;
        for (const platform::video::CodecInfo& codec : codecs)
            request.codecs.push_back(
                {codec.name, codec.code.value(), codec.takesQuality, codec.takesKeyFrameInterval, codec.takesDataRate});
        request.offerKeyFrameInterval = true;
        request.offerDataRate = true;
        request.owner = owner;
        const std::optional<platform::ui::CompressionChoice> choice = platform::ui::compressionDialog(request);
        // Leaving the dialog without a choice counts as a failure: the file is let go and
        // AVIException raised.
        if (!choice || choice->codecIndex >= codecs.size())
            fail(AVIException::kCodecNotSelected);
        options.codec = codecs[choice->codecIndex].code;
        options.quality = choice->quality;
        options.keyFrameInterval = choice->keyFrameInterval;
        options.dataRate = choice->dataRate;
    }
    if (const MovieResult compressed = m_file.makeCompressedStream(options); !compressed) {
        // The cases need no break, because fail does not return.
        switch (compressed.kind()) {
        case MovieResultKind::NoCompressor:
        case MovieResultKind::Unsupported: fail(AVIException::kNoCompressor, compressed.text());
        case MovieResultKind::OutOfMemory: fail(AVIException::kStreamOutOfMemory, compressed.text());
        default: fail(compressed.text(), compressed.text());
        }
    }
}

void VideoExporter::setFormat(std::span<const std::uint8_t> header)
{
    // The span may be a whole picture, as both writers pass it; only the header and colour table
    // are handed on.
    const std::optional<BitmapInfoHeader> parsed = BitmapInfoHeader::read(header);
    if (!parsed || header.size() < movieHeaderAndTableBytes(*parsed))
        fail(AVIException::kFormatRefused, VideoExporter::kNoFrameFormatText);
    if (const MovieResult set = m_file.setFrameFormat(header.first(movieHeaderAndTableBytes(*parsed))); !set)
        fail(AVIException::kFormatRefused, set.text());
}

void VideoExporter::writeFrame(std::int32_t position, std::span<const std::uint8_t> packedBitmap)
{
    const std::optional<BitmapInfoHeader> header = BitmapInfoHeader::read(packedBitmap);
    if (!header)
        fail(AVIException::kWriteDiscError, VideoExporter::kNoFrameFormatText);
    const std::size_t offset = movieHeaderAndTableBytes(*header);
    const std::size_t count = moviePixelBytes(*header);
    // The first test keeps the subtraction from wrapping below zero. With an offset of 40 and 100
    // bytes given, 60 are left for the rows, so a count of 61 is refused.
    if (packedBitmap.size() < offset || packedBitmap.size() - offset < count)
        fail(AVIException::kWriteDiscError, VideoExporter::kShortFrameText);
    if (const MovieResult written = m_file.writeFrame(position, packedBitmap.subspan(offset, count), true); !written)
        fail(AVIException::kWriteDiscError, written.text());
}

void VideoExporter::close()
{
    (void)m_file.close();
}

void VideoExporter::finish()
{
    // Throws by itself instead of through fail, since the file has already been closed here.
    if (const MovieResult closed = m_file.close(); !closed)
        throw AVIException(AVIException::kWriteDiscError, m_fileName + ": " + closed.text());
}

bool VideoExporter::exportMovie(const std::string& path, int width, int height)
{
    // The engine is looked up before the other overload runs, so without one the export ends
    // before a file is opened.
    return exportMovie(path, width, height, FrameSource::forRunningEngine());
}

bool VideoExporter::exportMovie(const std::string& path, int width, int height, const FrameSource& source)
{
    m_fileName = path;
    // Set ahead of openFile, so a failure to open already discards.
    m_abandonOnFailure = true;
    openFile();
    // The movie is the scene's, not a character's.
    setExportRequest(makeExportRequest(nullptr, source.cursor));
    const ExportRequest& request = getExportRequest();
    createStream(width, height, request.lastFrame - request.firstFrame + 1, m_parentWindow,
                 static_cast<int>(request.frameRate), false);
    try {
        // The step is the ratio of the rates, rounded to the nearest whole: a buffer at 100 and a
        // movie at 30 give 3.33, so step 3; 25 and 60 give 0.42, which rounds to 0 and is raised
        // to 1. Without a cursor both rates are equal and each frame is taken.
        const float bufferRate = source.cursor != nullptr ? source.cursor->getFrameRate() : request.frameRate;
        // At least one buffered frame per movie frame, or the loop would
        // never leave the current one.
        const int step = std::max(1, static_cast<int>(std::floor(bufferRate / request.frameRate + 0.5f)));
        if (source.cursor != nullptr)
            source.cursor->goToStart();
        clampExportRange();
        source.goToFrame(request.firstFrame);
        reportRange(0, request.lastFrame - request.firstFrame);

        // The range's both ends are written: 0 to 130 is 131 frames, as
        // every other export counts them.
        // Frame 0 is the pose before the first step: without a recorded
        // frame there is no movie.
        const bool recorded = source.cursor == nullptr || source.cursor->getNumFrames() > 1;
        std::int32_t position = 0;
        // The frame is read back because the mode decides where goToFrame lands.
        int current = source.currentFrame();
        // Counts both ends: from 0 to 130 in steps of 4 there are 130 / 4 + 1 = 33 frames, the
        // last at 128.
        const int total = recorded && current <= request.lastFrame ? (request.lastFrame - current) / step + 1 : 0;
        while (recorded && current <= request.lastFrame) {
            const std::vector<std::uint8_t> image = source.grabFrame();
            if (image.empty())
                fail(AVIException::kWriteDiscError, VideoExporter::kNothingDrawnText); // no frame to write
            if (position == 0)
                setFormat(image);
            writeFrame(position, image);
            ++position;
            reportAdvance(step, kExportingText);
            // position is already advanced, so the observer first hears 1. Stopping skips finish,
            // which would complete the movie.
            if (m_frameObserver && !m_frameObserver(position, total)) {
                m_file.discard();
                return false;
            }
            source.goToFrame(current + step);
            const int next = source.currentFrame();
            if (next <= current)
                break; // the mode went no further: the buffer ends here
            current = next;
        }
    } catch (const AVIException&) {
        throw; // abandoned already
    } catch (...) {
        // An exception from the frame source, such as a failed grab, has not passed through fail,
        // so the file is discarded here.
        m_file.discard();
        throw;
    }
    finish();
    return true;
}

int VideoExporter::createFromImages(const std::vector<std::string>& paths, const platform::ui::Widget* owner, int rate,
                                    int width, int height)
{
    if (paths.empty())
        return 0;
    openFile();
    const int count = static_cast<int>(paths.size());
    createStream(width, height, count, owner, rate, true);
    if (m_progress != nullptr)
        m_progress->setRange(0, count);
    int written = 0;
    for (int i = 0; i < count; ++i) {
        // Declared inside the loop, so one picture is freed before the next is loaded.
        std::unique_ptr<std::uint8_t, LoadedBitmapRelease> image;
        try {
            image.reset(DIB::loadBMP(paths[static_cast<std::size_t>(i)], true));
        } catch (const DIBException& error) {
            // The movie keeps the frames before it.
            showMovieNotice(error.what());
            // Leads on to finish: if the third of five files cannot be read, the movie is
            // completed with two frames and 2 is returned.
            break;
        }
        const std::span<const std::uint8_t> block = loadedBitmapBlock(image.get());
        if (i == 0)
            setFormat(block);
        writeFrame(i, block);
        written = i + 1;
        if (m_progress != nullptr)
            m_progress->setPosition(i);
    }
    finish();
    return written;
}

int VideoExporter::getFrameRates(int rate, std::vector<float>& rates)
{
    QXFileIO::getFrameRates(rate, rates);
    const float current = getExportOptions().frameRate;
    // The comparison is exact, so a rate that differs slightly from a listed one falls through to
    // the last index. An empty list gives -1.
    for (std::size_t i = 0; i < rates.size(); ++i)
        if (rates[i] == current)
            return static_cast<int>(i);
    return static_cast<int>(rates.size()) - 1;
}

void VideoExporter::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.addElement(kVideoExporterElement));
}

void VideoExporter::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

// This and the next two methods name FileIOInterface outright, which passes over any version
// QXFileIO has of them.
void VideoExporter::loadCharacterFile(const std::string& path)
{
    FileIOInterface::loadCharacterFile(path);
}

void VideoExporter::loadMotionFile(const std::string& path)
{
    FileIOInterface::loadMotionFile(path);
}

void VideoExporter::exportFile(const std::string& path)
{
    FileIOInterface::exportFile(path);
}
