/*
 * Drives the import options dialog without a user, against a made-up file format and scene, and
 * checks which controls are open, what they show and what OK or Cancel leaves in the import
 * options. The usual path: a test sets the fake's capabilities and options, builds the dialog on
 * the fake, and run() installs a hook and calls DoModal; the dialog scans the fake, then hands
 * itself to the hook, which types, clicks and reads. The options are reached through the fake and
 * outlive the dialog, so they can be compared once it has closed. Two tests go without the hook:
 * one works the real window from a posted function, the other draws the dialog to a picture.
 */
#include "app/dialogs/interchange/ImportDialog.h"
#include "app/views/panels/tree/TransformNodeViewCtrl.h"
#include "fileio/QXFileIO.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/editing/TextEditField.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/TransformNode.h"
#include "scene/nodes/tree/WorldAccessor.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using I = ImportDialog;
using platform::ui::kDialogIdCancel;
using platform::ui::kDialogIdOk;

// A format whose every answer the test sets.
struct ImportFakeCaps {
    // Everything starts off, so a test that sets one flag gets a dialog where that capability
    // alone is at work, and a default object is the "none" format of the case tables.
    bool upAxis = false;
    bool lengthUnits = false;
    bool angleUnits = false;
    bool scale = false;
    bool editRate = false;
    bool password = false;
    bool transfer = false;
    bool take = false;
    bool rootNode = false;
    bool space = false;
    bool offsetSpace = false;
    bool frameOffset = false;
    bool animationEvent = false;
    bool simulationEvents = false;
    bool hinge = false;
    bool twistSwing = false;
    bool autoStretch = false;
    // Answered by getContentKind() and not part of the offers. It starts as motion, so a test of
    // the motion controls need not set it.
    int content = FileIOInterface::kMotionContent;
};

// Gives the "every capability" format. The content kind keeps its motion default, so a case for a
// file without motion has to change it afterwards.
ImportFakeCaps allImportCaps()
{
    ImportFakeCaps caps;
    // The flags are listed by hand. One added to the struct but not here would stay off, and the
    // "every capability" cases would no longer cover it.
    for (bool* on : {&caps.upAxis, &caps.lengthUnits, &caps.angleUnits, &caps.scale, &caps.editRate, &caps.password,
                     &caps.transfer, &caps.take, &caps.rootNode, &caps.space, &caps.offsetSpace, &caps.frameOffset,
                     &caps.animationEvent, &caps.simulationEvents, &caps.hinge, &caps.twistSwing, &caps.autoStretch})
        *on = true;
    return caps;
}

// Scans a made-up file: the node tree "Scene" > "hips" > "spine" and
// "Scene" > "prop", the takes given, a password when one is set, and the
// scan's answer.
class ImportFakeIO : public QXFileIO {
public:
    // What a scan returns while the password does not match. Unlike kScanFailed, it is expected to
    // leave the dialog open so that a password can be typed.
    static constexpr int kProtectedAnswer = 1;

    ImportFakeCaps caps;
    // Returned only by a scan that got past the password, after takes and nodes are filled in. A
    // test that sets a failure therefore still has a full tree behind it.
    int scanAnswer = kScanDone;
    // The dialog leaves the first entry out of its list, so "walk" is shown at position 0 but
    // stored as take 1.
    std::vector<std::string> takes{"All", "walk", "run"};
    // Empty means the file is not protected, and the scan then never looks at the password.
    std::string rightPassword;
    // A dotted path from the root, such as "Scene.hips.spine". An empty or unknown path preselects
    // nothing.
    std::string preselectedPath;
    // Counts every attempt, including those turned away for a wrong password.
    int scans = 0;
    // Counts the releases asked for from outside scanFile(), which takes its own back out of the
    // number.
    int releases = 0;

    // Loading and saving do nothing: the tests end at the import options, before a file would be
    // read.
    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    void saveToXML(AdvXMLParser::Element&) const override {}
    void loadFromXML(AdvXMLParser::Element&) override {}
    int getContentKind() const override { return caps.content; }

    // Builds the same small scene afresh on each call. The old data goes first, then the password
    // is checked, and only then are takes, nodes and the preselection filled in, so a locked file
    // shows none of them.
    int scanFile(const std::string&) override
    {
        ++scans;
        // Without this a second scan, as after a retyped password, would add another "hips" and
        // "prop" beside the first ones.
        releaseScanData();
        // The call above lands in the override below, which counts it. Taking it back leaves the
        // counter at 0 after any number of scans.
        --releases;
        IOOptions& options = getImportOptions();
        // Returns before takes and tree are touched, so the dialog has to cope with a scan that
        // gives it nothing but the protected flag.
        if (!rightPassword.empty() && getPassword() != rightPassword) {
            options.passwordProtected = true;
            return kProtectedAnswer;
        }
        // An earlier attempt with a wrong password may have set the flag on these same options.
        options.passwordProtected = false;
        // Assigned and not appended, so a repeated scan cannot double the takes.
        options.takeNames = takes;
        // The root belongs to the base class and is only renamed here; the other three nodes are
        // created under it.
        TransformNode& tree = getNodeTree();
        tree.setName("Scene");
        ObjectNode& hips = addNode(tree, "hips");
        ObjectNode& spine = addNode(hips, "spine");
        ObjectNode& prop = addNode(tree, "prop");
        // Keyed by full path because the preselection is given that way, while the nodes
        // themselves carry only their short names.
        const std::map<std::string, ObjectNode*> paths{
            {"Scene.hips", &hips}, {"Scene.hips.spine", &spine}, {"Scene.prop", &prop}};
        // The root "Scene" is not among the keys, so a test cannot preselect it through this map.
        const auto found = paths.find(preselectedPath);
        if (found != paths.end())
            addPreselectedNode(*found->second);
        return scanAnswer;
    }
    // Counts and then lets the base class do the real release, so tests can check both that it was
    // asked for and that the data is gone.
    void releaseScanData() override
    {
        ++releases;
        QXFileIO::releaseScanData();
    }

    FileDialogOffers getDialogOffers() const override
    {
        // Designated initialisers must follow the order in which the offers struct declares its
        // members, so a new entry goes at its place there and not simply at the end.
        return {.importUpAxis = caps.upAxis,
                .importLengthUnits = caps.lengthUnits,
                .importAngleUnits = caps.angleUnits,
                .importScale = caps.scale,
                .editImportFrameRate = caps.editRate,
                .importPassword = caps.password,
                .importMotionTransfer = caps.transfer,
                .selectTake = caps.take,
                .selectRootNode = caps.rootNode,
                .importSpace = caps.space,
                .importCharacterOffset = caps.offsetSpace,
                .importFrameOffset = caps.frameOffset,
                .animationEvent = caps.animationEvent,
                .simulationEvents = caps.simulationEvents,
                .hingeLimits = caps.hinge,
                .twistSwingLimits = caps.twistSwing,
                .autoStretchLimits = caps.autoStretch};
    }

private:
    // Returns the node so that the caller can hang children under it, as "spine" goes under
    // "hips".
    static ObjectNode& addNode(ObjectNode& parent, const std::string& name)
    {
        auto node = std::make_unique<TransformNode>();
        node->setName(name);
        // Taken before the pointer is moved away. The node itself stays where it is on the heap,
        // so the reference holds for as long as the parent keeps the child.
        ObjectNode& added = *node;
        parent.addChild(std::move(node));
        return added;
    }
};

// A scene of named characters, shown in the angle unit given.
class ImportDialogWorld : public WorldAccessor {
public:
    // The dialog has to manage without a world node or a renderer here; angle unit and characters
    // are the only answers this world gives.
    ObjectNode* getWorldNode() override { return nullptr; }
    RendererHandle* getRendererHandle() override { return nullptr; }
    int getAngleUnit() override { return angleUnit; }
    // Returns null for an unknown name, which the case "no such character" depends on.
    QXData::CharacterData* findCharacter(const std::string& name) override
    {
        const auto found = characters.find(name);
        return found != characters.end() ? found->second.get() : nullptr;
    }
    // Adding a name a second time destroys the earlier character, and with it any reference this
    // method returned for it.
    QXData::CharacterData& add(const std::string& name, const std::string& typeName)
    {
        auto character = std::make_unique<QXData::CharacterData>();
        character->setName(name);
        character->setTypeName(typeName);
        QXData::CharacterData& added = *character;
        characters[name] = std::move(character);
        return added;
    }
    // Radians is the unit the limit sizes are stored in, so by default a size of 0.5 is also shown
    // as 0.5. Degrees have to be asked for.
    int angleUnit = IOOptions::kAngleRadians;
    std::map<std::string, std::unique_ptr<QXData::CharacterData>> characters;
};

// A character file with its reference character beside it, whose
// extension is in upper case.
struct ImportReferenceFolder {
    // Declared first because the two paths below are built from it, and members are initialised in
    // the order of declaration.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "import-dialog-reference";
    std::filesystem::path character = folder / "walker.kpc";
    // The reference is found by the character's name with "_ref" added: "walker.kpc" leads to
    // "walker_ref" although the extension here differs in case.
    std::filesystem::path reference = folder / "walker_ref.KPC";
    ImportReferenceFolder()
    {
        std::filesystem::create_directories(folder);
        // The unnamed stream closes at the end of the statement, so the file is on disk before a
        // dialog looks for it. One letter is enough, as nothing reads the content.
        std::ofstream(character) << "c";
        std::ofstream(reference) << "r";
    }
    // Runs even when a test leaves early on a failed ASSERT, so the next test does not find these
    // files.
    ~ImportReferenceFolder() { std::filesystem::remove_all(folder); }
};

// The tree needs the application, so every test has it.
class ImportDialogTest : public UiTest {
protected:
    // The hooks capture locals of the test by reference, which are gone by now. They are cleared
    // before the base class tears down, so nothing can call them meanwhile.
    void TearDown() override
    {
        platform::ui::setDialogHook({});
        platform::ui::setMessageHook({});
        UiTest::TearDown();
    }

    // Runs the dialog with a hook that sees it after initialisation.
    static int run(ImportDialog& dialog, const std::function<void(platform::ui::TemplateDialog&)>& act)
    {
        // The act is captured by reference, which holds because DoModal returns before this method
        // does. The hook stays installed afterwards until the next run() replaces it or TearDown()
        // clears it.
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) { act(shown); });
        // Returns the id the dialog ended with. Where the act neither confirms nor cancels, the
        // tests do not look at this answer.
        return dialog.DoModal();
    }

    // Each test gets a new fixture and so a new world, but the cases within one test share it.
    // Whatever a case depends on here, it has to set itself.
    ImportDialogWorld world;
};

// Condenses the state of all listed controls into one string per case, so a single comparison
// shows every control that is open or closed against expectation.
TEST_F(ImportDialogTest, ControlsFollowTheCapabilitiesTheMotionAndTheSelectedCharacter)
{
    // The order gives each digit its place: the twelfth is the transfer box and the last the
    // password. Inserting an id means inserting a digit in every expected string.
    const int ids[] = {I::kLinearUnitsId,       I::kAngularUnitsId,        I::kScaleEditId,
                       I::kSpaceListId,         I::kOrientationListId,     I::kFrameRateEditId,
                       I::kFrameOffsetEditId,   I::kDeleteKeysBoxId,       I::kAnimationEventBoxId,
                       I::kSimulationEventsBoxId, I::kAllTranslationsBoxId, I::kTransferBoxId,
                       I::kTakeListId,          I::kNodeTreeId,            I::kParentTransformsBoxId,
                       I::kSelectedNodeOnlyBoxId, I::kHingeBoxId,          I::kHingeEditId,
                       I::kTwistBoxId,          I::kSwingBoxId,            I::kAutoStretchBoxId,
                       I::kCheckLimitsBoxId,    I::kPasswordEditId};
    // A file without motion and a cleared motion flag must close the same six controls, frame
    // offset to transfer box. The two cases therefore expect the same string, and either condition
    // alone is enough.
    ImportFakeCaps characterOnly = allImportCaps();
    characterOnly.content = FileIOInterface::kCharacterContent;
    const struct {
        // Read the strings in groups. Selecting a character opens the transfer box (digit 12) and
        // closes the limit controls (17 to 21). With no capability at all, only "all translations"
        // (digit 11) stays open, since it depends on the motion and on no offer.
        const char* name;
        ImportFakeCaps caps;
        bool motionFlag;
        bool selected;
        // One digit per control above: 1 enabled.
        std::string enabled;
    } cases[] = {
        {"every capability, motion", allImportCaps(), true, false, "11111111111011111111100"},
        {"every capability, onto a character", allImportCaps(), true, true, "11111111111111110000000"},
        {"every capability, no motion in the file", characterOnly, true, false, "11111100000011111111100"},
        {"every capability, motion flag cleared", allImportCaps(), false, false, "11111100000011111111100"},
        {"none, motion", ImportFakeCaps{}, true, false, "00000000001000000000000"},
        {"none, onto a character", ImportFakeCaps{}, true, true, "00000000001000000000000"},
    };
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps = c.caps;
        io.setCanApplyMotion(c.motionFlag);
        IOOptions& options = io.getImportOptions();
        // The hinge edit is open only while its limit is ticked and nothing stretches
        // automatically, so both are set for its digit to depend on capability and selection
        // alone.
        options.createHingeLimits = options.createTwistLimits = options.createSwingLimits = true;
        options.autoStretchLimits = false;
        options.useRetargeting = true;
        // A ticked event would close the frame offset and the delete box, and so change digits 7
        // and 8.
        options.mustCreateAnimEvent = false;
        ImportDialog dialog(io, "/takes/walk.fbx");
        dialog.setWorld(&world);
        dialog.setCharacterSelected(c.selected);
        // OK is expected to be open even with no capability, and the label must drop the folder:
        // "/takes/walk.fbx" becomes "walk.fbx".
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            std::string seen;
            for (const int id : ids)
                seen += shown.isEnabled(id) ? '1' : '0';
            EXPECT_EQ(c.enabled, seen) << c.name;
            EXPECT_TRUE(shown.isEnabled(kDialogIdOk)) << c.name;
            EXPECT_EQ("Import: walk.fbx", shown.text(I::kFileLabelId)) << c.name;
        });
    }
}

// Covers what the lists hold, as opposed to whether they are open. A format that offers nothing
// still gets "World" in the space list and "N/A" as its limit; the other lists stay empty.
TEST_F(ImportDialogTest, ListsAndTextsAreFilledOnlyWhereTheFormatOffersThem)
{
    const struct {
        const char* name;
        ImportFakeCaps caps;
        std::vector<std::string> linear;
        std::vector<std::string> angular;
        std::vector<std::string> spaces;
        std::vector<std::string> orientations;
        std::string limitText;
        std::vector<std::string> takes;
    } cases[] = {
        {"every capability", allImportCaps(), {"Metres", "Centimetres", "Millimetres", "Inches", "Feet"},
         {"Degrees", "Radians", "Revolutions"}, {"World", "Character+Offset", "Character"},
         {"Y-Axis Up", "Z-Axis Up"}, "0.5", {"walk", "run"}},
        {"none", ImportFakeCaps{}, {}, {}, {"World"}, {}, "N/A", {}},
    };
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps = c.caps;
        IOOptions& options = io.getImportOptions();
        // None of the values set here belongs to the first entry of its list, so a dialog that
        // merely selected the first entry would fail.
        options.distanceUnit = IOOptions::kDistanceInches;
        options.angleUnit = IOOptions::kAngleRadians;
        // Counts positions in the shown list: with the offset on offer, 2 is "Character", the
        // third entry.
        options.refFrame = 2;
        options.isYUp = false;
        // Ticked and not stretching, so the number itself is due. Otherwise the box would say "no
        // limit" or "auto" and hide the difference between "0.5" and "N/A".
        options.createHingeLimits = true;
        options.autoStretchLimits = false;
        options.hingeLimitSize = 0.5f;
        options.frameRate = 25.0f;
        ImportDialog dialog(io, "walk.fbx");
        dialog.setWorld(&world);
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_EQ(c.linear, shown.items(I::kLinearUnitsId)) << c.name;
            EXPECT_EQ(c.angular, shown.items(I::kAngularUnitsId)) << c.name;
            EXPECT_EQ(c.spaces, shown.items(I::kSpaceListId)) << c.name;
            EXPECT_EQ(c.orientations, shown.items(I::kOrientationListId)) << c.name;
            EXPECT_EQ(c.limitText, shown.text(I::kHingeEditId)) << c.name;
            EXPECT_EQ(c.takes, shown.items(I::kTakeListId)) << c.name;
            // An empty unit list marks the format without capabilities, which has no selection to
            // compare.
            if (!c.linear.empty()) {
                EXPECT_EQ("Inches", shown.selectedText(I::kLinearUnitsId));
                EXPECT_EQ("Radians", shown.selectedText(I::kAngularUnitsId));
                EXPECT_EQ("Character", shown.selectedText(I::kSpaceListId));
                EXPECT_EQ("Z-Axis Up", shown.selectedText(I::kOrientationListId));
                EXPECT_EQ("25.0", shown.text(I::kFrameRateEditId));
            }
        });
    }
}

// Needs both conditions: the format must edit the rate and the document must not be a character
// document. A box that is not offered shows no text either.
TEST_F(ImportDialogTest, TheFrameRateIsOfferedOnlyWhereTheFormatEditsItOutsideACharacterDocument)
{
    const struct {
        const char* name;
        bool editable;
        bool characterDocument;
        bool offered;
    } cases[] = {{"scene", true, false, true},
                 {"character document", true, true, false},
                 {"not editable", false, false, false}};
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps.editRate = c.editable;
        io.getImportOptions().frameRate = 30.0f;
        ImportDialog dialog(io, "walk.bvh");
        dialog.setCharacterDocument(c.characterDocument);
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_EQ(c.offered, shown.isEnabled(I::kFrameRateEditId)) << c.name;
            EXPECT_EQ(c.offered ? "30.0" : "", shown.text(I::kFrameRateEditId)) << c.name;
            // Done in every case on purpose. Where the box is not offered, OK must still leave the
            // 30 in place; only the "scene" case may end with 12.
            shown.typeText(I::kFrameRateEditId, "12");
            shown.click(kDialogIdOk);
        });
        EXPECT_FLOAT_EQ(c.offered ? 12.0f : 30.0f, io.getImportOptions().frameRate) << c.name;
    }
}

// Without the offset the list closes up: "Character" moves from position 2 to position 1, and
// choosing it stores 1.
TEST_F(ImportDialogTest, TheSpaceListOffersTheOffsetOnlyWhereTheFormatHasIt)
{
    ImportFakeIO io;
    io.caps.space = true;
    io.getImportOptions().refFrame = 0;
    ImportDialog dialog(io, "walk.bvh");
    run(dialog, [&](platform::ui::TemplateDialog& shown) {
        EXPECT_EQ((std::vector<std::string>{"World", "Character"}), shown.items(I::kSpaceListId));
        shown.choose(I::kSpaceListId, 1);
        shown.click(kDialogIdOk);
    });
    EXPECT_EQ(1, io.getImportOptions().refFrame);
}

// The box shows 1 divided by the stored length scale, so 0.01 appears as "100.0". On the way back,
// a typed 50 is stored as 1/50 = 0.02 and "2.5e1", which is 25, as 0.04.
TEST_F(ImportDialogTest, TheScaleIsTheReciprocalOfTheLengthScaleBothWays)
{
    // A scale that has no reciprocal leaves the length scale as it was.
    const struct {
        const char* typed;
        float lengthScale;
    } cases[] = {{"50", 0.02f}, {"0.5", 2.0f}, {"0", 0.01f}, {"2.5e1", 0.04f}};
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps.scale = true;
        io.getImportOptions().lengthScale = 0.01f;
        ImportDialog dialog(io, "walk.bvh");
        std::string shown;
        // OK has to succeed although the frame rate box is empty. It is not offered here, so its
        // text must not be checked as a number.
        EXPECT_EQ(kDialogIdOk, run(dialog, [&](platform::ui::TemplateDialog& dialogShown) {
                      shown = dialogShown.text(I::kScaleEditId);
                      dialogShown.typeText(I::kScaleEditId, c.typed);
                      dialogShown.click(kDialogIdOk);
                  }));
        EXPECT_EQ("100.0", shown);
        EXPECT_FLOAT_EQ(c.lengthScale, io.getImportOptions().lengthScale) << c.typed;
    }
}

// A scale, rate, frame offset or limit size that is not one number of its
// kind, or not finite within its type's range (or a scale whose inverse is
// none), would reach every key the scene takes ("abc" once imported at
// scale 0): it is refused naming the box and the text, the dialog stays
// open and nothing is written.
TEST_F(ImportDialogTest, ANumberBoxThatHoldsNoUsableNumberIsRefusedAndNothingIsWritten)
{
    // Each case spoils one box. "1e-40" is a valid float in itself, but its inverse of 1e40 is
    // beyond the float range, so it is refused with a text of its own. The swing's range is
    // narrower than the scale's, and the frame offset takes whole numbers only, so "2.5" is
    // refused there.
    const struct {
        int box;
        const char* typed;
        std::string refusal;
    } cases[] = {
        {I::kScaleEditId, "nan", "Scale cannot be \"nan\": it must be a finite number"},
        {I::kScaleEditId, "1e40",
         "Scale cannot be \"1e40\": it must be a number from -3.40282e+38 to 3.40282e+38"},
        {I::kScaleEditId, "abc", "Scale cannot be \"abc\": it must be one number"},
        {I::kScaleEditId, "12abc", "Scale cannot be \"12abc\": it must be one number"},
        {I::kFrameRateEditId, "", "Frame Rate cannot be \"\": it must be one number"},
        {I::kFrameOffsetEditId, "ten", "Frame Offset cannot be \"ten\": it must be one whole number"},
        {I::kFrameOffsetEditId, "2.5", "Frame Offset cannot be \"2.5\": it must be one whole number"},
        {I::kHingeEditId, "0.5rad", "Hinge cannot be \"0.5rad\": it must be one number"},
        {I::kSwingEditId, "1e40",
         "Swing cannot be \"1e40\": it must be a number from -5e+37 to 5e+37"},
        {I::kScaleEditId, "1e-40", std::string("Scale cannot be \"1e-40") + I::kScaleInverseNotFinite},
        {I::kFrameRateEditId, "-inf", "Frame Rate cannot be \"-inf\": it must be a finite number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Built anew for each case, so a value wrongly written by one case cannot hide in the
        // next.
        ImportFakeIO io;
        io.caps.scale = true;
        io.caps.editRate = true;
        io.caps.upAxis = true;
        io.caps.frameOffset = true;
        io.caps.hinge = io.caps.twistSwing = true;
        IOOptions& options = io.getImportOptions();
        options.lengthScale = 0.01f;
        options.frameRate = 30.0f;
        options.isYUp = true;
        options.frameOffset = 3;
        // Both limits are ticked so that their boxes hold numbers and OK has a reason to check
        // them.
        options.createHingeLimits = options.createSwingLimits = true;
        options.hingeLimitSize = 0.5f;
        options.swingLimitSize = 0.75f;
        std::vector<std::string> messages;
        // Stands in for the message box: it keeps the text and answers at once, so the refusal
        // does not wait for a user.
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            messages.push_back(request.text);
            return platform::ui::MessageAnswer::Ok;
        });
        ImportDialog dialog(io, "walk.bvh");
        bool stayedOpen = false;
        EXPECT_EQ(kDialogIdCancel, run(dialog, [&](platform::ui::TemplateDialog& shown) {
                      // A valid change beside the bad number. If OK wrote field by field before
                      // checking them all, isYUp would be false afterwards.
                      shown.choose(I::kOrientationListId, 1);
                      shown.typeText(c.box, c.typed);
                      shown.click(kDialogIdOk);
                      // Must be read between the two clicks, since the Cancel that follows ends
                      // the dialog in any case.
                      stayedOpen = !shown.ended();
                      shown.click(kDialogIdCancel);
                  }));
        EXPECT_TRUE(stayedOpen);
        // Comparing the whole list also proves that exactly one message was shown.
        EXPECT_EQ(std::vector<std::string>{c.refusal}, messages);
        EXPECT_FLOAT_EQ(0.01f, options.lengthScale);
        EXPECT_FLOAT_EQ(30.0f, options.frameRate);
        EXPECT_TRUE(options.isYUp);
        EXPECT_EQ(3, options.frameOffset);
        EXPECT_FLOAT_EQ(0.5f, options.hingeLimitSize);
        EXPECT_FLOAT_EQ(0.75f, options.swingLimitSize);
    }
}

// Ticking the transfer replaces the scale. "walker" has a factor of 4, so the box shows "4.0" and
// the length scale becomes 1/4 = 0.25. References, props and unknown names count as 1, and the
// factor 8 on two of them would show up if it were used.
TEST_F(ImportDialogTest, TheTransferBoxTakesTheScaleOfTheSelectedCharactersReference)
{
    world.add("walker", "simulationCharacter").setRefScaleFactor(4.0f);
    world.add("guide", QXData::CharacterData::kReferenceTypeName).setRefScaleFactor(8.0f);
    world.add("crate", QXData::CharacterData::kPropTypeName).setRefScaleFactor(8.0f);
    const struct {
        const char* name;
        std::string character;
        std::string shown;
        float lengthScale;
    } cases[] = {{"a scene character", "walker", "4.0", 0.25f},
                 {"a reference character", "guide", "1.0", 1.0f},
                 {"a prop", "crate", "1.0", 1.0f},
                 {"no such character", "runner", "1.0", 1.0f}};
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps.transfer = true;
        io.caps.scale = true;
        // Shown as 2.0, a value none of the cases expects after the click, so a scale that was
        // left alone cannot pass.
        io.getImportOptions().lengthScale = 0.5f;
        // Off, so that the first click ticks the box.
        io.getImportOptions().useRetargeting = false;
        ImportDialog dialog(io, "walk.bvh");
        dialog.setWorld(&world);
        dialog.setCharacterSelected(true);
        dialog.setCharacterName(c.character);
        std::string checkedScale;
        std::string uncheckedScale;
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_EQ("2.0", shown.text(I::kScaleEditId));
            shown.click(I::kTransferBoxId);
            checkedScale = shown.text(I::kScaleEditId);
            EXPECT_TRUE(shown.isEnabled(I::kCheckLimitsBoxId));
            EXPECT_TRUE(shown.isEnabled(I::kReferenceBrowseId));
            shown.click(kDialogIdCancel);
        });
        EXPECT_EQ(c.shown, checkedScale) << c.name;
        // Written at once: Cancel keeps it.
        EXPECT_FLOAT_EQ(c.lengthScale, io.getImportOptions().lengthScale) << c.name;
        // The same dialog is run again. The cancelled run did not keep the tick, so the first
        // click ticks the box and the second clears it.
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            shown.click(I::kTransferBoxId);
            shown.click(I::kTransferBoxId);
            uncheckedScale = shown.text(I::kScaleEditId);
            EXPECT_FALSE(shown.isEnabled(I::kReferenceBrowseId));
        });
        // Clearing the box sets the scale to 1. It brings back neither the character's factor nor
        // the 2.0 from the start.
        EXPECT_EQ("1.0", uncheckedScale) << c.name;
    }
}

// The entry "All" is dropped from the list but still counts in the stored index, so list position
// 0 is stored as 1 and position 1 as 2.
TEST_F(ImportDialogTest, TakesStartAtTheSecondAndTheChoiceIsStoredCountingTheFirst)
{
    const struct {
        int chosen;
        int stored;
    } cases[] = {{0, 1}, {1, 2}};
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps.take = true;
        ImportDialog dialog(io, "walk.fbx");
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_EQ((std::vector<std::string>{"walk", "run"}), shown.items(I::kTakeListId));
            // The dialog opens on the first take shown, without the test having chosen one.
            EXPECT_EQ(0, shown.selection(I::kTakeListId));
            shown.choose(I::kTakeListId, c.chosen);
            shown.click(kDialogIdOk);
        });
        EXPECT_EQ(c.stored, io.getImportOptions().takeIndex);
    }
}

// The accuracy chosen decides two tick counts that have no box of their own: position 0 writes 12
// and 2, position 1 writes 30 and 5, position 2 writes 50 and 10.
TEST_F(ImportDialogTest, OkWritesTheTransferWithTheTicksOfTheAccuracy)
{
    ImportReferenceFolder files;
    const struct {
        int accuracy;
        int initialTicks;
        int ticks;
    } cases[] = {{0, 12, 2}, {1, 30, 5}, {2, 50, 10}};
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps.transfer = true;
        IOOptions& options = io.getImportOptions();
        options.useRetargeting = true;
        // Position 1 is "Medium", checked below before the choice is made. The case that chooses 1
        // therefore confirms the preset, and the other two change it.
        options.retargetAccuracy = 1;
        ImportDialog dialog(io, "walk.bvh");
        dialog.setCharacterSelected(true);
        dialog.setCharacterFile(files.character.string());
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_EQ("Medium", shown.selectedText(I::kAccuracyListId));
            EXPECT_FALSE(shown.items(I::kRigTypeListId).empty());
            EXPECT_TRUE(shown.isEnabled(I::kRigTypeListId));
            shown.choose(I::kAccuracyListId, c.accuracy);
            shown.click(kDialogIdOk);
        });
        EXPECT_EQ(c.accuracy, options.retargetAccuracy);
        EXPECT_EQ(c.initialTicks, options.initialPhysicsTicks);
        EXPECT_EQ(c.ticks, options.physicsTicks);
        // The path must carry the file's real spelling, "walker_ref.KPC", and not one put together
        // from the character's own extension.
        EXPECT_EQ(files.reference.string(), options.retargetRefFile);
        EXPECT_FALSE(options.retargetType.empty());
        EXPECT_TRUE(options.useRetargeting);
    }
}

// The box shows the bare name "walker", without "_ref" and extension, while the full path is kept
// beside it. Where no reference is found both stay empty.
TEST_F(ImportDialogTest, TheReferenceBesideTheCharacterFileIsPresetWhateverItsCase)
{
    ImportReferenceFolder files;
    const struct {
        const char* name;
        bool selected;
        std::string characterFile;
        std::string referenceName;
        std::string referencePath;
    } cases[] = {
        {"beside", true, files.character.string(), "walker", files.reference.string()},
        {"none beside", true, (files.folder / "runner.kpc").string(), "", ""},
        {"no file", true, "", "", ""},
    };
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps.transfer = true;
        io.getImportOptions().useRetargeting = true;
        ImportDialog dialog(io, "walk.bvh");
        dialog.setCharacterSelected(c.selected);
        dialog.setCharacterFile(c.characterFile);
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_EQ(c.referenceName, shown.text(I::kReferenceEditId)) << c.name;
            // A missing reference must not clear the transfer that the options asked for.
            EXPECT_TRUE(shown.isChecked(I::kTransferBoxId)) << c.name;
        });
        // Asked of the dialog once it has closed, so name and path have to survive the end of the
        // run.
        EXPECT_EQ(c.referenceName, dialog.referenceName()) << c.name;
        EXPECT_EQ(c.referencePath, dialog.referencePath()) << c.name;
    }
}

// A limit box shows one of three things: "no limit" while unticked, "auto" while ticked and
// stretching, its number otherwise. The number is kept apart from the text, so it returns after
// either word; the steps below move each box through these states.
TEST_F(ImportDialogTest, LimitsShowAutoAndNoLimitAndGetTheirTypedNumbersBack)
{
    ImportFakeIO io;
    io.caps.hinge = io.caps.twistSwing = io.caps.autoStretch = true;
    IOOptions& options = io.getImportOptions();
    options.createHingeLimits = true;
    // Unticked at first, so its 0.25 is not shown until both the tick is set and the stretching is
    // off again.
    options.createTwistLimits = false;
    options.createSwingLimits = true;
    options.autoStretchLimits = false;
    options.hingeLimitSize = 0.5f;
    options.twistLimitSize = 0.25f;
    options.swingLimitSize = 0.75f;
    ImportDialog dialog(io, "walk.bvh");
    dialog.setWorld(&world);
    run(dialog, [&](platform::ui::TemplateDialog& shown) {
        EXPECT_EQ("0.5", shown.text(I::kHingeEditId));
        EXPECT_EQ("no limit", shown.text(I::kTwistEditId));
        EXPECT_FALSE(shown.isEnabled(I::kTwistEditId));
        EXPECT_EQ("0.75", shown.text(I::kSwingEditId));
        // Typed just before stretching replaces the text, so the 0.4 must be saved at that moment,
        // or 0.5 would come back later.
        shown.typeText(I::kHingeEditId, "0.4");
        shown.click(I::kAutoStretchBoxId);
        for (const int id : {I::kHingeEditId, I::kSwingEditId}) {
            EXPECT_EQ("auto", shown.text(id));
            EXPECT_FALSE(shown.isEnabled(id));
        }
        // Stretching applies to ticked limits only; the unticked twist keeps its words.
        EXPECT_EQ("no limit", shown.text(I::kTwistEditId));
        // Ticked while stretching: it shows "auto" too.
        shown.click(I::kTwistBoxId);
        EXPECT_EQ("auto", shown.text(I::kTwistEditId));
        shown.click(I::kAutoStretchBoxId);
        EXPECT_EQ("0.4", shown.text(I::kHingeEditId));
        EXPECT_EQ("0.75", shown.text(I::kSwingEditId));
        EXPECT_EQ("0.25", shown.text(I::kTwistEditId));
        EXPECT_TRUE(shown.isEnabled(I::kHingeEditId));
        // Unticked, the number is kept for the next tick.
        shown.typeText(I::kSwingEditId, "0.6");
        shown.click(I::kSwingBoxId);
        EXPECT_EQ("no limit", shown.text(I::kSwingEditId));
        shown.click(I::kSwingBoxId);
        EXPECT_EQ("0.6", shown.text(I::kSwingEditId));
        // The third click on the swing leaves it unticked for OK, with 0.6 still remembered but
        // not to be written.
        shown.click(I::kSwingBoxId);
        shown.click(kDialogIdOk);
    });
    EXPECT_TRUE(options.createHingeLimits);
    EXPECT_TRUE(options.createTwistLimits);
    EXPECT_FALSE(options.createSwingLimits);
    EXPECT_FALSE(options.autoStretchLimits);
    EXPECT_FLOAT_EQ(0.4f, options.hingeLimitSize);
    EXPECT_FLOAT_EQ(0.25f, options.twistLimitSize);
    // "no limit" writes a size of 0.
    EXPECT_FLOAT_EQ(0.0f, options.swingLimitSize);
    // No transfer was asked for here, so OK must leave the limit check off.
    EXPECT_FALSE(options.checkLimits);
}

// Sizes are stored in radians and shown in the scene's unit: 0.5 appears as about 28.6479 degrees
// and has to be turned back into 0.5 by OK. "auto" and "N/A" are words, not sizes, and write 0.
TEST_F(ImportDialogTest, LimitWordsWriteNoSizeAndSizesAreInTheScenesAngleUnit)
{
    const struct {
        const char* name;
        bool stretch;
        bool selected;
        int unit;
        std::string shown;
        // An empty "shown" marks the case whose text is a number and is compared with a tolerance.
        float written;
    } cases[] = {
        {"degrees", false, false, IOOptions::kAngleDegrees, "", 0.5f},
        {"auto stretch", true, false, IOOptions::kAngleRadians, "auto", 0.0f},
        {"onto a character", false, true, IOOptions::kAngleRadians, "N/A", 0.0f},
    };
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps.hinge = io.caps.autoStretch = true;
        IOOptions& options = io.getImportOptions();
        options.createHingeLimits = true;
        options.autoStretchLimits = c.stretch;
        options.hingeLimitSize = 0.5f;
        // Set for every case because the world is shared, and the degrees of the first would
        // otherwise carry over.
        world.angleUnit = c.unit;
        ImportDialog dialog(io, "walk.bvh");
        dialog.setWorld(&world);
        dialog.setCharacterSelected(c.selected);
        std::string shown;
        run(dialog, [&](platform::ui::TemplateDialog& dialogShown) {
            shown = dialogShown.text(I::kHingeEditId);
            dialogShown.click(kDialogIdOk);
        });
        if (c.shown.empty()) {
            EXPECT_NEAR(28.6479f, std::stof(shown), 1e-3f) << c.name;
        } else {
            EXPECT_EQ(c.shown, shown) << c.name;
        }
        // Allows for the rounding of the displayed degrees, which come back through text.
        EXPECT_NEAR(c.written, options.hingeLimitSize, 1e-5f) << c.name;
    }
}

// While the event is ticked the offset reads 0 and the delete box is ticked, both closed. Clearing
// it brings the typed 12 back, so the dialog has to keep that number while the box shows another.
TEST_F(ImportDialogTest, TheAnimationEventForcesTheOffsetAndTheDeleteBox)
{
    ImportFakeIO io;
    io.caps.frameOffset = io.caps.animationEvent = true;
    IOOptions& options = io.getImportOptions();
    options.frameOffset = 12;
    options.deleteExisting = false;
    options.mustCreateAnimEvent = false;
    ImportDialog dialog(io, "walk.bvh");
    run(dialog, [&](platform::ui::TemplateDialog& shown) {
        EXPECT_EQ("12", shown.text(I::kFrameOffsetEditId));
        // The box starts ticked although the options say false.
        EXPECT_TRUE(shown.isChecked(I::kDeleteKeysBoxId));
        EXPECT_TRUE(shown.isEnabled(I::kDeleteKeysBoxId));
        shown.click(I::kAnimationEventBoxId);
        EXPECT_EQ("0", shown.text(I::kFrameOffsetEditId));
        EXPECT_FALSE(shown.isEnabled(I::kFrameOffsetEditId));
        EXPECT_TRUE(shown.isChecked(I::kDeleteKeysBoxId));
        EXPECT_FALSE(shown.isEnabled(I::kDeleteKeysBoxId));
        shown.click(I::kAnimationEventBoxId);
        EXPECT_EQ("12", shown.text(I::kFrameOffsetEditId));
        EXPECT_TRUE(shown.isEnabled(I::kFrameOffsetEditId));
        // Clearing the event leaves the box unticked, which is not the state it had when the
        // dialog opened.
        EXPECT_FALSE(shown.isChecked(I::kDeleteKeysBoxId));
        // Ticked once more so that OK writes the forced values: 0 and not 12, and the deletion
        // turned on.
        shown.click(I::kAnimationEventBoxId);
        shown.click(kDialogIdOk);
    });
    EXPECT_TRUE(options.mustCreateAnimEvent);
    EXPECT_EQ(0, options.frameOffset);
    EXPECT_TRUE(options.deleteExisting);

    // Asked for before, the event forces them from the start.
    ImportDialog again(io, "walk.bvh");
    // The options already hold an offset of 0 from the first dialog, so the closed boxes, more
    // than the text, show that the event is in force.
    run(again, [&](platform::ui::TemplateDialog& shown) {
        EXPECT_TRUE(shown.isChecked(I::kAnimationEventBoxId));
        EXPECT_EQ("0", shown.text(I::kFrameOffsetEditId));
        EXPECT_FALSE(shown.isEnabled(I::kFrameOffsetEditId));
        EXPECT_FALSE(shown.isEnabled(I::kDeleteKeysBoxId));
    });
}

// The box is ticked in both cases, although the options say false. Only OK tells them apart: with
// the events fixed it leaves the option alone, otherwise it writes the tick.
TEST_F(ImportDialogTest, SimulationEventsAreLeftAloneWhenTheCharacterHasOne)
{
    const struct {
        bool fixed;
        bool written;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps.simulationEvents = true;
        io.getImportOptions().mustCreateSimulationEvents = false;
        ImportDialog dialog(io, "walk.bvh");
        dialog.setSimulationEventsFixed(c.fixed);
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            EXPECT_TRUE(shown.isChecked(I::kSimulationEventsBoxId));
            shown.click(kDialogIdOk);
        });
        EXPECT_EQ(c.written, io.getImportOptions().mustCreateSimulationEvents) << c.fixed;
    }
}

// The box starts clear whatever the options hold; ticked with the transfer
// on, it asks the transfer to check the limits.
TEST_F(ImportDialogTest, CheckLimitsStartsClearAndAClickTicksIt)
{
    // Zero clicks matter as well: the option starts as true, so a false at the end proves that OK
    // wrote the clear box and did not skip it.
    for (const int clicks : {0, 1, 2}) {
        SCOPED_TRACE(clicks);
        ImportFakeIO io;
        io.caps.transfer = true;
        io.getImportOptions().checkLimits = true;
        ImportDialog dialog(io, "walk.bvh");
        dialog.setCharacterSelected(true);
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            // Closed until the transfer is ticked, which is why the click on the transfer comes
            // before the others.
            EXPECT_FALSE(shown.isEnabled(I::kCheckLimitsBoxId));
            EXPECT_FALSE(shown.isChecked(I::kCheckLimitsBoxId));
            shown.click(I::kTransferBoxId);
            for (int i = 0; i < clicks; ++i)
                shown.click(I::kCheckLimitsBoxId);
            EXPECT_EQ(clicks == 1, shown.isChecked(I::kCheckLimitsBoxId));
            shown.click(kDialogIdOk);
        });
        EXPECT_EQ(clicks == 1, io.getImportOptions().checkLimits);
    }
}

// The caret goes to the scan's preselected node if there is one and to the root otherwise. The
// branches must be open in both cases, so "hips" is expanded even with the caret on "Scene".
TEST_F(ImportDialogTest, TheRootNodeIsSelectedUnlessTheScanPreselectsOne)
{
    const struct {
        const char* name;
        std::string preselected;
        std::string caret;
    } cases[] = {{"none", "", "Scene"}, {"one", "Scene.hips.spine", "spine"}};
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps.rootNode = true;
        io.preselectedPath = c.preselected;
        io.getImportOptions().singleNode = true;
        ImportDialog dialog(io, "walk.bvh");
        run(dialog, [&](platform::ui::TemplateDialog& shown) {
            // A failed ASSERT in here leaves only the hook, not the test; it keeps the next line
            // from following a null pointer.
            ASSERT_NE(nullptr, dialog.nodeTree());
            TransformNodeViewCtrl& control = *dialog.nodeTree();
            platform::ui::TreeView& tree = control.tree();
            EXPECT_EQ(c.caret, control.getSelectedText()) << c.name;
            platform::ui::TreeItem* root = tree.rootItem();
            platform::ui::TreeItem* caret = tree.selectedItem();
            EXPECT_TRUE(tree.isExpanded(root)) << c.name;
            EXPECT_TRUE(tree.isExpanded(control.findItemByPath("Scene.hips"))) << c.name;
            // The selected item has both state flags set. When that is not the root, the root must
            // have neither, so the selection has moved and not spread.
            EXPECT_EQ((platform::ui::TreeView::ItemState{true, true}), tree.itemState(caret)) << c.name;
            if (caret != root) {
                EXPECT_EQ(platform::ui::TreeView::ItemState{}, tree.itemState(root)) << c.name;
            }
            EXPECT_TRUE(shown.isChecked(I::kSelectedNodeOnlyBoxId));
            shown.click(kDialogIdOk);
        });
        // The short name is stored and not the path: "spine", not "Scene.hips.spine".
        EXPECT_EQ(c.caret, io.getImportOptions().rootNodeName) << c.name;
        EXPECT_TRUE(io.getImportOptions().singleNode) << c.name;
    }
}

// Changes values all over the dialog and then takes the root node away, so OK has one reason to
// refuse and many values it could have written too early.
TEST_F(ImportDialogTest, ARefusedOkWritesNothingAndCancelKeepsItSo)
{
    ImportFakeIO io;
    io.caps = allImportCaps();
    IOOptions& options = io.getImportOptions();
    options.isYUp = true;
    options.frameRate = 30.0f;
    options.frameOffset = 0;
    // Off, so that the frame offset stays open and the 7 can be typed.
    options.mustCreateAnimEvent = false;
    options.distanceUnit = IOOptions::kDistanceMetres;
    options.lengthScale = 1.0f;
    options.rootNodeName = "before";
    options.takeIndex = 1;
    options.deleteExisting = false;
    options.mustCreateSimulationEvents = false;
    options.includeAllChannels = false;
    options.useParentTransforms = false;
    std::vector<platform::ui::MessageRequest> messages;
    platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
        messages.push_back(request);
        return platform::ui::MessageAnswer::Ok;
    });
    ImportDialog dialog(io, "walk.fbx");
    const int answer = run(dialog, [&](platform::ui::TemplateDialog& shown) {
        shown.choose(I::kOrientationListId, 1);
        shown.typeText(I::kFrameRateEditId, "24");
        shown.typeText(I::kFrameOffsetEditId, "7");
        shown.choose(I::kTakeListId, 1);
        // The unit's constant serves as the list position, so the list has to keep the order of
        // the constants.
        shown.choose(I::kLinearUnitsId, IOOptions::kDistanceFeet);
        shown.typeText(I::kScaleEditId, "10");
        shown.click(I::kAllTranslationsBoxId);
        shown.click(I::kParentTransformsBoxId);
        // The dialog selects a node by itself at the start, so a missing root node has to be
        // brought about by hand.
        dialog.nodeTree()->tree().selectItem(nullptr);
        shown.click(kDialogIdOk);
        EXPECT_FALSE(shown.ended());
        shown.click(kDialogIdCancel);
    });
    EXPECT_EQ(kDialogIdCancel, answer);
    // Ends the test if there is no message, since the next lines read the first one.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(I::kNoRootNode, messages[0].text);
    EXPECT_EQ(platform::ui::MessageIcon::Warning, messages[0].icon);
    // Nothing was written before the refusal.
    EXPECT_TRUE(options.isYUp);
    EXPECT_FLOAT_EQ(30.0f, options.frameRate);
    EXPECT_EQ(0, options.frameOffset);
    EXPECT_EQ(1, options.takeIndex);
    EXPECT_FALSE(options.deleteExisting);
    EXPECT_FALSE(options.mustCreateSimulationEvents);
    EXPECT_FALSE(options.includeAllChannels);
    EXPECT_FALSE(options.useParentTransforms);
    EXPECT_EQ("before", options.rootNodeName);
    EXPECT_EQ(IOOptions::kDistanceMetres, options.distanceUnit);
    EXPECT_FLOAT_EQ(1.0f, options.lengthScale);
}

// The hook must not be called at all, yet the controls must be filled: the fake answers with a
// failure only after it has delivered takes and tree.
TEST_F(ImportDialogTest, AFailedScanEndsWithCancelAfterTheSetUpHasRun)
{
    ImportFakeIO io;
    io.caps = allImportCaps();
    io.scanAnswer = QXFileIO::kScanFailed;
    ImportDialog dialog(io, "broken.fbx");
    bool asked = false;
    // Starts as false and is set only by the hook, so it shows whether the dialog was ever offered
    // to the user.
    EXPECT_EQ(kDialogIdCancel, run(dialog, [&](platform::ui::TemplateDialog&) { asked = true; }));
    EXPECT_FALSE(asked);
    // The set-up ran to its end on what the scan left.
    EXPECT_EQ("Import: broken.fbx", dialog.dialog().text(I::kFileLabelId));
    EXPECT_EQ(5u, dialog.dialog().items(I::kLinearUnitsId).size());
    EXPECT_TRUE(dialog.dialog().isEnabled(I::kAutoStretchBoxId));
    // A failure is final; the dialog does not try the file again.
    EXPECT_EQ(1, io.scans);
}

// Each text typed into the password box starts a new scan, and what it finds opens or closes the
// rest. A wrong password leaves things locked without a message.
TEST_F(ImportDialogTest, AProtectedFileOpensWithTheRightPasswordOnly)
{
    ImportFakeIO io;
    io.caps = allImportCaps();
    io.rightPassword = "open";
    int messages = 0;
    platform::ui::setMessageHook([&](const platform::ui::MessageRequest&) {
        ++messages;
        return platform::ui::MessageAnswer::Ok;
    });
    ImportDialog dialog(io, "locked.fbx");
    run(dialog, [&](platform::ui::TemplateDialog& shown) {
        EXPECT_TRUE(shown.isEnabled(I::kPasswordEditId));
        EXPECT_FALSE(shown.isEnabled(I::kNodeTreeId));
        // OK is closed as well, so a locked file cannot be imported with no tree to choose from.
        EXPECT_FALSE(shown.isEnabled(kDialogIdOk));
        EXPECT_TRUE(shown.items(I::kTakeListId).empty());
        shown.typeText(I::kPasswordEditId, "wrong");
        EXPECT_FALSE(shown.isEnabled(I::kNodeTreeId));
        EXPECT_FALSE(shown.isEnabled(kDialogIdOk));
        EXPECT_TRUE(shown.items(I::kTakeListId).empty());
        shown.typeText(I::kPasswordEditId, "open");
        EXPECT_TRUE(shown.isEnabled(I::kNodeTreeId));
        EXPECT_TRUE(shown.isEnabled(I::kParentTransformsBoxId));
        EXPECT_TRUE(shown.isEnabled(kDialogIdOk));
        EXPECT_EQ((std::vector<std::string>{"walk", "run"}), shown.items(I::kTakeListId));
        // A further successful scan replaces the takes; it does not add
        // them again.
        shown.choose(I::kTakeListId, 1);
        shown.typeText(I::kPasswordEditId, "open");
        EXPECT_EQ((std::vector<std::string>{"walk", "run"}), shown.items(I::kTakeListId));
        // The list was at position 1 before this scan. Filling it anew puts the selection back to
        // the first take.
        EXPECT_EQ(0, shown.selection(I::kTakeListId));
        // Looked up only now, because each successful scan builds the nodes anew.
        dialog.nodeTree()->tree().selectItem(dialog.nodeTree()->findItemByPath("Scene.prop"));
        shown.click(kDialogIdOk);
    });
    EXPECT_EQ(0, messages);
    // One scan on opening and one for each of the three texts typed. The count also shows that a
    // text is scanned as a whole and not letter by letter.
    EXPECT_EQ(4, io.scans);
    EXPECT_EQ("prop", io.getImportOptions().rootNodeName);
}

// The scan's data has to outlast the closed dialog, as the caller may still need it, and goes only
// with the dialog object.
TEST_F(ImportDialogTest, TheDialogReleasesTheScanWhenItGoes)
{
    ImportFakeIO io;
    io.caps.rootNode = true;
    io.preselectedPath = "Scene.prop";
    {
        // The inner block ends the dialog's life before the checks below, while the fake lives on.
        ImportDialog dialog(io, "walk.bvh");
        run(dialog, [](platform::ui::TemplateDialog& shown) { shown.click(kDialogIdCancel); });
        EXPECT_EQ(1u, io.getPreselectedNodes().size());
    }
    // Exactly one, since the fake does not count the release that its own scan makes.
    EXPECT_EQ(1, io.releases);
    EXPECT_TRUE(io.getPreselectedNodes().empty());
    EXPECT_TRUE(io.getNodeTree().getChildren().empty());
}

// Uses the real window and its widgets where the other tests use the hook, so it covers what only
// a shown control can tell: hidden typing, and a tree that opens while on screen.
TEST_F(ImportDialogTest, TheShownWindowTypesThePasswordHiddenAndShowsTheTree)
{
    ImportFakeIO io;
    io.caps = allImportCaps();
    io.rightPassword = "key";
    ImportDialog dialog(io, "locked.fbx");
    // Each of these starts with the opposite of what is expected, so the test also fails if the
    // posted function never runs.
    bool hidden = false;
    bool treeEnabledBefore = true;
    bool treeEnabledAfter = false;
    int itemsAfter = 0;
    // Queued before DoModal, which does not return until the dialog ends. The function then runs
    // inside the dialog's own loop, and its last click ends it.
    platform::ui::GuiThread::post([&] {
        // The cast gives null for any other kind of control, so the next line checks the type and
        // the presence in one go.
        auto* field = dynamic_cast<platform::ui::TextEditField*>(dialog.dialog().shownControl(I::kPasswordEditId));
        ASSERT_NE(nullptr, field);
        hidden = field->password();
        platform::ui::Widget* tree = dialog.dialog().shownControl(I::kNodeTreeId);
        ASSERT_NE(nullptr, tree);
        treeEnabledBefore = tree->enabled();
        field->typeText("key");
        // The same widget is asked again, so unlocking has to open the tree in place and not put
        // another one there.
        treeEnabledAfter = tree->enabled();
        itemsAfter = dialog.nodeTree()->tree().itemCount();
        dialog.nodeTree()->tree().selectItem(dialog.nodeTree()->findItemByPath("Scene.hips"));
        dialog.dialog().click(kDialogIdOk);
    });
    EXPECT_EQ(kDialogIdOk, dialog.DoModal());
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(treeEnabledBefore);
    EXPECT_TRUE(treeEnabledAfter);
    // The root "Scene" with "hips", "spine" and "prop".
    EXPECT_EQ(4, itemsAfter);
    EXPECT_EQ("hips", io.getImportOptions().rootNodeName);
}

// The two extremes are drawn: every control open, and nearly all of them closed. The pictures are
// left in the folder to be looked at.
TEST_F(ImportDialogTest, ItIsDrawnForFormatsWithEveryCapabilityAndWithNone)
{
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const struct {
        ImportFakeCaps caps;
        const char* file;
    } cases[] = {{allImportCaps(), "import-dialog-all.png"}, {ImportFakeCaps{}, "import-dialog-none.png"}};
    for (const auto& c : cases) {
        ImportFakeIO io;
        io.caps = c.caps;
        // Gives the hinge box something to show where the format offers limits.
        io.getImportOptions().createHingeLimits = true;
        ImportDialog dialog(io, "walk.fbx");
        dialog.setWorld(&world);
        // Draws without running the dialog, so neither a hook nor an answer is needed.
        const platform::ui::Image picture = dialog.render();
        // A lower bound only: the picture may be wider than the layout converted to pixels, but
        // not narrower.
        EXPECT_GE(picture.width(), platform::ui::toPixels({0, 0, 512, 290}).width);
        platform::ui::savePngFile(picture, folder / c.file);
        EXPECT_TRUE(std::filesystem::exists(folder / c.file));
        // Compared with an empty list, and not merely tested for being empty, so that a failure
        // prints the texts concerned.
        EXPECT_EQ(std::vector<std::string>{}, dialog.dialog().unreadableTexts()) << c.file;
        // The window's tree gave its state back to the dialog's own.
        if (c.caps.rootNode) {
            // Asked only where a root node is on offer, as the other format has no tree to choose
            // from.
            EXPECT_EQ("Scene", dialog.nodeTree()->getSelectedText());
        }
    }
}

} // namespace
