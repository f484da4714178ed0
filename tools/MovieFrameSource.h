#pragma once

#include "tools/VideoFrameReader.h"

#include <memory>

class FrameBufferIterator;

// An open movie of a video plane: its reader and the frame-buffer position
// whose frame it shows. Destroying the source destroys the reader.
class MovieFrameSource {
public:
    // The position is not owned and may be null (no scene): frame 0 is
    // shown then.
    MovieFrameSource(FrameBufferIterator* frameIterator, std::unique_ptr<VideoFrameReader> reader)
        : m_frameIterator(frameIterator)
        , m_reader(std::move(reader))
    {
    }

    FrameBufferIterator* getFrameIterator() const { return m_frameIterator; }
    // Null when the movie could not be opened.
    VideoFrameReader* getReader() const { return m_reader.get(); }

private:
    FrameBufferIterator* m_frameIterator;
    std::unique_ptr<VideoFrameReader> m_reader;
};
