#pragma once

#include "fileio/FileDialogOffers.h"

#include <climits>
#include <optional>
#include <string>
#include <vector>

// What one registered file format offers the Import command, the import
// and export file dialogs and its import and export options dialogs. It is
// entered with the format's class (QXFileIO::registerFormat), so a format
// is named in one place only.
struct FileFormatDescription {
    // What Import does with a file of the format.
    enum class ImportRoad {
        // Nothing: the file is not one the program understands.
        kNone,
        // The file alone, after the import options dialog.
        kWithOptions,
        // The file alone, without the import options dialog.
        kWithoutOptions,
        // The skeleton, then the motion file asked for (the Acclaim pair),
        // after the import options dialog.
        kSkeletonThenMotion,
    };

    // One entry of the export file dialog's filter and the file version it
    // writes, in the numbering of QXFileIO::setFileVersion; without one the
    // format object keeps the version it has.
    struct ExportEntry {
        std::string filterPair{};
        std::optional<int> fileVersion{};
    };

    // A dialog place after every format given a smaller one.
    static constexpr int kLastPlace = INT_MAX;

    // The factory key: the upper-cased extension of the format's files.
    std::string key{};
    // The extensions of its files, lower case, without the dot.
    std::vector<std::string> extensions{};
    ImportRoad importRoad = ImportRoad::kNone;

    // The import file dialog's entry of the format, a description and its
    // patterns followed by a bar (none: not offered there, or offered by
    // another format's entry), and its place among the entries (the same
    // place keeps the order of registration).
    std::string importFilterPair{};
    int importPlace = kLastPlace;
    // Whether the format's extensions join the dialog's first entry, the
    // animation files.
    bool animationFile = false;
    // Whether the entry is offered while a character is selected to take
    // the import (a file that makes a new character is not), and in a
    // character document.
    bool offeredWithSelection = true;
    bool offeredInCharacterDocument = false;

    // Whether the format's check of a file needs nothing the import options
    // dialog asks: a file it refuses is then refused before the dialog opens,
    // rather than after the person has gone through it.
    bool checkedBeforeOptions = false;

    // The export file dialog's entries of the format, and their place.
    std::vector<ExportEntry> exportEntries{};
    int exportPlace = kLastPlace;

    // The format's name in the Batch Mode dialog's format list (none: not
    // offered there).
    std::string batchEntry{};

    // What its import and export dialogs offer.
    FileDialogOffers dialogs{};

    // What an export of motion needs of the character before the format
    // touches its file, refused otherwise (QXFileIO::requireRecordedMotion):
    // frames recorded after the first, and, for a format that writes a
    // hierarchy, joints below the character's root when the character is
    // written alone.
    enum class ExportNeeds { Nothing, Recorded, JointsAndRecorded };
    // Not written here: QXFileIO::registerFormat enters the format class's
    // own kExportNeeds, the value its export checks.
    ExportNeeds exportNeeds = ExportNeeds::Nothing;
};
