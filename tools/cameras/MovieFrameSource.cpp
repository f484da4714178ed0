/*
 * Picks a movie reader by file extension, sets it up and opens the file, turning a QXException
 * into one line on standard error and a null reader. Callers therefore test getReader() after
 * open() instead of catching that exception.
 */
#include "tools/cameras/MovieFrameSource.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/PathUtils.h"
#include "base/core/util/StringUtils.h"
#include "scene/model/services/FileIOInterface.h"
#include "tools/cameras/VideoPicture.h"

#include <algorithm>
#include <cstdio>

namespace {

// The failure goes to standard error as a single line, whatever line
// breaks the message carries.
void writeMovieFailureLine(std::string message)
{
    // Runs before the closing newline is added, which it would otherwise turn into a space.
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    message += '\n';
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

MovieFrameSource::MovieFrameSource(FrameBufferIterator* frameIterator) : m_frameIterator(frameIterator) {}

// Defined here, where FileIOInterface is a complete type, as the unique_ptr needs it to delete the
// reader.
MovieFrameSource::~MovieFrameSource() = default;

void MovieFrameSource::open(const std::string& fileName)
{
    try {
        std::string key = getFileExtension(fileName);
        toUpperCase(key);
        std::unique_ptr<FileIOInterface> reader = ClassFactory<FileIOInterface>::getInstance().create(key, nullptr, true);
        m_reader = std::move(reader);
        m_reader->setVideoWidth(VideoPicture::kWidth);
        m_reader->setVideoHeight(VideoPicture::kHeight);
        ImportRequest request;
        request.cursor = m_frameIterator;
        m_reader->importMotion(fileName, request);
    } catch (const QXException& error) {
        // m_reader is already set when importMotion throws, so it is dropped here and a
        // half-opened reader is not handed out.
        m_reader.reset();
        writeMovieFailureLine(error.what());
    }
}
