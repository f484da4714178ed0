#pragma once

#include <memory>
#include <string>

class FileIOInterface;
class FrameBufferIterator;

// An open movie of a video plane: the reader the format factory made for
// the file's extension and the frame-buffer position whose frame it shows.
// Destroying the source destroys the reader.
class MovieFrameSource {
public:
    // The position is not owned and may be null (no scene).
    explicit MovieFrameSource(FrameBufferIterator* frameIterator);
    ~MovieFrameSource();
    MovieFrameSource(const MovieFrameSource&) = delete;
    MovieFrameSource& operator=(const MovieFrameSource&) = delete;

    // Makes the reader registered under the upper-cased extension, sized to
    // VideoPicture and linked to the position, and has it open the file.
    // A QXException on the way leaves the source without a reader and its
    // message on standard error as one line.
    void open(const std::string& fileName);

    FrameBufferIterator* getFrameIterator() const { return m_frameIterator; }
    // Null until a file opened.
    FileIOInterface* getReader() const { return m_reader.get(); }

private:
    FrameBufferIterator* m_frameIterator;
    std::unique_ptr<FileIOInterface> m_reader;
};
