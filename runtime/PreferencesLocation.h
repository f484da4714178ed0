#pragma once

#include <string>

// Where the files the program writes over a file of its data folder (the
// version-control and view preferences, the keyboard profiles, the timeline
// preferences, the user's materials) are kept: beside the shipped file when
// its folder may be written, otherwise under the same name in the program's
// state folder, where they are also read back from first. A shipped file in
// a read-only install is never written. The files the user saves into a
// folder of the data folder (the custom characters) are kept the same way,
// below the same path in the state folder.
class PreferencesLocation {
public:
    // The program whose state folder takes the preferences.
    static constexpr const char* kProgramName = "kestrova";

    // The file to read for the shipped file at path: the copy written in
    // its place when there is one, else path itself.
    static std::string forReading(const std::string& path);
    // The file to write for the shipped file at path.
    static std::string forWriting(const std::string& path);

    // The folder to save into for `folder`: itself when it may be written
    // or lies outside `dataFolder`, otherwise its path below `dataFolder`
    // taken below the state folder, made when missing.
    static std::string folderForWriting(const std::string& folder, const std::string& dataFolder);
    // The folder that holds what was saved for `folder`, to be read beside
    // `folder` itself: that state folder when it exists, else folder.
    static std::string folderForReading(const std::string& folder, const std::string& dataFolder);
};
