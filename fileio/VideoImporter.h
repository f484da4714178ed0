#pragma once

#include "fileio/QXFileIO.h"
#include "platform/video/MovieInfo.h"
#include "platform/video/MovieReader.h"

#include <cstdint>
#include <string>

class ProgressClient;

// Splits an AVI movie into numbered BMP files. The movie is opened for
// reading and writing, as the AVI tools always did, so a movie the user
// may not change does not open.
class VideoImporter : public QXFileIO {
public:
    // Split frames are named by index with at least this many digits.
    static constexpr int kFileNameDigits = 4;
    static constexpr const char* kFileSuffix = ".bmp";

    explicit VideoImporter(ProgressClient* progress = nullptr);
    ~VideoImporter() override;

    void setFileName(const std::string& path) { m_fileName = path; }
    const std::string& getFileName() const { return m_fileName; }

    // Opens the movie, its first video stream and its decoder; AVIException
    // (everything closed first) when it cannot. Answers 0.
    int open();
    // Writes every frame into the folder as 0000.bmp, 0001.bmp, …; the
    // folder may end in "/" or "\". A file that cannot be written is shown
    // in a message box and ends the split; those written stay. Answers the
    // number of images written.
    int split(const std::string& folder);
    // Frame `index` decoded, as a packed bitmap owned by the importer and
    // valid until the next call; null when it cannot be decoded.
    const std::uint8_t* getFrame(std::int32_t index);

    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    std::int32_t getFrameCount() const { return m_frameCount; }

    void saveToXML(AdvXMLParser::Element& parent) const override;
    void loadFromXML(AdvXMLParser::Element& element) override;
    void loadCharacterFile(const std::string& path) override;
    void loadMotionFile(const std::string& path) override;
    void exportFile(const std::string& path) override;

    int getContentKind() const override { return kOtherContent; }

private:
    // Closes everything and raises message.
    [[noreturn]] void fail(const std::string& message);
    void close();

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_frameCount = 0;
    std::string m_fileName;
    platform::video::MovieReader m_file;
    platform::video::MovieFileInfo m_fileInfo;
    platform::video::MovieStreamInfo m_streamInfo;
    ProgressClient* m_progress = nullptr;
};
