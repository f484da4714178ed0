/*
 * Connects the movie reader to the import options and the frame buffer's timing. loadMotionFile
 * opens the movie and sets the options' range and rate from it; getVideoFrame then turns a
 * frame-buffer frame into a movie index using those options and has the reader draw it. The output
 * size has to be set before loading, because the reader builds its bitmap while opening.
 */
#include "fileio/AVIIO.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "fileio/AVIException.h"
#include "platform/ui/dialogs/PostedMessageBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

} // namespace

AVIIO::AVIIO() : m_reader(std::make_unique<AVIFrameReader>()) {}

// Only the output size is carried over, so the copy must load a movie itself before it has
// pictures to give.
AVIIO::AVIIO(const AVIIO& other) : QXFileIO(other), m_reader(std::make_unique<AVIFrameReader>())
{
    m_reader->setOutputWidth(other.m_reader->getOutputWidth());
    m_reader->setOutputHeight(other.m_reader->getOutputHeight());
}

AVIIO::~AVIIO()
{
    m_reader->close();
}

void AVIIO::registerInFactory()
{
    // The video plane's movies: neither imported nor offered in a file
    // dialog; their options are frames and timing, nothing of a figure.
    QXFileIO::registerFormat<AVIIO>({.key = kFormatKey,
                                     .extensions = {"avi"},
                                     .dialogs = {.exportUpAxis = false,
                                                 .exportUnits = false,
                                                 .exportScale = false,
                                                 .editExportFrameRate = false,
                                                 .exportMotionTransfer = false,
                                                 .importUpAxis = false,
                                                 .importLengthUnits = false,
                                                 .importAngleUnits = false,
                                                 .importScale = false,
                                                 .importMotionTransfer = false}},
                                    true);
}

void AVIIO::loadMotionFile(const std::string& path)
{
    m_reader->close();
    try {
        m_reader->open(path);
    } catch (const AVIException& error) {
        // The open can fail after the stream has been read, so the half-filled reader is cleared
        // before the error is shown and passed on. The import options below are not touched in
        // that case.
        m_reader->close();
        platform::ui::MessageRequest box;
        box.text = error.what();
        box.buttons = platform::ui::MessageButtons::Ok;
        platform::ui::postMessageBox(box);
        throw AVIException(error);
    }
    IOOptions& options = getImportOptions();
    options.startFrame = 1;
    options.endFrame = m_reader->getFrameCount();
    // The rate comes from whole milliseconds: 40 ms per frame gives 25, while 33 ms gives about
    // 30.3.
    options.frameRate = static_cast<float>(kMillisecondsPerSecond / m_reader->getMsPerFrame());
    options.frameOffset = 0;
}

void AVIIO::loadCharacterFile(const std::string& path)
{
    FileIOInterface::loadCharacterFile(path);
}

void AVIIO::exportFile(const std::string& path)
{
    FileIOInterface::exportFile(path);
}

const std::uint8_t* AVIIO::getVideoFrame(int frame)
{
    // A reference, so the range limits applied below stay in the stored import options for later
    // calls.
    IOOptions& options = getImportOptions();
    const FrameBufferIterator* cursor = getImportRequest().cursor;
    // Without a frame buffer the frames are taken as the movie's own.
    const double bufferRate = cursor != nullptr ? cursor->getFrameRate() : options.frameRate;
    // A movie faster than 1000 frames per second has a rate the integer
    // milliseconds cannot carry: keep the product inside int.
    const double scaled = std::trunc(static_cast<double>(options.frameRate) / bufferRate * frame);
    // Casting a double outside int's range is undefined, so the limit comes before the cast. With
    // a movie rate of 25 and a buffer rate of 100, frame 10 gives 2.5, truncated to 2.
    const double inRange = std::clamp(scaled, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    // At 0 ms per frame the movie's rate is infinite, and infinity times frame 0 is NaN, which
    // std::clamp lets through; it becomes index 0 here.
    int index = std::isnan(inRange) ? 0 : static_cast<int>(inRange);
    index -= options.frameOffset;

    const int last = m_reader->getFrameCount() - 1;
    if (options.startFrame < 0)
        options.startFrame = 0;
    if (options.endFrame > last)
        options.endFrame = last;
    // std::clamp needs its lower bound not to exceed its upper one, and with no movie open the end
    // has just become -1.
    if (options.endFrame < options.startFrame)
        options.endFrame = options.startFrame;
    index = std::clamp(index, options.startFrame, options.endFrame);
    return m_reader->draw(index);
}

// Takes effect at the next loadMotionFile; a movie already open keeps its output bitmap.
void AVIIO::setVideoWidth(int width)
{
    m_reader->setOutputWidth(width);
}

void AVIIO::setVideoHeight(int height)
{
    m_reader->setOutputHeight(height);
}

int AVIIO::getVideoFrameTime() const
{
    return m_reader->getFrameTime();
}
