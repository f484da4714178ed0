/*
 * Decodes a movie frame by frame and saves each frame as a bitmap file. A successful open has to
 * come first, because it sets the frame count that split loops over; without it split writes
 * nothing and answers 0. The two kinds of failure in split differ: a frame that cannot be decoded
 * throws AVIException, while a file that cannot be saved ends the loop with a short count.
 */
#include "fileio/VideoImporter.h"

#include "base/core/util/PathUtils.h"
#include "base/core/xml/Element.h"
#include "fileio/ExportFailureReport.h"
#include "fileio/AVIException.h"
#include "platform/ui/dialogs/PostedMessageBox.h"
#include "render/materials/DIB.h"
#include "render/materials/DIBException.h"
#include "scene/nodes/tree/ProgressClient.h"

using platform::video::MovieAccess;
using platform::video::MovieResult;
using platform::video::MovieResultKind;

namespace {

constexpr const char* kVideoImporterElement = "VideoImporter";

} // namespace

// The progress client may be null, and split then reports nothing. It is not deleted here, so a
// client that is given must outlive the split.
VideoImporter::VideoImporter(ProgressClient* progress) : m_progress(progress) {}

VideoImporter::~VideoImporter()
{
    close();
}

void VideoImporter::close()
{
    // Zeroing the count along with closing keeps split from looping over the frames of a movie
    // that is no longer open.
    m_file.close();
    m_width = 0;
    m_height = 0;
    m_frameCount = 0;
}

void VideoImporter::fail(const std::string& message)
{
    close();
    throw AVIException(message);
}

int VideoImporter::open()
{
    close();
    if (const MovieResult opened = m_file.open(m_fileName, MovieAccess::ReadWrite); !opened) {
        // A movie of no frames is as good as none.
        if (opened.kind() == MovieResultKind::NoFrames)
            fail(AVIException::kBadFormat);
        // The reader's own text is used only when openingMessage has no wording for this kind of
        // failure. No else is needed after the case above, as fail never returns.
        fail(AVIException::openingMessage(opened.kind()).value_or(opened.text()));
    }
    if (!m_file.openDecoder())
        fail(AVIException::kFrameOpenFailed);
    m_fileInfo = m_file.fileInfo();
    m_streamInfo = m_file.streamInfo();
    m_width = m_fileInfo.width;
    m_height = m_fileInfo.height;
    m_frameCount = m_fileInfo.length;
    (void)m_file.decodeFrame(0); // primes the decoder, as the first frame is asked for anyway
    return 0;
}

const std::uint8_t* VideoImporter::getFrame(std::int32_t index)
{
    if (!m_file.isOpen() || !m_file.decodeFrame(index))
        return nullptr;
    return m_file.frameBitmap().data();
}

int VideoImporter::split(const std::string& folder)
{
    std::string target = folder;
    // A folder written with the other separator still takes one separator.
    if (!target.empty() && target.back() == '\\')
        target.back() = '/';
    if (m_progress != nullptr)
        m_progress->setRange(0, m_frameCount);
    for (std::int32_t i = 0; i < m_frameCount; ++i) {
        const std::string file = makeNumberedFileName(target, kFileSuffix, i, kFileNameDigits);
        const std::uint8_t* frame = getFrame(i);
        if (frame == nullptr)
            throw AVIException(m_fileName + ": frame " + std::to_string(i) + " cannot be decoded");
        try {
            DIB::saveBMP(frame, file, true);
        } catch (const DIBException& error) {
            // Told as every file the program cannot write is.
            platform::ui::MessageRequest box;
            // An empty answer here means the exception's own text is shown instead.
            const std::string writeFailure = ExportFailureReport::writeFailureOf(error);
            box.text = writeFailure.empty() ? std::string(error.what()) : ExportFailureReport::text(writeFailure);
            box.icon = platform::ui::MessageIcon::Error;
            box.buttons = platform::ui::MessageButtons::Ok;
            platform::ui::postMessageBox(box);
            // The index equals the number of files written: a failure at index 3 leaves images 0
            // to 2, which are three.
            return i;
        }
        if (m_progress != nullptr)
            m_progress->setPosition(i);
    }
    return m_frameCount;
}

void VideoImporter::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.addElement(kVideoImporterElement));
}

void VideoImporter::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

void VideoImporter::loadCharacterFile(const std::string& path)
{
    // The class name is needed in this call: without it the override would call itself without
    // end.
    FileIOInterface::loadCharacterFile(path);
}

void VideoImporter::loadMotionFile(const std::string& path)
{
    FileIOInterface::loadMotionFile(path);
}

void VideoImporter::exportFile(const std::string& path)
{
    FileIOInterface::exportFile(path);
}
