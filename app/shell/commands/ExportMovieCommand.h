#pragma once

#include "app/shell/commands/InterchangeFilters.h"

#include <string>
#include <vector>

class ExportMovieServices;
class VideoExporter;

// "Export Movie...": asks for an AVI file, shows the export options of a
// movie writer and writes the scene's buffered run between the version-control
// hooks of a save, behind a progress window that counts the frames and whose
// Cancel stops the export after the current frame, writing nothing. A failed
// export, or one that finds no recorded frame to write, leaves the file as it
// was and says so. It keeps nothing between runs but the filter chosen last,
// which is the program's.
class ExportMovieCommand {
public:
    // Not a movie filter: the first filter is preselected until a movie has
    // been exported.
    static constexpr const char* kInitialLastFilter = "FBX 6.0 Files (*.fbx)|*.fbx|";
    static constexpr const char* kDialogTitle = "Export as";
    static constexpr const char* kDefaultExtension = "avi";
    // The only type written, compared with the upper-cased extension.
    static constexpr const char* kMovieType = "AVI";
    static constexpr const char* kUnsupportedCaption = "Export Movie...";
    static constexpr const char* kUnsupportedMessage = "Unsupported file format.";
    static constexpr const char* kProgressCaption = "Export progress";
    // Shown, captioned kUnsupportedCaption, when the save range holds no
    // recorded frame (nothing simulated yet, or an import emptied the
    // recording).
    static constexpr const char* kNoFramesMessage =
        "There are no recorded frames to export, so no movie was written.\n"
        "Simulate the scene first, then export the movie.";
    // Shown, captioned kUnsupportedCaption, when the movie is written:
    // kWrittenStart, the file, kWrittenMiddle, the count of frames and
    // kWrittenFrames (kWrittenFrame for one).
    static constexpr const char* kWrittenStart = "The movie ";
    static constexpr const char* kWrittenMiddle = " was written: ";
    static constexpr const char* kWrittenFrames = " frames.";
    static constexpr const char* kWrittenFrame = " frame.";

    // Resets the filter chosen last. The services outlive the command.
    explicit ExportMovieCommand(ExportMovieServices& services);

    void run();

    // What is shown once a movie of that many frames is written.
    static std::string writtenMessage(const std::string& path, int frames);
    // The filter entries of the save dialog, in order.
    static std::vector<std::string> buildMovieFilterList();
    // The 1-based position of the first entry equal to `entry` (case
    // counts), or 1 when none is.
    static int findFilterIndex(const std::vector<std::string>& list, const std::string& entry);
    // The filter entry the last movie export was made with (GUI thread).
    static const std::string& getLastMovieFilter();
    // The progress line after each movie frame: "frame n of N".
    static std::string frameProgressText(int written, int total);

private:
    void exportTo(VideoExporter& exporter, const std::string& path);

    ExportMovieServices& m_services;
};
