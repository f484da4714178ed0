#pragma once

#include <string>
#include <utility>

class VideoExporter;

// What "Export Movie..." asks of the main frame, the document, the current
// mode and the engine. The program's answers are
// DocumentExportMovieServices; tests put their own in its place.
class ExportMovieServices {
public:
    struct Size {
        int width = 0;
        int height = 0;
        constexpr bool operator==(const Size&) const = default;
    };

    virtual ~ExportMovieServices() = default;

    // The folder the save dialog starts in, and keeping the chosen file's
    // folder for the next time.
    virtual std::string getExportFolder() = 0;
    virtual void storeExportFolder(const std::string& path) = 0;

    // The current mode's first selected character: its display name and
    // its file; empty texts without one.
    virtual std::string getSelectedCharacterName() = 0;
    virtual std::string getSelectedCharacterPath() = 0;

    // The document's save range, and the frame rate of the World's frames.
    virtual std::pair<int, int> getSaveRange() = 0;
    virtual float getFrameRate() = 0;

    // The viewport view: whether there is one, a redraw, and its window's
    // outer size in pixels.
    virtual bool hasView() = 0;
    virtual void requestRedraw() = 0;
    virtual Size getViewWindowSize() = 0;

    // The document's version-control hooks around a file that is written.
    virtual void preSave(const std::string& path) = 0;
    virtual void postSave(const std::string& path) = 0;

    // The exporter writes the scene's buffered run, as the view draws it, to
    // the path; AVIException when the movie cannot be written, false when the
    // exporter's frame observer stopped it.
    virtual bool exportMovie(VideoExporter& exporter, const std::string& path, int width, int height) = 0;
};
