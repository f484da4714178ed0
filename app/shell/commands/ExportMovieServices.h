#pragma once

#include "app/shell/commands/CommandServices.h"

#include <string>
#include <utility>

class VideoExporter;

// What "Export Movie..." asks of the main frame, the document, the current
// mode and the engine. The program's answers are
// DocumentExportMovieServices; tests put their own in its place.
class ExportMovieServices : public CommandServices {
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

    // The file of the current mode's first selected character; empty
    // without one.
    virtual std::string getSelectedCharacterPath() = 0;

    // The frame rate of the World's frames.
    virtual float getFrameRate() = 0;

    // The viewport view's window's outer size in pixels.
    virtual Size getViewWindowSize() = 0;

    // The exporter writes the scene's buffered run, as the view draws it, to
    // the path; AVIException when the movie cannot be written, false when the
    // exporter's frame observer stopped it.
    virtual bool exportMovie(VideoExporter& exporter, const std::string& path, int width, int height) = 0;
};
