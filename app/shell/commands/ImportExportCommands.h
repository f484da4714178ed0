#pragma once

#include <optional>
#include <string>
#include <vector>

class FileCommandServices;
class FileIOInterface;
class QXFileIO;
class SceneFileCommands;

// The main frame's commands that bring interchange files into the scene
// and write characters out. An import picks the scene's format object by
// the file's upper-cased extension and takes the road its registration
// names (FileFormatCatalog), asking the Acclaim questions on that road, lets the
// user set the import options and has the current mode import the file
// list under a progress window. An export writes the selected characters
// (or every character) in the format of the chosen file's extension, after
// the export options.
class ImportExportCommands {
public:
    // What the format object of the Acclaim pair is told to read: the
    // skeleton, or the skeleton and its motion.
    static constexpr int kSkeletonContent = 1;
    static constexpr int kSkeletonAndMotionContent = 3;
    // The row the Import and Create Animation Event commands put an
    // animation event in.
    static constexpr int kImportCommandRow = 1;

    static constexpr const char* kUnsupportedFileType = "Unsupported file type: ";
    static constexpr const char* kNotUnderstood = " is not a file kestrova understands.\r\n";
    static constexpr const char* kCheckExtension = "(Is the file extension correct?)";
    static constexpr const char* kAmcQuestion = "Would you like to import an Acclaim Motion Capture (*.amc) file?";
    static constexpr const char* kAsfAloneQuestion = "Would you still like to import an Acclaim Skeleton (*.asf) file?";
    static constexpr const char* kAmcTitle = "Select Acclaim Motion Capture (*.amc) file to import";
    static constexpr const char* kAmcExtension = "amc";
    static constexpr const char* kImportProgressCaption = "Import progress";
    // Before the warnings of a file that was imported but may be damaged.
    static constexpr const char* kImportWarningIntro = "The file was imported, but it may not be whole:";
    static constexpr const char* kNoCharacterToExport = "Please select a character.";

    ImportExportCommands(FileCommandServices& services, SceneFileCommands& sceneFiles);

    // Import... and Create Animation Event: an import at the current frame.
    void onImport();
    // Unless the scene is full, a chosen file imported at the frame, its
    // animation event in the row.
    void importAtFrame(int frame, int row);
    // The import of one file. An external import (a new character's file,
    // on the document's behalf) asks no Acclaim questions, tells the
    // import dialog of no selected character and makes no timeline events.
    void importFile(const std::string& path, const std::string& extension, int frame, int row, bool external);

    // Export...: the selected characters (a default one when none is
    // selected), each through the mode's export.
    void onExport();
    // Export All: every character of the World, through the mode.
    void onExportAll();

    // The save dialog's filter of the formats an export writes, as the
    // registered formats give their entries.
    static std::string exportFilter();
    // The file version that the filter entry of the index (from 1) names,
    // in the numbering of QXFileIO::setFileVersion; none for an entry that
    // names no version.
    static std::optional<int> exportFileVersion(int filterIndex);

private:
    // The scene's format object by key, or null after telling the user the
    // key is not a format.
    QXFileIO* formatObject(const std::string& key);
    // The file list of an Acclaim skeleton, after the questions and the
    // motion file dialog; empty when the import ends.
    std::vector<std::string> acclaimFiles(const std::string& path, QXFileIO& io, bool external);
    // The format's check of the files before its options are asked for;
    // false, after telling the refusal, when the check refuses them.
    bool passesCheckBeforeOptions(const std::vector<std::string>& files, QXFileIO& io);
    // The import dialog's answer; false on Cancel.
    bool confirmImportOptions(QXFileIO& io, const std::string& path, bool external);
    void runImport(const std::vector<std::string>& files, QXFileIO& io, int frame, int row);
    // The export file and its format object after the export options; empty
    // when the export ends.
    std::string chooseExport(QXFileIO*& io);
    void exportList(const std::vector<int>& positions);

    FileCommandServices& m_services;
    SceneFileCommands& m_sceneFiles;
};
