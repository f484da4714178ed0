/*
 * Drives the export options dialog without a person and compares what it shows and stores with
 * tables of expected results. A test sets the answers and options of a fake format, builds the
 * dialog on it and runs DoModal with a hook that clicks, types and reads the controls; afterwards
 * it reads the options back from the format object, which the dialog edits in place. The hooks
 * outlast the call that sets them, so a guard object empties them when a test ends. Two tests on
 * the window fixture use the real widgets or a rendered picture instead, and the last test pins
 * what the dialog shows for the program's registered formats.
 */
#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/character/OpenReferenceCharacterDialog.h"
#include "fileio/FileFormatCatalog.h"
#include "fileio/QXFileIO.h"
#include "fileio/VideoExporter.h"
#include "fileio/formats/FBXIO.h"
#include "fileio/tests/RegisteredFormats.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/editing/TextEditField.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/WorldAccessor.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using E = ExportDialog;

// A format whose every answer the test sets.
struct ExportFakeCaps {
    // allExportCaps fills these fields by position, so a field added or moved here shifts the
    // values there.
    bool upAxis = false;
    bool units = false;
    bool scale = false;
    bool editRate = false;
    bool rateList = false;
    bool password = false;
    bool environment = false;
    bool ascii = false;
    bool space = false;
    bool offset = false;
    bool toTemplate = false;
    bool cleanup = false;
    bool transfer = false;
    // Motion is the default because the frame controls are disabled for other content, which would
    // hide what the rate capabilities do.
    int content = FileIOInterface::kMotionContent;
};

ExportFakeCaps allExportCaps()
{
    // By position, the fourth value is editRate and the fifth rateList: the rate is chosen from
    // the list and cannot be typed until the variant below swaps the two.
    return {true, true, true, false, true, true, true, true, true, true, true, true, true,
            FileIOInterface::kMotionContent};
}

// Every capability, the rate typed into its box rather than chosen.
ExportFakeCaps allExportCapsWithTypedRate()
{
    // The two rate flags swap places because OK writes a typed rate only where the edit is the
    // control in use.
    ExportFakeCaps caps = allExportCaps();
    caps.rateList = false;
    caps.editRate = true;
    return caps;
}

class ExportFakeIO : public QXFileIO {
public:
    // Set before the dialog is built, since the dialog asks for these answers when it is set up.
    ExportFakeCaps caps;
    // Chosen so that 24, the rate several tests store, is not among them.
    std::vector<float> offeredRates{30.0f, 15.0f, 10.0f};
    // An index into offeredRates, not a rate: 1 means 15 frames per second.
    int preselectedRate = 1;

    // Loading, exporting and the XML calls do nothing: the tests here end with the options, and no
    // file is ever written by this format.
    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    void saveToXML(AdvXMLParser::Element&) const override {}
    void loadFromXML(AdvXMLParser::Element&) override {}
    int getContentKind() const override { return caps.content; }
    void setPassword(const std::string& password) override
    {
        // The base class still gets the password; the copy exists because the tests need to read
        // back what the dialog handed over.
        QXFileIO::setPassword(password);
        givenPassword = password;
    }
    std::string givenPassword;
    FileDialogOffers getDialogOffers() const override
    {
        // Designated initialisers have to follow the order in which FileDialogOffers declares its
        // members, which differs from the order of ExportFakeCaps. Offers not named here keep
        // their defaults.
        return {.exportUpAxis = caps.upAxis,
                .exportUnits = caps.units,
                .exportScale = caps.scale,
                .editExportFrameRate = caps.editRate,
                .exportFrameRateList = caps.rateList,
                .exportPassword = caps.password,
                .exportEnvironment = caps.environment,
                .exportAscii = caps.ascii,
                .exportSpace = caps.space,
                .exportCharacterOffset = caps.offset,
                .exportToTemplate = caps.toTemplate,
                .exportMotionTransfer = caps.transfer,
                .cleanupCurves = caps.cleanup};
    }
    // Makes the template "Browse..." ask with the XSI filter, which the template browse test
    // relies on.
    bool usesXSITemplate() const override { return true; }
    int getFrameRates(int, std::vector<float>& rates) override
    {
        // The first argument is ignored, so the same rates are offered whatever the dialog passes;
        // the return value is the index to preselect.
        rates = offeredRates;
        return preselectedRate;
    }
};

struct ClearExportHooks {
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so a hook
    // that refers to one test's locals cannot be called in the next.
    ~ClearExportHooks()
    {
        platform::ui::setDialogHook({});
        platform::ui::setMessageHook({});
        platform::ui::setFileHook({});
    }
};

// Keeps the text of every message box shown, each a warning.
void recordWarnings(std::vector<std::string>& messages)
{
    // The hook keeps a reference to the caller's vector, which must therefore live until the hook
    // is cleared. Answering Ok at once lets the dialog carry on without a person.
    platform::ui::setMessageHook([&messages](const platform::ui::MessageRequest& request) {
        messages.push_back(request.text);
        EXPECT_EQ(platform::ui::MessageIcon::Warning, request.icon);
        return platform::ui::MessageAnswer::Ok;
    });
}

// Runs the dialog with a hook that sees it after initialisation.
int runExportDialog(ExportDialog& dialog, const std::function<void(platform::ui::TemplateDialog&)>& act)
{
    // The hook refers to act, which is valid for the DoModal below but not after this function
    // returns; the hook itself stays set, so callers hold a ClearExportHooks. An act that only
    // reads the controls need not end the dialog.
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) { act(shown); });
    return dialog.DoModal();
}

// Turning all capabilities on and then all off shows that each listed control follows the format's
// answer and is not simply fixed in one state.
TEST(ExportDialogTest, ControlsAreEnabledByTheFormatsAnswers)
{
    ClearExportHooks clear;
    // The frame rate edit and list are left out because they exclude each other and have their own
    // test below.
    const int ids[] = {E::kLinearUnitsId, E::kAngularUnitsId, E::kScaleEditId, E::kSpaceListId,
                       E::kEnvironmentBoxId, E::kCleanupBoxId, E::kOrientationListId, E::kPasswordBoxId,
                       E::kTemplateBoxId, E::kAsciiBoxId, E::kTransferBoxId};
    const struct {
        const char* name;
        ExportFakeCaps caps;
        bool enabled;
    } cases[] = {{"every capability", allExportCaps(), true}, {"none", ExportFakeCaps{}, false}};
    // Each row gets its own format object and dialog, so nothing stored by one row reaches the
    // other.
    for (const auto& c : cases) {
        ExportFakeIO io;
        io.caps = c.caps;
        ExportDialog dialog(io, "/tmp/walk.bvh");
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            for (const int id : ids)
                EXPECT_EQ(c.enabled, shown.isEnabled(id)) << c.name << " control " << id;
            // The password edits wait for their box either way.
            EXPECT_FALSE(shown.isEnabled(E::kPasswordEditId)) << c.name;
            // Both password edits need the capability and a checked box; here the box has not been
            // clicked, so they are disabled even with every capability.
            EXPECT_FALSE(shown.isEnabled(E::kCheckPasswordEditId)) << c.name;
        });
    }
}

TEST(ExportDialogTest, TheSpaceListOffersTheOffsetOnlyWhereTheFormatHasIt)
{
    ClearExportHooks clear;
    // The stored number is a position in the shown list, so the same 1 reads "Character+Offset" in
    // the list of three and "Character" in the list of two.
    const struct {
        bool offset;
        std::vector<std::string> items;
        std::string shownForOne;
    } cases[] = {{true, {"World", "Character+Offset", "Character"}, "Character+Offset"},
                 {false, {"World", "Character"}, "Character"}};
    for (const auto& c : cases) {
        ExportFakeIO io;
        io.caps = allExportCaps();
        io.caps.offset = c.offset;
        // Set before the dialog is made, so that it is the selection the dialog starts with.
        io.getExportOptions().refFrame = 1;
        ExportDialog dialog(io, "out.fbx");
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_EQ(c.items, shown.items(E::kSpaceListId));
            EXPECT_EQ(c.shownForOne, shown.selectedText(E::kSpaceListId));
            // Entry 0 is "World" in both lists; picking it changes the stored 1 to 0, which proves
            // that OK writes the selection.
            shown.choose(E::kSpaceListId, 0);
            shown.click(platform::ui::kDialogIdOk);
        });
        EXPECT_EQ(0, io.getExportOptions().refFrame);
    }
}

TEST(ExportDialogTest, TheFrameRateIsShownByTheFourCases)
{
    ClearExportHooks clear;
    // The control column is what frameRateControl() has to return, with 0 for a rate that can be
    // neither typed nor chosen. In that case the edit is still shown, but disabled.
    const struct {
        const char* name;
        bool editable;
        bool listed;
        int control;
        bool editShown;
        bool listShown;
        bool editEnabled;
        float rateAfterOk;
    } cases[] = {
        {"neither", false, false, 0, true, false, false, 24.0f},
        {"edit only", true, false, E::kFrameRateEditId, true, false, true, 24.0f},
        {"list only", false, true, E::kFrameRateListId, false, true, true, 10.0f},
        {"both: the edit", true, true, E::kFrameRateEditId, true, false, true, 24.0f},
    };
    for (const auto& c : cases) {
        ExportFakeIO io;
        io.caps.editRate = c.editable;
        io.caps.rateList = c.listed;
        // A rate the fake does not offer in its list, so a value taken from the list can be told
        // from the stored one.
        io.getExportOptions().frameRate = 24.0f;
        ExportDialog dialog(io, "out.fbx");
        std::string editText;
        std::vector<std::string> listItems;
        std::string listChoice;
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            // Read before anything is typed, to see the stored rate as the dialog formats it.
            editText = dialog.fieldText(E::kFrameRateEditId);
            // Never typed into.
            dialog.typeIntoField(E::kFrameRateEditId, "99");
            listItems = shown.items(E::kFrameRateListId);
            listChoice = shown.selectedText(E::kFrameRateListId);
            EXPECT_EQ(c.editEnabled, shown.isEnabled(E::kFrameRateEditId)) << c.name;
            // Only the row with a list and no edit picks a rate: index 2 of 30, 15 and 10 is the
            // 10 in its last column. With both offered the edit wins, so the list is left alone.
            if (c.listed && !c.editable)
                shown.choose(E::kFrameRateListId, 2);
            shown.click(platform::ui::kDialogIdOk);
        });
        // These answers come from the dialog object, so they can still be asked after DoModal has
        // returned.
        EXPECT_EQ(c.control, dialog.frameRateControl()) << c.name;
        EXPECT_EQ(c.editShown, dialog.frameRateEditShown()) << c.name;
        EXPECT_EQ(c.listShown, dialog.frameRateListShown()) << c.name;
        // In the three rows with an edit the stored 24 survives OK, although "99" was sent to the
        // edit.
        EXPECT_FLOAT_EQ(c.rateAfterOk, io.getExportOptions().frameRate) << c.name;
        if (c.control == E::kFrameRateEditId) {
            // A whole rate is shown with one decimal.
            EXPECT_EQ("24.0", editText) << c.name;
        }
        if (c.control == E::kFrameRateListId) {
            EXPECT_EQ((std::vector<std::string>{"30.0", "15.0", "10.0"}), listItems) << c.name;
            // The selection is the format's preselected index 1; the stored 24 is not offered and
            // plays no part.
            EXPECT_EQ("15.0", listChoice) << c.name;
        }
    }
}

// Beside the FBX rate list the dialog says when the file's frames will be
// the take resampled: at a rate chosen other than the take's, or offered in
// place of a take's rate that a file cannot play at.
TEST(ExportDialogTest, TheRateListSaysWhenTheTakeIsResampled)
{
    ClearExportHooks clear;
    // Traced for 37: the list has no such rate, so 30.0 is preselected and the note is there from
    // the start; choosing 120.0 leaves it. For 100 the take's own rate is offered and selected, so
    // the note appears only once 30.0 is chosen.
    const struct {
        float takeRate;
        std::string preselected;
        std::string noteFirst;
        std::string chosen;
        std::string noteAfter;
    } cases[] = {
        {100.0f, "100.0", "", "30.0", E::kResampledNote},
        {48.0f, "48.0", "", "48.0", ""},
        {37.0f, "30.0", E::kResampledNote, "120.0", E::kResampledNote},
        {30.0f, "30.0", "", "24.0", E::kResampledNote},
        {60.0f, "60.0", "", "60.0", ""},
    };
    // The rate list is what the registered FBX format offers.
    fileiotest::registerProgramFormats();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.takeRate);
        // A new format object for each row, because OK stores the chosen rate in its options.
        FBXIO io;
        io.getExportOptions().frameRate = c.takeRate;
        ExportDialog dialog(io, "out.fbx");
        // The take's rate is given apart from the option, which OK overwrites with the chosen
        // rate.
        dialog.setTakeFrameRate(c.takeRate);
        std::string preselected;
        std::string noteFirst;
        std::string noteAfter;
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            // The selection and the note are read before the choice below changes them.
            preselected = shown.selectedText(E::kFrameRateListId);
            noteFirst = shown.text(E::kFrameRateNoteId);
            const std::vector<std::string> items = shown.items(E::kFrameRateListId);
            const auto at = std::find(items.begin(), items.end(), c.chosen);
            // ASSERT leaves only this lambda: with the rate missing, no OK is clicked, and the
            // comparisons after the run still take place on what was read so far.
            ASSERT_NE(items.end(), at) << c.chosen;
            // The list is chosen from by index, so the rate's text is looked up first; this keeps
            // the table independent of the order of the list.
            shown.choose(E::kFrameRateListId, static_cast<int>(at - items.begin()));
            noteAfter = shown.text(E::kFrameRateNoteId);
            shown.click(platform::ui::kDialogIdOk);
        });
        EXPECT_EQ(c.preselected, preselected);
        EXPECT_EQ(c.noteFirst, noteFirst);
        EXPECT_EQ(c.noteAfter, noteAfter);
        // The text in the table is turned back into a number, so "30.0" has to be stored as 30.
        EXPECT_FLOAT_EQ(std::stof(c.chosen), io.getExportOptions().frameRate);
    }
    // A format that writes the rate it is given says nothing.
    ExportFakeIO fake;
    // The list is offered and the stored 24 is not among its rates, the very situation in which
    // the FBX dialog would show the note.
    fake.caps.rateList = true;
    fake.getExportOptions().frameRate = 24.0f;
    ExportDialog other(fake, "out.xsi");
    // Starts with a text that is not empty, so that the empty note expected below can only come
    // from the hook having read it.
    std::string note = "unread";
    runExportDialog(other, [&](platform::ui::TemplateDialog& shown) {
        note = shown.text(E::kFrameRateNoteId);
        shown.click(platform::ui::kDialogIdOk);
    });
    EXPECT_EQ("", note);
}

TEST(ExportDialogTest, WithoutMotionTheFrameControlsAreDisabled)
{
    ClearExportHooks clear;
    // The typed rate is allowed in both rounds, so the content kind alone decides the outcome.
    for (const int content : {FileIOInterface::kCharacterContent, FileIOInterface::kMotionContent}) {
        ExportFakeIO io;
        io.caps.editRate = true;
        io.caps.content = content;
        ExportDialog dialog(io, "out.fbx");
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            const bool motion = content == FileIOInterface::kMotionContent;
            // The rate list follows the content as well, even though this format offers no list
            // and its dialog shows the edit.
            for (const int id : {E::kStartFrameEditId, E::kEndFrameEditId, E::kFrameRateEditId, E::kFrameRateListId})
                EXPECT_EQ(motion, shown.isEnabled(id)) << content << " " << id;
        });
    }
}

TEST(ExportDialogTest, AsciiIsCheckedAndFixedWhereTheFormatCannotChoose)
{
    ClearExportHooks clear;
    // In the last row the format cannot choose: the box is checked against the stored false, and
    // disabled so that it stays that way.
    const struct {
        bool canAscii;
        bool stored;
        bool checked;
        bool enabled;
    } cases[] = {{true, false, false, true}, {true, true, true, true}, {false, false, true, false}};
    for (const auto& c : cases) {
        ExportFakeIO io;
        io.caps.ascii = c.canAscii;
        io.getExportOptions().useAscii = c.stored;
        ExportDialog dialog(io, "out.fbx");
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_EQ(c.checked, shown.isChecked(E::kAsciiBoxId));
            EXPECT_EQ(c.enabled, shown.isEnabled(E::kAsciiBoxId));
            shown.click(platform::ui::kDialogIdOk);
        });
        // OK stores what the box shows, not what was stored before: the last row turns false into
        // true although nobody touched the box.
        EXPECT_EQ(c.checked, io.getExportOptions().useAscii);
    }
}

TEST(ExportDialogTest, TheFileLabelSaysWhetherAFileIsReplaced)
{
    ClearExportHooks clear;
    // The word depends on the targetExists option; the test creates no file at this path. The
    // label shows the file's name without its folder.
    for (const bool exists : {false, true}) {
        ExportFakeIO io;
        io.getExportOptions().targetExists = exists;
        ExportDialog dialog(io, "/data/takes/walk.fbx");
        std::string label;
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) { label = shown.text(E::kFileLabelId); });
        EXPECT_EQ(exists ? "Replace: walk.fbx" : "Export: walk.fbx", label);
    }
}

// The fields are filled with values that differ from the stored ones, so each check after OK can
// only pass if that field was written.
TEST(ExportDialogTest, OkWritesTheFields)
{
    ClearExportHooks clear;
    ExportFakeIO io;
    io.caps = allExportCapsWithTypedRate();
    // A reference into the format object, so the checks after the run see what the dialog wrote
    // there.
    IOOptions& options = io.getExportOptions();
    // Up axis Y is the first orientation entry; choosing entry 1 below has to turn this to false.
    options.isYUp = true;
    options.scale = 2.5f;
    ExportDialog dialog(io, "out.fbx");
    std::string scaleShown;
    EXPECT_EQ(platform::ui::kDialogIdOk, runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
                  // Read before typing, to check how the stored 2.5 is shown.
                  scaleShown = shown.text(E::kScaleEditId);
                  shown.typeText(E::kStartFrameEditId, "12");
                  shown.typeText(E::kEndFrameEditId, "30");
                  shown.typeText(E::kScaleEditId, "0.25");
                  // The unit lists store the index of the chosen entry: 3 here becomes
                  // distanceUnit 3, and 2 in the next list angleUnit 2.
                  shown.choose(E::kLinearUnitsId, 3);
                  shown.choose(E::kAngularUnitsId, 2);
                  shown.choose(E::kOrientationListId, 1);
                  // This box is stored as exportUnboundedAngles, which starts false and is true
                  // after one click.
                  shown.click(E::kCleanupBoxId);
                  shown.click(E::kEnvironmentBoxId);
                  shown.click(platform::ui::kDialogIdOk);
              }));
    EXPECT_EQ("2.5", scaleShown);
    EXPECT_EQ(12, options.startFrame);
    EXPECT_EQ(30, options.endFrame);
    EXPECT_FLOAT_EQ(0.25f, options.scale);
    EXPECT_EQ(3, options.distanceUnit);
    EXPECT_EQ(2, options.angleUnit);
    EXPECT_FALSE(options.isYUp);
    EXPECT_TRUE(options.exportUnboundedAngles);
    EXPECT_TRUE(options.exportEnvironment);
}

// A scale, rate or frame that is not one number of its kind, or not a
// finite float, would reach every key the file holds ("abc" once exported
// at scale 0): it is refused naming the box and the text, the dialog stays
// open and nothing is written.
TEST(ExportDialogTest, ANumberBoxThatHoldsNoUsableNumberIsRefusedAndNothingIsWritten)
{
    // The bounds are those of a float printed with six significant digits. "-1e39" is a finite
    // number but lies beyond them, so it gets this text and not the one for "nan".
    const std::string floatRange = "it must be a number from -3.40282e+38 to 3.40282e+38";
    const struct {
        int box;
        const char* typed;
        std::string refusal;
    } cases[] = {
        {E::kScaleEditId, "nan", "Scale cannot be \"nan\": it must be a finite number"},
        {E::kScaleEditId, "-1e39", "Scale cannot be \"-1e39\": " + floatRange},
        {E::kScaleEditId, "abc", "Scale cannot be \"abc\": it must be one number"},
        {E::kScaleEditId, "12abc", "Scale cannot be \"12abc\": it must be one number"},
        {E::kScaleEditId, "", "Scale cannot be \"\": it must be one number"},
        {E::kFrameRateEditId, "inf", "Frame Rate cannot be \"inf\": it must be a finite number"},
        {E::kFrameRateEditId, "30fps", "Frame Rate cannot be \"30fps\": it must be one number"},
        // Boxes of digits only: what typing leaves in them.
        {E::kEndFrameEditId, "", "End Frame cannot be \"\": it must be one whole number"},
        {E::kEndFrameEditId, "2147483648",
         "End Frame cannot be \"2147483648\": it must be a whole number from -2147483648 to 2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The guard is made anew for each row because the message hook refers to that row's own
        // list of messages.
        ClearExportHooks clear;
        ExportFakeIO io;
        io.caps = allExportCapsWithTypedRate();
        IOOptions& options = io.getExportOptions();
        // Known values, so that a write by the refused OK would show in the checks at the end of
        // the row.
        options.startFrame = 1;
        options.frameRate = 30.0f;
        options.scale = 2.0f;
        std::vector<std::string> messages;
        recordWarnings(messages);
        ExportDialog dialog(io, "out.fbx");
        bool stayedOpen = false;
        EXPECT_EQ(platform::ui::kDialogIdCancel, runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
                      // A valid start frame goes in along with the bad text. That it is still 1
                      // afterwards shows that the boxes are all checked before the first option is
                      // written.
                      shown.typeText(E::kStartFrameEditId, "40");
                      shown.typeText(c.box, c.typed);
                      shown.click(platform::ui::kDialogIdOk);
                      // Has to be read between the two clicks, since Cancel ends the dialog in any
                      // case.
                      stayedOpen = !shown.ended();
                      shown.click(platform::ui::kDialogIdCancel);
                  }));
        EXPECT_TRUE(stayedOpen);
        // Comparing the whole list checks two things at once: the wording, and that a refused OK
        // warns exactly once.
        EXPECT_EQ(std::vector<std::string>{c.refusal}, messages);
        EXPECT_EQ(1, options.startFrame);
        EXPECT_FLOAT_EQ(30.0f, options.frameRate);
        EXPECT_FLOAT_EQ(2.0f, options.scale);
    }
}

// The same rule for a refusal that has nothing to do with numbers: every other field is valid
// here, and still none of them may reach the options.
TEST(ExportDialogTest, DifferingPasswordsAreRefusedAndNothingIsWritten)
{
    ClearExportHooks clear;
    ExportFakeIO io;
    io.caps = allExportCapsWithTypedRate();
    IOOptions& options = io.getExportOptions();
    // Apart from the frame rate, which is not typed below, the options start at values other than
    // those entered, so a field written too early would be noticed.
    options.startFrame = 1;
    options.endFrame = 9;
    options.frameRate = 30.0f;
    options.scale = 2.0f;
    options.distanceUnit = 0;
    options.angleUnit = 0;
    options.refFrame = 0;
    options.isYUp = true;
    options.exportUnboundedAngles = false;
    options.exportEnvironment = false;
    options.useAscii = false;
    std::vector<std::string> messages;
    recordWarnings(messages);
    ExportDialog dialog(io, "out.fbx");
    bool stayedOpen = false;
    const int result = runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
        // Checking the box is what enables the two password edits, so it comes before the typing.
        shown.click(E::kPasswordBoxId);
        EXPECT_TRUE(shown.isEnabled(E::kPasswordEditId));
        EXPECT_TRUE(shown.isEnabled(E::kCheckPasswordEditId));
        shown.typeText(E::kStartFrameEditId, "40");
        shown.typeText(E::kEndFrameEditId, "80");
        shown.typeText(E::kScaleEditId, "3");
        shown.choose(E::kLinearUnitsId, 3);
        shown.choose(E::kAngularUnitsId, 2);
        shown.choose(E::kSpaceListId, 1);
        shown.choose(E::kOrientationListId, 1);
        shown.click(E::kCleanupBoxId);
        shown.click(E::kEnvironmentBoxId);
        shown.click(E::kAsciiBoxId);
        dialog.typeIntoField(E::kPasswordEditId, "secret");
        // Differs from the first password in the case of one letter only, so the comparison has to
        // respect case.
        dialog.typeIntoField(E::kCheckPasswordEditId, "Secret");
        shown.click(platform::ui::kDialogIdOk);
        // Taken before Cancel, which would end the dialog whether or not OK had been refused.
        stayedOpen = !shown.ended();
        shown.click(platform::ui::kDialogIdCancel);
    });
    EXPECT_EQ(platform::ui::kDialogIdCancel, result);
    EXPECT_TRUE(stayedOpen);
    // The mismatch is the single message: the numbers typed above are all valid.
    EXPECT_EQ(std::vector<std::string>{E::kPasswordMismatch}, messages);
    // The refused OK wrote nothing, and Cancel keeps it so.
    EXPECT_EQ(1, options.startFrame);
    EXPECT_EQ(9, options.endFrame);
    EXPECT_FLOAT_EQ(30.0f, options.frameRate);
    EXPECT_FLOAT_EQ(2.0f, options.scale);
    EXPECT_EQ(0, options.distanceUnit);
    EXPECT_EQ(0, options.angleUnit);
    EXPECT_EQ(0, options.refFrame);
    EXPECT_TRUE(options.isYUp);
    EXPECT_FALSE(options.exportUnboundedAngles);
    EXPECT_FALSE(options.exportEnvironment);
    EXPECT_FALSE(options.useAscii);
    EXPECT_EQ("", io.givenPassword);

    // A second dialog on the same format object shows that the refusal left nothing behind: with
    // equal passwords OK goes through and writes.
    ExportDialog again(io, "out.fbx");
    EXPECT_EQ(platform::ui::kDialogIdOk, runExportDialog(again, [&](platform::ui::TemplateDialog& shown) {
                  shown.click(E::kPasswordBoxId);
                  shown.typeText(E::kStartFrameEditId, "40");
                  again.typeIntoField(E::kPasswordEditId, "secret");
                  again.typeIntoField(E::kCheckPasswordEditId, "secret");
                  shown.click(platform::ui::kDialogIdOk);
              }));
    // The format gets the password only with an accepted OK; the refused one above left
    // givenPassword empty.
    EXPECT_EQ("secret", io.givenPassword);
    EXPECT_EQ(40, options.startFrame);
    // The message hook is still recording, so a count of one means the second run raised no
    // warning.
    EXPECT_EQ(1u, messages.size());
}

TEST(ExportDialogTest, TheTemplateBoxKeepsOnlyAnExistingFileAndWritesAtOnce)
{
    ClearExportHooks clear;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "export-dialog-template";
    std::filesystem::create_directories(folder);
    const std::filesystem::path existing = folder / "base.fbx";
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // first dialog looks for it.
    std::ofstream(existing) << "x";
    // The "gone" row stores merging as true, but its file does not exist: the box starts unchecked
    // and the stored path is dropped.
    const struct {
        const char* name;
        std::string file;
        bool merging;
        bool checked;
        std::string shown;
        std::string keptFile;
    } cases[] = {
        {"existing", existing.string(), true, true, "base.fbx", existing.string()},
        {"existing, off", existing.string(), false, false, "base.fbx", existing.string()},
        {"gone", (folder / "gone.fbx").string(), true, false, "", ""},
    };
    for (const auto& c : cases) {
        ExportFakeIO io;
        io.caps.toTemplate = true;
        // The path and the flag are stored separately, so a file can be remembered while merging
        // is off, as in the second row.
        io.getExportOptions().exportMergeFile = c.file;
        io.getExportOptions().exportMerging = c.merging;
        ExportDialog dialog(io, "out.fbx");
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_EQ(c.checked, shown.isChecked(E::kTemplateBoxId)) << c.name;
            EXPECT_EQ(c.checked, shown.isEnabled(E::kTemplateEditId)) << c.name;
            EXPECT_EQ(c.checked, shown.isEnabled(E::kTemplateBrowseId)) << c.name;
            // The edit shows only the file's name; the full path stays in the options.
            EXPECT_EQ(c.shown, shown.text(E::kTemplateEditId)) << c.name;
            // The box's click writes the choice at once; Cancel keeps it.
            shown.click(E::kTemplateBoxId);
            shown.click(platform::ui::kDialogIdCancel);
        });
        EXPECT_EQ(c.keptFile, io.getExportOptions().exportMergeFile) << c.name;
        // One click reverses the box, and the reversed state is stored even though the dialog was
        // cancelled. In the "gone" row this means merging is on with no file named.
        EXPECT_EQ(!c.checked, io.getExportOptions().exportMerging) << c.name;
    }
    std::filesystem::remove_all(folder);
}

// A character file with its reference character beside it, whose
// extension is in upper case.
struct ExportReferenceFolder {
    // Members are initialised in the order they are declared, so the folder has to stay ahead of
    // the two paths built from it.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "export-dialog-reference";
    std::filesystem::path character = folder / "walker.kpc";
    std::filesystem::path reference = folder / "walker_ref.KPC";
    ExportReferenceFolder()
    {
        // The files hold one letter each; these tests depend on their names and existence, not on
        // their content.
        std::filesystem::create_directories(folder);
        std::ofstream(character) << "c";
        std::ofstream(reference) << "r";
    }
    // Removes the whole tree, including any folder a test has added inside it.
    ~ExportReferenceFolder() { std::filesystem::remove_all(folder); }
};

// The dialog is given only the character's file and has to find the reference next to it by
// itself.
TEST(ExportDialogTest, TheReferenceBesideTheCharacterFileIsPreset)
{
    ClearExportHooks clear;
    ExportReferenceFolder files;
    // No file named runner.kpc exists, nor a reference for it, so both the name and the path stay
    // empty, just as they do without a character.
    const struct {
        const char* name;
        std::string characterFile;
        std::string referenceName;
        std::string referencePath;
    } cases[] = {
        {"beside", files.character.string(), "walker", files.reference.string()},
        {"none beside", (files.folder / "runner.kpc").string(), "", ""},
        {"no character", "", "", ""},
    };
    for (const auto& c : cases) {
        ExportFakeIO io;
        io.caps.transfer = true;
        // Transfer is already on, so the reference edit and its button are enabled in each row,
        // and the reference file alone decides about the settings.
        io.getExportOptions().useRetargeting = true;
        ExportDialog dialog(io, "out.fbx");
        dialog.setCharacterFile(c.characterFile);
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_EQ(c.referenceName, shown.text(E::kReferenceEditId)) << c.name;
            EXPECT_TRUE(shown.isChecked(E::kTransferBoxId)) << c.name;
            EXPECT_TRUE(shown.isEnabled(E::kReferenceEditId)) << c.name;
            EXPECT_TRUE(shown.isEnabled(E::kReferenceBrowseId)) << c.name;
            // The settings need an existing reference file.
            const bool settings = !c.referencePath.empty();
            for (const int id : {E::kAccuracyListId, E::kRigTypeListId, E::kRigGroupListId})
                EXPECT_EQ(settings, shown.isEnabled(id)) << c.name << " " << id;
        });
        // The getters are checked after the run: the preset must be kept by the dialog object and
        // not just shown in the edit.
        EXPECT_EQ(c.referenceName, dialog.referenceName()) << c.name;
        EXPECT_EQ(c.referencePath, dialog.referencePath()) << c.name;
    }
}

TEST(ExportDialogTest, TheTransferBoxWritesAtOnceAndResetsTheScale)
{
    ClearExportHooks clear;
    ExportFakeIO io;
    io.caps.transfer = true;
    io.caps.scale = true;
    // Any value other than 1, so that the reset is visible.
    io.getExportOptions().scale = 3.0f;
    ExportDialog dialog(io, "out.fbx");
    EXPECT_EQ(platform::ui::kDialogIdCancel, runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
                  EXPECT_EQ("3.0", shown.text(E::kScaleEditId));
                  EXPECT_FALSE(shown.isEnabled(E::kReferenceEditId));
                  // From here on the change is in the options as well as on the screen; the Cancel
                  // below does not take it back.
                  shown.click(E::kTransferBoxId);
                  EXPECT_EQ("1.0", shown.text(E::kScaleEditId));
                  EXPECT_TRUE(shown.isEnabled(E::kReferenceEditId));
                  EXPECT_TRUE(shown.isEnabled(E::kReferenceBrowseId));
                  shown.click(platform::ui::kDialogIdCancel);
              }));
    // Both values were written by the box's click, so a caller who sees Cancel must not assume
    // that the options are unchanged.
    EXPECT_TRUE(io.getExportOptions().useRetargeting);
    EXPECT_FLOAT_EQ(1.0f, io.getExportOptions().scale);
}

// A scene of named characters of the given kinds.
class ExportDialogWorld : public WorldAccessor {
public:
    // The dialog needs nothing from the scene here except characters by name, so the other two
    // answers are null.
    ObjectNode* getWorldNode() override { return nullptr; }
    RendererHandle* getRendererHandle() override { return nullptr; }
    QXData::CharacterData* findCharacter(const std::string& name) override
    {
        // An unknown name gives null. The map keeps ownership, so the pointer is good for as long
        // as the world holds that character.
        const auto found = characters.find(name);
        return found != characters.end() ? found->second.get() : nullptr;
    }
    void add(const std::string& name, const std::string& typeName, float refScaleFactor)
    {
        auto character = std::make_unique<QXData::CharacterData>();
        character->setName(name);
        character->setTypeName(typeName);
        character->setRefScaleFactor(refScaleFactor);
        // Adding a name a second time replaces the earlier character and destroys it, along with
        // any pointer handed out for it.
        characters[name] = std::move(character);
    }
    std::map<std::string, std::unique_ptr<QXData::CharacterData>> characters;
};

TEST(ExportDialogTest, TheTransferBoxTakesTheLengthScaleOfTheCharactersReference)
{
    ClearExportHooks clear;
    ExportDialogWorld world;
    // The length scale is the inverse of this factor: 4 gives 1 / 4 = 0.25, the value in the first
    // row.
    world.add("walker", "simulationCharacter", 4.0f);
    // Its factor of 8 would give 0.125. The expected 0.5 is the stored value, which shows that a
    // character that is itself a reference is passed over.
    world.add("guide", QXData::CharacterData::kReferenceTypeName, 8.0f);
    const struct {
        const char* name;
        std::string character;
        bool check;
        float lengthScale;
    } cases[] = {{"a scene character", "walker", true, 0.25f},
                 {"unchecked", "walker", false, 0.5f},
                 {"a reference character", "guide", true, 0.5f},
                 {"no such character", "runner", true, 0.5f}};
    for (const auto& c : cases) {
        ExportFakeIO io;
        io.caps.transfer = true;
        io.caps.scale = true;
        IOOptions& options = io.getExportOptions();
        options.scale = 3.0f;
        options.lengthScale = 0.5f;
        // Starts as the opposite of the wanted state, so that the single click below checks the
        // box where check is true and unchecks it otherwise.
        options.useRetargeting = !c.check;
        ExportDialog dialog(io, "out.fbx");
        // Given explicitly, because the dialog would otherwise turn to the live scene.
        dialog.setWorld(&world);
        dialog.setCharacterName(c.character);
        std::string scale;
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            shown.click(E::kTransferBoxId);
            scale = shown.text(E::kScaleEditId);
        });
        EXPECT_EQ("1.0", scale) << c.name;
        // The export scale goes back to 1 in each row, unchecking included; only the length scale
        // depends on the character.
        EXPECT_FLOAT_EQ(1.0f, options.scale) << c.name;
        EXPECT_FLOAT_EQ(c.lengthScale, options.lengthScale) << c.name;
    }
}

// The accuracy is stored together with two tick counts derived from it, so all three have to
// change as one.
TEST(ExportDialogTest, OkWritesTheTransferWithTheTicksOfTheAccuracy)
{
    ClearExportHooks clear;
    ExportReferenceFolder files;
    // The accuracy is the index in its list. The middle row, for instance, has to store 30 initial
    // ticks and 5 ticks for accuracy 1.
    const struct {
        int accuracy;
        int initialTicks;
        int ticks;
    } cases[] = {{0, 12, 2}, {1, 30, 5}, {2, 50, 10}};
    for (const auto& c : cases) {
        ExportFakeIO io;
        io.caps.transfer = true;
        IOOptions& options = io.getExportOptions();
        options.useRetargeting = true;
        // Index 1 reads "Medium", the text expected after the rig type is chosen.
        options.retargetAccuracy = 1;
        ExportDialog dialog(io, "out.fbx");
        // Without an existing reference the accuracy and rig lists would be disabled, so one is
        // supplied through the character's file.
        dialog.setCharacterFile(files.character.string());
        std::string accuracyAfterRigType;
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            // A choice that is not yet stored; picking a rig type afterwards throws it away.
            shown.choose(E::kAccuracyListId, 2);
            // A new rig type brings the stored accuracy back.
            shown.choose(E::kRigTypeListId, 0);
            accuracyAfterRigType = shown.selectedText(E::kAccuracyListId);
            // Comes after the rig type for that reason: in the other order OK would store the
            // accuracy 1 again.
            shown.choose(E::kAccuracyListId, c.accuracy);
            shown.click(platform::ui::kDialogIdOk);
        });
        EXPECT_EQ("Medium", accuracyAfterRigType);
        EXPECT_EQ(c.accuracy, options.retargetAccuracy);
        EXPECT_EQ(c.initialTicks, options.initialPhysicsTicks);
        EXPECT_EQ(c.ticks, options.physicsTicks);
        // The reference found beside the character travels with the options as a full path.
        EXPECT_EQ(files.reference.string(), options.retargetRefFile);
        // Which rig type comes first is left open; it only has to be stored as some name.
        EXPECT_FALSE(options.retargetType.empty());
    }
}

TEST(ExportDialogTest, TheTemplateBrowseTakesOnlyFilesOfTheFormatsKind)
{
    ClearExportHooks clear;
    // The extension is compared whatever its case. A file of another kind, or one with no
    // extension, leaves both the edit and the stored path empty.
    const struct {
        const char* chosen;
        std::string shown;
        std::string kept;
    } cases[] = {
        {"/takes/base.XSI", "base.XSI", "/takes/base.XSI"},
        {"/takes/base.xsi", "base.xsi", "/takes/base.xsi"},
        {"/takes/base.fbx", "", ""},
        {"/takes/base", "", ""},
    };
    for (const auto& c : cases) {
        ExportFakeIO io;
        io.caps.toTemplate = true;
        std::string filter;
        // Stands in for the system's file chooser: it notes the filter it was asked with and
        // answers with the row's path. None of these files is created, since mustExist is a
        // request to the chooser.
        platform::ui::setFileHook([&](const platform::ui::FileRequest& request) {
            filter = request.filter;
            EXPECT_TRUE(request.mustExist);
            return std::optional<platform::ui::FileChoice>(platform::ui::FileChoice{c.chosen});
        });
        ExportDialog dialog(io, "out.xsi");
        std::string shownName;
        runExportDialog(dialog, [&](platform::ui::TemplateDialog& shown) {
            // The button is enabled by the box, so the box is clicked first.
            shown.click(E::kTemplateBoxId);
            shown.click(E::kTemplateBrowseId);
            shownName = shown.text(E::kTemplateEditId);
        });
        // The filter follows the fake's usesXSITemplate answer.
        EXPECT_EQ(E::kXSITemplateFilter, filter) << c.chosen;
        EXPECT_EQ(c.shown, shownName) << c.chosen;
        // The click on the box writes at once, and so does the choice of a file: no OK is clicked
        // in this test.
        EXPECT_EQ(c.kept, io.getExportOptions().exportMergeFile) << c.chosen;
    }
}

TEST(ExportDialogTest, TheReferenceBrowseTakesTheChosenCharacter)
{
    ClearExportHooks clear;
    ExportReferenceFolder files;
    // An empty folder, so the characters on offer come from the folder above it.
    const std::filesystem::path standard = files.folder / "standard";
    std::filesystem::create_directories(standard);
    ExportFakeIO io;
    io.caps.transfer = true;
    io.getExportOptions().useRetargeting = true;
    ExportDialog dialog(io, "out.fbx");
    // Replaces the project's folders, which would make the list depend on the machine the test
    // runs on.
    dialog.setReferenceLibrary({files.folder.string(), standard.string(), {}});
    std::vector<std::string> offered;
    std::string shownName;
    bool settingsEnabled = false;
    // One hook serves two dialogs. The click on "Browse..." opens the chooser inside the outer
    // call, the hook is entered a second time, and the template id tells which dialog it has been
    // given.
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        if (shown.id() == OpenReferenceCharacterDialog::kTemplateId) {
            offered = shown.items(CharacterDialog::kListId);
            // Entry 1 has to be the walker's reference for the checks at the end to hold.
            shown.choose(CharacterDialog::kListId, 1);
            shown.click(platform::ui::kDialogIdOk);
            return;
        }
        // No character file was given, so there is no reference yet and the settings start
        // disabled.
        EXPECT_FALSE(shown.isEnabled(E::kAccuracyListId));
        shown.click(E::kReferenceBrowseId);
        // By the time the click returns the chooser has closed, so its result can be read here.
        shownName = shown.text(E::kReferenceEditId);
        settingsEnabled = shown.isEnabled(E::kAccuracyListId) && shown.isEnabled(E::kRigTypeListId);
    });
    dialog.DoModal();
    // Both files in the folder are offered, the character as well as its reference.
    ASSERT_EQ(2u, offered.size());
    EXPECT_EQ("walker", shownName);
    EXPECT_EQ("walker", dialog.referenceName());
    EXPECT_EQ(files.reference.string(), dialog.referencePath());
    EXPECT_TRUE(settingsEnabled);
}

using ExportDialogWindowTest = UiTest;

// Works on the real widgets, since the other tests reach the password through the dialog and would
// not notice an edit that shows its characters.
TEST_F(ExportDialogWindowTest, ThePasswordIsTypedHiddenIntoTheShownEdits)
{
    ExportFakeIO io;
    io.caps.password = true;
    ExportDialog dialog(io, "out.fbx");
    bool hidden = false;
    bool enabledAfterBox = false;
    bool disabledBeforeBox = false;
    // Posted before DoModal because that call does not return until the dialog ends; the task runs
    // once the window is up.
    platform::ui::GuiThread::post([&] {
        // The cast gives null if the control on the screen is not an edit of this kind, which the
        // next checks report.
        auto* field = dynamic_cast<platform::ui::TextEditField*>(dialog.dialog().shownControl(E::kPasswordEditId));
        auto* check = dynamic_cast<platform::ui::TextEditField*>(dialog.dialog().shownControl(E::kCheckPasswordEditId));
        ASSERT_NE(nullptr, field);
        ASSERT_NE(nullptr, check);
        hidden = field->password() && check->password();
        // Read before the click, because the click enables both edits.
        disabledBeforeBox = !field->enabled() && !check->enabled();
        dialog.dialog().click(E::kPasswordBoxId);
        enabledAfterBox = field->enabled() && check->enabled();
        // Typed into the widget and not through the dialog, so OK can pass the password on only if
        // the widget has reported the typing back.
        field->typeText("key");
        check->typeText("key");
        dialog.dialog().click(platform::ui::kDialogIdOk);
    });
    EXPECT_EQ(platform::ui::kDialogIdOk, dialog.DoModal());
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(disabledBeforeBox);
    EXPECT_TRUE(enabledAfterBox);
    EXPECT_EQ("key", io.givenPassword);
}

// Saves pictures for a person to look at; what the test itself checks is the size, the files'
// existence and that no text is reported unreadable.
TEST_F(ExportDialogWindowTest, ItIsDrawnForFormatsWithEveryCapabilityAndWithNone)
{
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const struct {
        ExportFakeCaps caps;
        const char* file;
    } cases[] = {{allExportCaps(), "export-dialog-all.png"}, {ExportFakeCaps{}, "export-dialog-none.png"}};
    for (const auto& c : cases) {
        ExportFakeIO io;
        io.caps = c.caps;
        ExportDialog dialog(io, "walk.fbx");
        // Draws the dialog without running it, so no hook or posted task is needed.
        const platform::ui::Image picture = dialog.render();
        // The width is a lower bound in pixels, converted from a rectangle 372 wide; a wider
        // picture passes.
        EXPECT_GE(picture.width(), platform::ui::toPixels({0, 0, 372, 262}).width);
        platform::ui::savePngFile(picture, folder / c.file);
        EXPECT_TRUE(std::filesystem::exists(folder / c.file));
        // Comparing with an empty list makes a failure print the texts concerned.
        EXPECT_EQ(std::vector<std::string>{}, dialog.dialog().unreadableTexts()) << c.file;
    }
    // FBX with a take the file cannot play at its own rate: the note beside
    // the rate list is read whole.
    fileiotest::registerProgramFormats();
    FBXIO fbx;
    // A rate missing from the FBX list, so the note is present and its full text has to fit.
    fbx.getExportOptions().frameRate = 37.0f;
    ExportDialog resampled(fbx, "walk.fbx");
    const platform::ui::Image picture = resampled.render();
    // Without this check the test for unreadable texts could pass simply because no note was
    // shown.
    EXPECT_EQ(E::kResampledNote, resampled.dialog().text(E::kFrameRateNoteId));
    platform::ui::savePngFile(picture, folder / "export-dialog-fbx-resampled.png");
    EXPECT_EQ(std::vector<std::string>{}, resampled.dialog().unreadableTexts());
}

std::string lowerCase(std::string text)
{
    // The detour through unsigned char is needed because tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What the export dialog shows for a format: one digit per control below (1
// enabled), the frame rate's control shown, and the space list's entries.
std::string exportDialogShown(QXFileIO& io, const std::string& key)
{
    // The order fixes the meaning of each digit in the table of expected rows, so an id added or
    // moved here changes each row. The ids include controls that may be hidden.
    const int ids[] = {E::kLinearUnitsId,    E::kAngularUnitsId, E::kScaleEditId,       E::kSpaceListId,
                       E::kEnvironmentBoxId, E::kCleanupBoxId,   E::kOrientationListId, E::kPasswordBoxId,
                       E::kTemplateBoxId,    E::kAsciiBoxId,     E::kTransferBoxId,     E::kStartFrameEditId,
                       E::kFrameRateEditId,  E::kFrameRateListId};
    std::string shown;
    // The file need not exist; the key in lower case serves as its extension, so "BVH" gives
    // "take.bvh".
    ExportDialog dialog(io, "/nowhere/take." + lowerCase(key));
    runExportDialog(dialog, [&](platform::ui::TemplateDialog& seen) {
        // For example, a row whose digits end in 101 has the start frame and the rate list enabled
        // and the rate edit disabled.
        for (const int id : ids)
            shown += seen.isEnabled(id) ? '1' : '0';
        // Tells which of the two is visible, which the digits cannot: BVH has its list enabled,
        // yet shows the edit.
        shown += seen.isVisible(E::kFrameRateListId) ? " rate list" : " rate edit";
        for (const std::string& space : seen.items(E::kSpaceListId))
            shown += " " + space;
        // Ends the dialog without the writes that OK would make to the format's options.
        seen.click(platform::ui::kDialogIdCancel);
    });
    return shown;
}

// What each format's export dialog shows, for the program's registered
// formats and the movie export. A format registered later states its offers
// at its registration, and its own tests check them.
TEST(ExportDialogTest, EveryRegisteredFormatsDialogShowsWhatItsRowSays)
{
    // The controls above in their order; "| 1:", "| 2:" and "| 3:" give what
    // a format shows otherwise once told the file holds a skeleton, motion
    // or both.
    const std::map<std::string, std::string> expected = {
        {"KPC", "00000000000000 rate edit World Character"},
        {"QXCAM", "11100010001000 rate edit World Character"},
        {"ASF", "11100000000000 rate edit World Character | 2: 11100000001111 rate edit World Character+Offset "
                "Character | 3: 11100000001111 rate edit World Character+Offset Character"},
        {"AMC", "11110110101111 rate edit World Character+Offset Character"},
        {"BVH", "11110110001101 rate edit World Character"},
        {"CDL", "00100000001000 rate edit World Character"},
        {"CSM", "11100010001111 rate edit World Character"},
        {"FBX", "00111111111111 rate list World Character"},
        {"XSI", "11100110101101 rate edit World Character"},
        {"OBJ", "11100010001000 rate edit World Character"},
        {"VST", "11100010001000 rate edit World Character"},
        {"VSK", "11100010001000 rate edit World Character"},
        {"V", "11110010001111 rate edit World Character"},
        {"AVI", "00000000000000 rate edit World Character"},
        {"movie", "00000000000111 rate list World Character"},
    };
    ClearExportHooks clear;
    // Fills the catalog that the loop below reads.
    fileiotest::registerProgramFormats();
    std::map<std::string, std::string> seen;
    // Covers whatever the catalog holds, and describes a format again per content kind where its
    // answers depend on that, as in the ASF row.
    for (const FileFormatDescription& format : FileFormatCatalog::getInstance().getFormats())
        seen[format.key] = fileiotest::describeByContentKind(
            format.key, [&](QXFileIO& io) { return exportDialogShown(io, format.key); });
    // The movie export is not read from the catalog, so it is added by hand under a key of its
    // own, apart from the "AVI" format.
    VideoExporter movie(nullptr);
    seen["movie"] = exportDialogShown(movie, "avi");
    // Runs over the expected rows and not over those seen, so a further registered format does not
    // fail the test, while one that has disappeared does.
    for (const auto& [key, row] : expected) {
        // Checked first because seen[key] would quietly add an empty row for a missing key and
        // report a confusing difference.
        ASSERT_TRUE(seen.contains(key)) << key << " is no longer registered";
        EXPECT_EQ(row, seen[key]) << key;
    }
}

} // namespace
