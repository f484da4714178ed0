/*
 * Describes the interchange formats to QXFileIO, one call per format class, in a single function
 * that runs once at startup or whenever the program first needs it. Each description joins the
 * factory key and file extensions to the format's dialog entries and to the option controls that
 * differ from the defaults. Two orders matter here: the place numbers sort the import and export
 * entries, while the sequence of the calls sets the order of the animation patterns and of the
 * batch names. Moving a call therefore changes what the user sees even when its place numbers stay
 * the same.
 */
#include "fileio/FileIORegistration.h"

#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "fileio/formats/Acclaim2CharacterIO.h"
#include "fileio/formats/Acclaim2MotionIO.h"
#include "fileio/formats/AcclaimIO.h"
#include "fileio/formats/BVHIO.h"
#include "fileio/formats/CDLCharacterIO.h"
#include "fileio/formats/CSMMotionIO.h"
#include "fileio/formats/FBXIO.h"
#include "fileio/formats/OBJIO.h"
#include "fileio/formats/QXCamIO.h"
#include "fileio/formats/QXCIO.h"
#include "fileio/formats/VIO.h"
#include "fileio/formats/VSKIO.h"
#include "fileio/formats/VSTIO.h"
#include "fileio/formats/XSIIO.h"

#include <atomic>
#include <optional>

namespace {

using Road = FileFormatDescription::ImportRoad;

// The filter pairs of the interchange formats' own files.
constexpr const char* kAsfFilter = "ASF Files (*.asf)|*.asf|";
// A pair is a description, a bar, the patterns and a closing bar. The catalog appends pairs to
// each other with nothing between them, so without the closing bar the patterns would run into the
// next format's description.
constexpr const char* kAmcFilter = "AMC Files (*.amc)|*.amc|";
// Serves the import entry and the first export entry of FBX alike, so both dialogs show the same
// wording.
constexpr const char* kFbxFilter = "FBX Files (*.fbx)|*.fbx|";

} // namespace

// By place, these calls give the import order ASF, AMC, BVH, FBX, CSM, CDL, OBJ, VST/VSK, V, XSI,
// camera, and the export order ASF, AMC, BVH, CSM, FBX, XSI, V, stored characters. The animation
// patterns follow the calls instead: asf, amc, bvh, csm, fbx, xsi, vst, vsk, v. Designated
// initializers have to keep the order in which the members are declared, and a member left out
// keeps its default.
void registerFileIOClasses()
{
    static std::atomic<bool> registered{false};
    // The exchange sets the flag and reads its old value in one step, so of two threads calling
    // together only one goes on. The flag is set before the first format is entered and is not
    // reset, so a call that fails partway cannot be repeated either.
    if (registered.exchange(true))
        throw QXException("registerFileIOClasses() runs once per process.");
    // The calls below are the one list of the format keys, in registration
    // order; a new format adds its call here. The movie reader's "AVI" is
    // registered by the program through the reader's own function. Each
    // description gives the format's place in the import and export file
    // dialogs' filters (the animation files' entry lists the animation
    // formats' patterns in this order) and what its options dialogs offer
    // where that differs from FileDialogOffers' defaults.
    QXFileIO::registerFormat<QXCIO>({.key = QXCIO::kKey,
                                     .extensions = {"kpc"},
                                     .exportEntries = {{FileTypes::kCharacterFilter, std::nullopt}},
                                     .exportPlace = 80,
                                     .dialogs = {.exportUpAxis = false,
                                                 .exportUnits = false,
                                                 .exportScale = false,
                                                 .editExportFrameRate = false,
                                                 .exportMotionTransfer = false,
                                                 .importMotionTransfer = false}});
    // Place 100 puts cameras after the other import entries made here. The format is not marked as
    // an animation file, so "*.qxcam" stays out of the combined entry, and with no export entries
    // it does not appear in the export dialog. Up axis, units and the frame and event controls are
    // switched off, while the import scale keeps its default of true.
    QXFileIO::registerFormat<QXCamIO>({.key = QXCamIO::kKey,
                                       .extensions = {"qxcam"},
                                       .importRoad = Road::kWithOptions,
                                       .importFilterPair = FileTypes::kCameraFilter,
                                       .importPlace = 100,
                                       .dialogs = {.importUpAxis = false,
                                                   .importLengthUnits = false,
                                                   .importAngleUnits = false,
                                                   .importFrameOffset = false,
                                                   .animationEvent = false,
                                                   .simulationEvents = false}});
    // Place 10 puts the skeleton file first in both dialogs. The plain ASF entry and the 2.0 entry
    // write the same version, so only the 1.1 entry changes the output. The version constants come
    // from Acclaim2CharacterIO, the skeleton format, although the registered class is AcclaimIO.
    // With kSkeletonThenMotion, choosing an .asf file leads on to a request for the motion file.
    QXFileIO::registerFormat<AcclaimIO>(
        {.key = AcclaimIO::kKey,
         .extensions = {"asf"},
         .importRoad = Road::kSkeletonThenMotion,
         .importFilterPair = kAsfFilter,
         .importPlace = 10,
         .animationFile = true,
         .exportEntries = {{kAsfFilter, Acclaim2CharacterIO::kVersion20},
                           {"ASF 1.1 Files (*.asf)|*.asf|", Acclaim2CharacterIO::kVersion110},
                           {"ASF 2.0 Files (*.asf)|*.asf|", Acclaim2CharacterIO::kVersion20}},
         .exportPlace = 10,
         // Batch Mode lists the skeleton-and-motion pair under one name; the
         // scene copies the skeleton's options into the motion format's.
         .batchEntry = "ASF/AMC",
         // The root node, the whole tree, the character offset, the import
         // frame rate and the export's motion transfer follow the files
         // chosen: the format answers those itself.
         .dialogs = {.exportUpAxis = false,
                     .importLengthUnits = false,
                     .importAngleUnits = false,
                     .importScale = false,
                     .importSpace = true,
                     .twistSwingLimits = true}});
    // Motion files keep a key and dialog entries of their own beside the pair, at place 20,
    // directly after the skeleton. There is no batch entry, so Batch Mode lists the motion only
    // through "ASF/AMC". The versions are Acclaim2MotionIO's own constants and are not to be
    // swapped with the skeleton format's. This is the one description here that offers a free edit
    // of the import frame rate, and the one that offers the character offset.
    QXFileIO::registerFormat<Acclaim2MotionIO>(
        {.key = Acclaim2MotionIO::kKey,
         .extensions = {"amc"},
         .importRoad = Road::kWithOptions,
         .importFilterPair = kAmcFilter,
         .importPlace = 20,
         .animationFile = true,
         .exportEntries = {{kAmcFilter, Acclaim2MotionIO::kVersion20},
                           {"AMC 1.1 Files (*.amc)|*.amc|", Acclaim2MotionIO::kVersion11},
                           {"AMC 2.0 Files (*.amc)|*.amc|", Acclaim2MotionIO::kVersion20}},
         .exportPlace = 20,
         // The root node, the whole tree and the limits follow whether a
         // skeleton file was found: the format answers those itself.
         .dialogs = {.exportSpace = true,
                     .exportCharacterOffset = true,
                     .exportToTemplate = true,
                     .cleanupCurves = true,
                     .importLengthUnits = false,
                     .importAngleUnits = false,
                     .importScale = false,
                     .editImportFrameRate = true,
                     .importSpace = true,
                     .importCharacterOffset = true}});
    // The export entry carries no version, so the format object keeps the one it has. With the
    // rate edit off and the rate list left at its default of false, the export dialog offers no
    // frame rate at all. The batch name equals the key, so keyOfBatchEntry gives back the same
    // text.
    QXFileIO::registerFormat<BVHIO>({.key = BVHIO::kKey,
                                     .extensions = {"bvh"},
                                     .importRoad = Road::kWithOptions,
                                     .importFilterPair = "BVH Files (*.bvh)|*.bvh|",
                                     .importPlace = 30,
                                     .animationFile = true,
                                     .exportEntries = {{"BVH Files (*.bvh)|*.bvh|", std::nullopt}},
                                     .exportPlace = 30,
                                     .batchEntry = BVHIO::kKey,
                                     // The file's frame time is always the recording's period.
                                     .dialogs = {.editExportFrameRate = false,
                                                 .exportSpace = true,
                                                 .cleanupCurves = true,
                                                 .selectRootNode = true,
                                                 .importSpace = true,
                                                 .twistSwingLimits = true}});
    // A character description makes a new character.
    QXFileIO::registerFormat<CDLCharacterIO>({.key = CDLCharacterIO::kKey,
                                              .extensions = {"cdl"},
                                              .importRoad = Road::kWithoutOptions,
                                              .importFilterPair = "CDL Files (*.cdl)|*.cdl|",
                                              .importPlace = 50,
                                              .offeredWithSelection = false,
                                              .dialogs = {.exportUpAxis = false,
                                                          .exportUnits = false,
                                                          .editExportFrameRate = false,
                                                          .importFrameOffset = false,
                                                          .animationEvent = false,
                                                          .simulationEvents = false,
                                                          .twistSwingLimits = true}});
    // Marker motion: its refusal onto a character needs none of the import
    // options.
    QXFileIO::registerFormat<CSMMotionIO>({.key = CSMMotionIO::kKey,
                                           .extensions = {"csm"},
                                           .importRoad = Road::kWithOptions,
                                           .importFilterPair = "CSM Files (*.csm)|*.csm|",
                                           .importPlace = 45,
                                           .animationFile = true,
                                           .checkedBeforeOptions = true,
                                           .exportEntries = {{"CSM Files (*.csm)|*.csm|", std::nullopt}},
                                           .exportPlace = 40,
                                           .batchEntry = CSMMotionIO::kKey});
    // The plain FBX entry writes version 6.0, the same as the entry that names it, and 5.0 has to
    // be chosen explicitly. The rate edit must be off for the list of rates to be used, since the
    // edit wins where both are offered. Import place 40 comes before CSM's 45, but export place 50
    // comes after CSM's 40, so the two dialogs order these formats differently. Passwords and the
    // choice of a take are offered for this format alone among those registered here.
    QXFileIO::registerFormat<FBXIO>({.key = FBXIO::kKey,
                                     .extensions = {"fbx"},
                                     .importRoad = Road::kWithOptions,
                                     .importFilterPair = kFbxFilter,
                                     .importPlace = 40,
                                     .animationFile = true,
                                     .exportEntries = {{kFbxFilter, FBXIO::kFileVersion60},
                                                       {"FBX 6.0 Files (*.fbx)|*.fbx|", FBXIO::kFileVersion60},
                                                       {"FBX 5.0 Files (*.fbx)|*.fbx|", FBXIO::kFileVersion50}},
                                     .exportPlace = 50,
                                     .batchEntry = FBXIO::kKey,
                                     .dialogs = {.exportUnits = false,
                                                 .editExportFrameRate = false,
                                                 .exportFrameRateList = true,
                                                 .exportPassword = true,
                                                 .exportEnvironment = true,
                                                 .exportAscii = true,
                                                 .exportSpare = true,
                                                 .exportSpace = true,
                                                 .exportToTemplate = true,
                                                 .cleanupCurves = true,
                                                 .importPassword = true,
                                                 .selectTake = true,
                                                 .selectRootNode = true,
                                                 .importSpare = true,
                                                 .importSpace = true,
                                                 .twistSwingLimits = true}});
    // Has an export entry but no batch entry, so it can be exported from the dialog and is not
    // listed in Batch Mode. Import place 90 puts it after V files at 80, although it is registered
    // before them. As with BVH, neither form of the export frame rate is offered.
    QXFileIO::registerFormat<XSIIO>({.key = XSIIO::kKey,
                                     .extensions = {"xsi"},
                                     .importRoad = Road::kWithOptions,
                                     .importFilterPair = "XSI Files (*.xsi)|*.xsi|",
                                     .importPlace = 90,
                                     .animationFile = true,
                                     .exportEntries = {{"XSI Files (*.xsi)|*.xsi|", std::nullopt}},
                                     .exportPlace = 60,
                                     .dialogs = {.editExportFrameRate = false,
                                                 .exportToTemplate = true,
                                                 .cleanupCurves = true,
                                                 .selectRootNode = true,
                                                 .importSpare = true}});
    // The one description here marked for character documents, so from these calls
    // importFilterPairs(true, ...) returns just "OBJ Files (*.obj)|*.obj|". In a scene it stands
    // at place 60, outside the combined animation entry, and it has nothing in the export dialog.
    QXFileIO::registerFormat<OBJIO>({.key = OBJIO::kKey,
                                     .extensions = {"obj"},
                                     .importRoad = Road::kWithOptions,
                                     .importFilterPair = "OBJ Files (*.obj)|*.obj|",
                                     .importPlace = 60,
                                     .offeredInCharacterDocument = true,
                                     .dialogs = {.importAngleUnits = false,
                                                 .importFrameOffset = false,
                                                 .animationEvent = false,
                                                 .simulationEvents = false}});
    // One import entry offers the skeleton templates and the skeletons.
    QXFileIO::registerFormat<VSTIO>({.key = VSTIO::kKey,
                                     .extensions = {"vst"},
                                     .importRoad = Road::kWithOptions,
                                     .importFilterPair = "VST/VSK Files (*.vst, *.vsk)|*.vst;*.vsk|",
                                     .importPlace = 70,
                                     .animationFile = true,
                                     .dialogs = {.selectRootNode = true, .animationEvent = false}});
    // Has no import entry because the VST entry above already carries "*.vsk"; a pair added here
    // would list the extension a second time, and at the end, since the place is left at
    // kLastPlace. The animation flag still puts "*.vsk" into the combined entry, and the format
    // keeps its own key, import road and dialog options.
    QXFileIO::registerFormat<VSKIO>({.key = VSKIO::kKey,
                                     .extensions = {"vsk"},
                                     .importRoad = Road::kWithOptions,
                                     .animationFile = true,
                                     .dialogs = {.selectRootNode = true, .animationEvent = false}});
    // Registered last, so "*.v" closes the combined patterns. Export place 70 sets it between XSI
    // at 60 and the stored characters at 80.
    QXFileIO::registerFormat<VIO>({.key = VIO::kKey,
                                   .extensions = {"v"},
                                   .importRoad = Road::kWithOptions,
                                   .importFilterPair = "V Files (*.v)|*.v|",
                                   .importPlace = 80,
                                   .animationFile = true,
                                   .exportEntries = {{"V Files (*.v)|*.v|", std::nullopt}},
                                   .exportPlace = 70,
                                   .dialogs = {.exportSpace = true, .selectRootNode = true, .importSpace = true}});
}
