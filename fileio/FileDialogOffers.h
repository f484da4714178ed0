#pragma once

// What the import and export dialogs offer for one file format, one answer
// per control the format may leave out; the defaults are what a format
// offers unless it says otherwise. Given where the format is registered
// (FileFormatDescription::dialogs) and read by the dialogs through
// QXFileIO::getDialogOffers. Where an answer follows the files chosen (the
// Acclaim formats'), the format's own function answers instead and the
// value here is the default it starts from.
struct FileDialogOffers {
    // The export dialog.
    bool exportUpAxis = true;
    bool exportUnits = true;
    bool exportScale = true;
    // The frame rate as a free edit, or as the list of rates the format
    // writes; where both are offered the edit wins.
    bool editExportFrameRate = true;
    bool exportFrameRateList = false;
    bool exportPassword = false;
    bool exportEnvironment = false;
    bool exportAscii = false;
    bool exportSpare = false;
    bool exportSpace = false;
    bool exportCharacterOffset = false;
    bool exportToTemplate = false;
    bool exportMotionTransfer = true;
    bool cleanupCurves = false;

    // The import dialog.
    bool importUpAxis = true;
    bool importLengthUnits = true;
    bool importAngleUnits = true;
    bool importScale = true;
    bool editImportFrameRate = false;
    bool importPassword = false;
    bool importMotionTransfer = true;
    bool selectTake = false;
    bool selectRootNode = false;
    bool importSpare = false;
    bool importSpace = false;
    bool importCharacterOffset = false;
    bool importFrameOffset = true;
    bool animationEvent = true;
    bool simulationEvents = true;
    bool hingeLimits = false;
    bool twistSwingLimits = false;
    bool autoStretchLimits = false;
};
