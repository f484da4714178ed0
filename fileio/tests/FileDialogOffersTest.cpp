/*
 * Compares a table of expected dialog offers with what the registered formats and the movie
 * exporter answer. The program's formats are registered first, then the shared catalog is walked
 * and each format is turned into one line of text under its key. The movie exporter is made
 * directly and described in the same way. The table drives the comparison, so a catalog entry
 * without a row is described but not compared.
 */
#include "fileio/FileFormatCatalog.h"
#include "fileio/QXFileIO.h"
#include "fileio/VideoExporter.h"
#include "fileio/tests/RegisteredFormats.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The questions each format's dialogs answer yes, for the program's
// registered formats and the movie export. A format registered later states
// its offers at its registration, and its own tests check them.
TEST(FileDialogOffersTest, EveryRegisteredFormatsDialogsOfferWhatItsRowSays)
{
    // Each row is compared as one whole string, so the order of the words and the single spaces
    // between them count as much as the words. A new offer must be put where the describing helper
    // writes it. The ASF row shows the longer form of a description: a first list, then one after
    // "| 2:" and one after "| 3:". The lists differ in detail: exportCharacterOffset stands in the
    // second and third but not in the first, and selectRootNode in the first and third but not in
    // the second.
    const std::map<std::string, std::string> expected = {
        {"KPC", "importUpAxis importLengthUnits importAngleUnits importScale importFrameOffset animationEvent "
                "simulationEvents"},
        {"QXCAM", "exportUpAxis exportUnits exportScale editExportFrameRate exportMotionTransfer importScale "
                  "importMotionTransfer"},
        {"ASF", "exportUnits exportScale editExportFrameRate importUpAxis importMotionTransfer selectRootNode "
                "importSpace importFrameOffset animationEvent simulationEvents twistSwingLimits | 2: exportUnits "
                "exportScale editExportFrameRate exportCharacterOffset exportMotionTransfer importUpAxis "
                "editImportFrameRate importMotionTransfer importSpace importCharacterOffset importFrameOffset "
                "animationEvent simulationEvents twistSwingLimits | 3: exportUnits exportScale editExportFrameRate "
                "exportCharacterOffset exportMotionTransfer importUpAxis editImportFrameRate importMotionTransfer "
                "selectRootNode importSpace importCharacterOffset importFrameOffset animationEvent "
                "simulationEvents twistSwingLimits"},
        {"AMC", "exportUpAxis exportUnits exportScale editExportFrameRate exportSpace exportCharacterOffset "
                "exportToTemplate exportMotionTransfer cleanupCurves importUpAxis editImportFrameRate "
                "importMotionTransfer importSpace importCharacterOffset importFrameOffset animationEvent "
                "simulationEvents"},
        {"BVH", "exportUpAxis exportUnits exportScale exportSpace exportMotionTransfer cleanupCurves importUpAxis "
                "importLengthUnits importAngleUnits importScale importMotionTransfer selectRootNode importSpace "
                "importFrameOffset animationEvent simulationEvents twistSwingLimits"},
        {"CDL", "exportScale exportMotionTransfer importUpAxis importLengthUnits importAngleUnits importScale "
                "importMotionTransfer twistSwingLimits"},
        {"CSM", "exportUpAxis exportUnits exportScale editExportFrameRate exportMotionTransfer importUpAxis "
                "importLengthUnits importAngleUnits importScale importMotionTransfer importFrameOffset "
                "animationEvent simulationEvents"},
        {"FBX", "exportUpAxis exportScale exportFrameRateList exportPassword exportEnvironment exportAscii "
                "exportSpare exportSpace exportToTemplate exportMotionTransfer cleanupCurves importUpAxis "
                "importLengthUnits importAngleUnits importScale importPassword importMotionTransfer selectTake "
                "selectRootNode importSpare importSpace importFrameOffset animationEvent simulationEvents "
                "twistSwingLimits"},
        {"XSI", "exportUpAxis exportUnits exportScale exportToTemplate exportMotionTransfer cleanupCurves "
                "importUpAxis importLengthUnits importAngleUnits importScale importMotionTransfer selectRootNode "
                "importSpare importFrameOffset animationEvent simulationEvents"},
        {"OBJ", "exportUpAxis exportUnits exportScale editExportFrameRate exportMotionTransfer importUpAxis "
                "importLengthUnits importScale importMotionTransfer"},
        {"VST", "exportUpAxis exportUnits exportScale editExportFrameRate exportMotionTransfer importUpAxis "
                "importLengthUnits importAngleUnits importScale importMotionTransfer selectRootNode "
                "importFrameOffset simulationEvents"},
        {"VSK", "exportUpAxis exportUnits exportScale editExportFrameRate exportMotionTransfer importUpAxis "
                "importLengthUnits importAngleUnits importScale importMotionTransfer selectRootNode "
                "importFrameOffset simulationEvents"},
        {"V", "exportUpAxis exportUnits exportScale editExportFrameRate exportSpace exportMotionTransfer "
              "importUpAxis importLengthUnits importAngleUnits importScale importMotionTransfer selectRootNode "
              "importSpace importFrameOffset animationEvent simulationEvents"},
        {"AVI", "importFrameOffset animationEvent simulationEvents"},
        {"movie", "exportFrameRateList importUpAxis importLengthUnits importAngleUnits importScale "
                  "importMotionTransfer importFrameOffset animationEvent simulationEvents"},
    };
    // Must come before the loop, which describes whatever the catalog holds at that moment. The
    // catalog is one instance for the process, so formats entered by other tests may be in it as
    // well.
    fileiotest::registerProgramFormats();
    std::map<std::string, std::string> seen;
    // The catalog refuses a key it already has, so no format overwrites another's description in
    // the map.
    for (const FileFormatDescription& format : FileFormatCatalog::getInstance().getFormats())
        seen[format.key] = fileiotest::describeByContentKind(format.key, fileiotest::offeredBy);
    // The movie export is not looked up in the catalog here, so its description is added by hand
    // under the key its table row uses.
    const VideoExporter movie(nullptr);
    seen["movie"] = fileiotest::offeredBy(movie);
    // Runs over the table and not over what was seen: a key missing from the catalog fails the
    // test, while an additional one passes unnoticed.
    for (const auto& [key, row] : expected) {
        // Looking up a missing key with the index operator would insert an empty text and report a
        // mere difference, so its presence is checked first. A missing key ends the test here,
        // whereas a differing row lets the remaining rows be compared.
        ASSERT_TRUE(seen.contains(key)) << key << " is no longer registered";
        EXPECT_EQ(row, seen[key]) << key;
    }
}

} // namespace
