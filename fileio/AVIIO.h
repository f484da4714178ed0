#pragma once

#include "fileio/AVIFrameReader.h"
#include "fileio/QXFileIO.h"

#include <cstdint>
#include <memory>
#include <string>

// The movie format of the video plane: opens a movie and hands out the
// picture for each frame of the frame buffer, in step with it. Stores no
// options. Registered in the format factory under kFormatKey by
// registerInFactory, which the program calls at start-up.
class AVIIO : public QXFileIO {
public:
    static constexpr const char* kFormatKey = "AVI";

    AVIIO();
    // A copy opens nothing of the source's movie: it gets a fresh reader.
    AVIIO(const AVIIO& other);
    ~AVIIO() override;

    // Puts the class in ClassFactory<FileIOInterface> under "AVI"; a second
    // call raises DuplicateNameException.
    static void registerInFactory();

    void saveToXML(AdvXMLParser::Element&) const override {}
    void loadFromXML(AdvXMLParser::Element&) override {}

    // Opens the movie; the import options become start frame 1, end frame
    // the frame count, the movie's frame rate and offset 0. An AVIException
    // is shown in a message box (queued to the GUI thread when called off
    // it, without waiting) and then passed on, the reader closed.
    void loadMotionFile(const std::string& path) override;
    void loadCharacterFile(const std::string& path) override;
    void exportFile(const std::string& path) override;

    // The picture for frame-buffer frame n, read at the import frame rate
    // against the rate of the frame buffer the recording cursor walks, less
    // the import frame offset, kept inside the import range (which is first
    // kept inside the movie). Null while no movie is open.
    const std::uint8_t* getVideoFrame(int frame) override;
    void setVideoWidth(int width) override;
    void setVideoHeight(int height) override;
    int getVideoFrameTime() const override;

    int getContentKind() const override { return kOtherContent; }

    const AVIFrameReader& getReader() const { return *m_reader; }

private:
    std::unique_ptr<AVIFrameReader> m_reader;
};
