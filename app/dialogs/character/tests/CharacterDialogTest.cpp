/*
 * Drives the add, new, open, save and open-reference dialogs through the platform's dialog, file
 * and folder hooks instead of a person. CharacterLibraryFixture lays out a small library on disk,
 * runAndLook notes what a dialog showed and then acts on it, and the tests compare lists, enabled
 * states and resulting names and paths. The row numbers in the case tables index the lists made
 * from that fixture, so a file added there shifts them. The last tests save into a read-only and a
 * writable install and draw each variant into a picture.
 */
#include "app/controls/DarkScheme.h"
#include "app/dialogs/character/AddCharacterDialog.h"
#include "app/dialogs/character/CharacterImportTarget.h"
#include "app/dialogs/character/NewCharacterDialog.h"
#include "app/dialogs/character/OpenCharacterDialog.h"
#include "app/dialogs/character/OpenReferenceCharacterDialog.h"
#include "app/dialogs/character/SaveCharacterDialog.h"
#include "app/views/tests/MainFrameStandIn.h"
#include "base/core/persist/FileProject.h"
#include "platform/os/FileReplace.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/FolderBrowser.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "runtime/PreferencesLocation.h"
#include "tests/support/EndChildProcess.h"
#include "tests/support/FilesBelow.h"
#include "tests/support/ReadOnlyInstall.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using CharDlg = CharacterDialog;
using Rows = std::vector<std::string>;

// Declared ahead of the other locals of a test, so it is destroyed after them and removes the
// hooks on each way out, a failed ASSERT included. The hooks capture locals by reference, so one
// left in place would reach into a finished test when a later one opens a dialog.
struct ClearCharacterDialogHooks {
    ~ClearCharacterDialogHooks()
    {
        platform::ui::setDialogHook({});
        platform::ui::setFileHook({});
        platform::ui::setFolderHook({});
    }
};

// A library on disk: simulation, reference and prop files, a reserved name,
// upper-case extensions and a file of another kind.
struct CharacterLibraryFixture {
    // Has to stay the first member: custom and standard are built from it, and members are
    // initialised in the order of their declaration.
    TempDir dir;
    std::filesystem::path custom = dir / "custom";
    std::filesystem::path standard = dir / "standard";
    CharacterLibraryFixture()
    {
        std::filesystem::create_directories(custom);
        std::filesystem::create_directories(standard);
        // Hero has a simulation and a reference file, LOUD a simulation file alone, and Crate and
        // Bare a reference file alone, which makes them props. "Standard Character Rig" is the
        // reserved name and Notes.txt the file of another kind; neither appears in an expected
        // list. The tests look at names and existence, so one byte of content is enough.
        for (const char* file : {"Hero.kpc", "Hero_ref.kpc", "Crate_ref.kpc", "Standard Character Rig.kpc", "LOUD.KPC",
                                 "Bare_REF.KPC", "Notes.txt"})
            TempDir::writeFile(custom / file, "x");
        TempDir::writeFile(standard / "Standard Simulation Character.kpc", "x");
        TempDir::writeFile(standard / "Standard Prop Character_ref.kpc", "x");
    }
    // The third member, the data folder, stays empty here; saveAndOpenCustomCharacters is where it
    // is filled.
    CharDlg::Folders folders() const { return {custom.string(), standard.string(), {}}; }
    CharDlg::Folders foldersWithCustom(const std::filesystem::path& other) const
    {
        return {other.string(), standard.string(), {}};
    }
};

// The scene as "Add Character" sees it: each import of a path that is not
// refused adds a character named after its file.
class RecordingCharacterImport : public CharacterImportTarget {
public:
    struct Character {
        std::string path;
        std::string displayName;
    };
    int characterCount() override { return static_cast<int>(characters.size()); }
    // The attempt is recorded even when the path is refused, but a refused path adds no character,
    // so a failed import shows as a count that did not grow. The suffix marks a name that came
    // from the import, which lets a test tell it from one set by nameNewestCharacter. The path
    // stays empty until that call fills it.
    void importCharacterFile(const std::string& path) override
    {
        imported.push_back(path);
        if (path != refused)
            characters.push_back({"", std::filesystem::path(path).stem().string() + " (from file)"});
    }
    // Needs at least one character, because back() of an empty vector is undefined. An empty
    // display name keeps the name the import gave, while the path is set in both cases.
    void nameNewestCharacter(const std::string& path, const std::string& displayName) override
    {
        characters.back().path = path;
        if (!displayName.empty())
            characters.back().displayName = displayName;
    }
    std::vector<std::string> imported;
    std::vector<Character> characters;
    std::string refused;
};

// What a dialog showed when it opened.
struct ShownCharacterList {
    Rows rows;
    std::vector<bool> headers;
    int selection = -1;
    bool okEnabled = false;
};

// Runs the dialog modally under a hook that first takes the snapshot and then calls act, so the
// result describes the opening state whatever act changes. Without an act the dialog is cancelled;
// with one, closing it is left to act. The hook refers to locals of this function and stays
// installed after the return, so the caller needs ClearCharacterDialogHooks or has to set another
// hook before the next dialog.
ShownCharacterList runAndLook(CharacterDialog& dialog,
                              const std::function<void(platform::ui::TemplateDialog&)>& act = {})
{
    ShownCharacterList seen;
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        seen.rows = shown.items(CharDlg::kListId);
        // A header and an entry both start with a space in the list text, so the dialog itself is
        // asked which rows are headers.
        for (int row = 0; row < static_cast<int>(seen.rows.size()); ++row)
            seen.headers.push_back(dialog.isHeaderRow(row));
        seen.selection = shown.selection(CharDlg::kListId);
        seen.okEnabled = shown.isEnabled(platform::ui::kDialogIdOk);
        if (act)
            act(shown);
        else
            shown.click(platform::ui::kDialogIdCancel);
    });
    dialog.DoModal();
    return seen;
}

using CharacterDialogMaker = std::function<std::unique_ptr<CharacterDialog>(CharDlg::Folders)>;

RecordingCharacterImport& unusedImport()
{
    // Static, because the dialog made from it outlives the maker's call and works on the target by
    // reference. The tests that use it through characterVariants cancel the dialog or just draw
    // it.
    static RecordingCharacterImport target;
    return target;
}

// The name of a variant is the key for variantNamed, the trace text of a failure and the start of
// the picture's file name. The makers pass a null frame, so these dialogs work without a main
// window.
const std::vector<std::pair<std::string, CharacterDialogMaker>>& characterVariants()
{
    static const std::vector<std::pair<std::string, CharacterDialogMaker>> variants = {
        {"add",
         [](CharDlg::Folders f) {
             return std::make_unique<AddCharacterDialog>(std::move(f), nullptr, unusedImport());
         }},
        {"new", [](CharDlg::Folders f) { return std::make_unique<NewCharacterDialog>(std::move(f), nullptr); }},
        {"open", [](CharDlg::Folders f) { return std::make_unique<OpenCharacterDialog>(std::move(f), nullptr); }},
        {"save", [](CharDlg::Folders f) { return std::make_unique<SaveCharacterDialog>(std::move(f), nullptr); }},
        {"open-reference",
         [](CharDlg::Folders f) { return std::make_unique<OpenReferenceCharacterDialog>(std::move(f), nullptr); }},
    };
    return variants;
}

CharacterDialogMaker variantNamed(const std::string& name)
{
    for (const auto& [variantName, maker] : characterVariants())
        if (variantName == name)
            return maker;
    // A misspelt variant in a case table ends the test with the name in the exception instead of
    // skipping the case.
    throw std::out_of_range(name);
}

TEST(CharacterDialogTest, EachVariantListsTheLibraryInItsSections)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    // "Add Character" lists just the simulation one of the two standard characters, hence two
    // versions of this section.
    const Rows standardOne = {" Standard Characters", " Standard Simulation Character"};
    const Rows standardTwo = {" Standard Characters", " Standard Simulation Character", " Standard Prop Character"};
    // The empty first row separates a section from the one above it. In the save dialog the
    // simulation section comes first, so its case leaves that row out.
    const Rows simulation = {"", " Simulation Characters", " Hero", " LOUD"};
    const Rows props = {"", " Prop Characters", " Bare", " Crate"};
    auto join = [](std::vector<Rows> parts) {
        Rows all;
        for (const Rows& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The headers are row numbers in the joined list. For "add" the standard section fills rows 0
    // and 1, row 2 is empty, the simulation header is row 3 with Hero and LOUD at 4 and 5, row 6
    // is empty and the prop header is row 7. Selection 1 is the first entry under the first
    // header, and -1 means that nothing is selected, as in the save dialog.
    const struct {
        std::string variant;
        Rows rows;
        std::vector<int> headers;
        int selection;
    } cases[] = {
        {"add", join({standardOne, simulation, props}), {0, 3, 7}, 1},
        {"new", join({standardTwo, simulation, props}), {0, 4, 8}, 1},
        {"open", join({standardTwo, simulation, props}), {0, 4, 8}, 1},
        {"save", join({Rows(simulation.begin() + 1, simulation.end()), props}), {0, 4}, -1},
        {"open-reference", {" Reference Characters", " Hero"}, {0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        auto dialog = variantNamed(c.variant)(library.folders());
        const ShownCharacterList seen = runAndLook(*dialog);
        EXPECT_EQ(c.rows, seen.rows);
        // Turns the flag of each row into a list of row numbers, so a mismatch prints as positions
        // that can be compared with the table.
        std::vector<int> headers;
        for (int row = 0; row < static_cast<int>(seen.headers.size()); ++row)
            if (seen.headers[static_cast<std::size_t>(row)])
                headers.push_back(row);
        EXPECT_EQ(c.headers, headers);
        EXPECT_EQ(c.selection, seen.selection);
    }
}

TEST(CharacterDialogTest, AMissingOrEmptyFolderLeavesOnlyTheStandardSection)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    // Just "empty" is created; "missing" stays absent, and both have to give the same lists.
    std::filesystem::create_directories(library.dir / "empty");
    for (const std::filesystem::path& folder : {library.dir / "missing", library.dir / "empty"}) {
        SCOPED_TRACE(folder.string());
        // The save and open-reference dialogs have no standard section, so with no custom files
        // their lists are empty, nothing is selected and OK is disabled. The other two still open
        // on the first standard character.
        const struct {
            std::string variant;
            Rows rows;
            int selection;
            bool okEnabled;
        } cases[] = {
            {"add", {" Standard Characters", " Standard Simulation Character"}, 1, true},
            {"open", {" Standard Characters", " Standard Simulation Character", " Standard Prop Character"}, 1, true},
            {"save", {}, -1, false},
            {"open-reference", {}, -1, false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.variant);
            auto dialog = variantNamed(c.variant)(library.foldersWithCustom(folder));
            const ShownCharacterList seen = runAndLook(*dialog);
            EXPECT_EQ(c.rows, seen.rows);
            EXPECT_EQ(c.selection, seen.selection);
            EXPECT_EQ(c.okEnabled, seen.okEnabled);
        }
    }
}

TEST(CharacterDialogTest, TypingAFolderThatDoesNotExistEmptiesTheKindSections)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    OpenReferenceCharacterDialog dialog(library.folders(), nullptr);
    Rows after;
    // Starts as true so that the check below cannot pass when the hook never ran.
    bool okAfter = true;
    runAndLook(dialog, [&](platform::ui::TemplateDialog& shown) {
        // The typed folder takes effect while the dialog is open: the list is read straight after
        // typing, with no button pressed in between.
        dialog.typeInto(CharDlg::kFolderEditId, (library.dir / "nowhere").string());
        after = shown.items(CharDlg::kListId);
        okAfter = shown.isEnabled(platform::ui::kDialogIdOk);
        shown.click(platform::ui::kDialogIdCancel);
    });
    EXPECT_TRUE(after.empty());
    EXPECT_FALSE(okAfter);
}

TEST(CharacterDialogTest, TheChoiceResolvesIntoSimulationAndReferenceFiles)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    const std::string custom = library.custom.string();
    const std::string standard = library.standard.string();
    // The rows are those of the open dialog, where 5 is Hero and 10 is Crate. The chosen name
    // drops the reference suffix, and a side without a file gets an empty name and path. Row 9
    // shows how letter case is treated: the file Bare_REF.KPC gives the reference name "Bare_ref"
    // in lower case, while the path keeps the spelling on disk.
    const struct {
        int row;
        std::string chosen, simulationName, simulationPath, referenceName, referencePath;
    } cases[] = {
        {1, "Standard Simulation Character", "Standard Simulation Character",
         standard + "/Standard Simulation Character.kpc", "", ""},
        {2, "Standard Prop Character", "", "", "Standard Prop Character_ref",
         standard + "/Standard Prop Character_ref.kpc"},
        {5, "Hero", "Hero", custom + "/Hero.kpc", "Hero_ref", custom + "/Hero_ref.kpc"},
        {6, "LOUD", "LOUD", custom + "/LOUD.KPC", "", ""},
        {9, "Bare", "", "", "Bare_ref", custom + "/Bare_REF.KPC"},
        {10, "Crate", "", "", "Crate_ref", custom + "/Crate_ref.kpc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        OpenCharacterDialog dialog(library.folders(), nullptr);
        int result = 0;
        // Sets the hook directly rather than through runAndLook, because the return value of
        // DoModal is checked too.
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            shown.choose(CharDlg::kListId, c.row);
            shown.click(platform::ui::kDialogIdOk);
        });
        result = dialog.DoModal();
        EXPECT_EQ(platform::ui::kDialogIdOk, result);
        EXPECT_EQ(c.chosen, dialog.getChosenName());
        EXPECT_EQ(c.simulationName, dialog.getSimulationName());
        EXPECT_EQ(c.simulationPath, dialog.getSimulationPath());
        EXPECT_EQ(c.referenceName, dialog.getReferenceName());
        EXPECT_EQ(c.referencePath, dialog.getReferencePath());
    }
}

TEST(CharacterDialogTest, HeadersAndEmptyRowsAreNoChoiceAndADoubleClickIsOk)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    OpenCharacterDialog dialog(library.folders(), nullptr);
    std::vector<bool> okByRow;
    const int result = [&] {
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            // Row 0 is a header, 3 an empty row, 4 a header and 5 is Hero. A double click on the
            // first three has to leave the dialog open, or the loop would return early and okByRow
            // would have fewer than four values.
            for (const int row : {0, 3, 4, 5}) {
                shown.choose(CharDlg::kListId, row);
                okByRow.push_back(shown.isEnabled(platform::ui::kDialogIdOk));
                dialog.doubleClickList();
                if (shown.ended())
                    return;
            }
        });
        return dialog.DoModal();
    }();
    EXPECT_EQ((std::vector<bool>{false, false, false, true}), okByRow);
    EXPECT_EQ(platform::ui::kDialogIdOk, result);
    EXPECT_EQ("Hero", dialog.getChosenName());
}

TEST(CharacterDialogTest, TheButtonsAndBrushesTakeTheDarkColours)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    OpenCharacterDialog dialog(library.folders(), nullptr);
    // The colours are read after the dialog has been opened and cancelled once, so its
    // initialisation has run.
    runAndLook(dialog);
    for (const int id : {CharDlg::kBrowseFolderId, platform::ui::kDialogIdOk, platform::ui::kDialogIdCancel}) {
        EXPECT_EQ(DarkScheme::kButtonColours.text, dialog.colourButton(id).getTextColour());
        EXPECT_EQ(DarkScheme::kButtonColours.background, dialog.colourButton(id).getBackgroundColour());
        EXPECT_EQ(DarkScheme::kButtonColours.disabledText, dialog.colourButton(id).getDisabledTextColour());
    }
    EXPECT_EQ(rgbColour(98, 102, 117), dialog.listBrushColour());
    EXPECT_EQ(rgbColour(77, 79, 86), dialog.dialogBrushColour());
}

// --- Browse ---------------------------------------------------------------------------------

class ProfileRecordingFrame : public MainFrameStandIn {
public:
    // Presents the frame as showing a character document instead of a scene.
    ProfileRecordingFrame()
    {
        sceneDocument = false;
        characterDocument = true;
    }
    std::string getProfilePath(const std::string& key) override { return key == "Characters" ? stored : ""; }
    // Each write is logged as "key=folder" and also kept, so a later getProfilePath("Characters")
    // returns the new folder.
    void setProfilePath(const std::string& key, const std::string& folder) override
    {
        writes.push_back(key + "=" + folder);
        stored = folder;
    }
    std::string stored;
    std::vector<std::string> writes;
};

TEST(CharacterDialogTest, BrowseStoresTheChosenFolderInTheProfile)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    std::filesystem::create_directories(library.dir / "other");
    std::filesystem::create_directories(library.dir / "pack.v2");
    TempDir::writeFile(library.dir / "other" / "Walker.kpc", "x");
    // The folder "other" is stored as chosen and its one file is listed. For "pack.v2" the parent
    // folder is stored, and the list becomes empty because that parent holds nothing but folders.
    // The folder "gone" does not exist, so nothing is written and the list keeps the files of the
    // custom folder.
    const struct {
        std::filesystem::path chosen;
        std::vector<std::string> writes;
        Rows rows;
    } cases[] = {
        {library.dir / "other",
         {"Characters=" + (library.dir / "other").string()},
         {" Simulation Characters", " Walker"}},
        {library.dir / "pack.v2", {"Characters=" + library.dir.path().string()}, {}},
        {library.dir / "gone",
         {},
         {" Simulation Characters", " Hero", " LOUD", "", " Prop Characters", " Bare", " Crate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        ProfileRecordingFrame frame;
        // The save dialog has no standard section, so its rows come from the custom folder alone
        // and show directly which folder was read.
        SaveCharacterDialog dialog(library.folders(), &frame);
        std::string browseTitle;
        std::filesystem::path startedAt;
        // Answers the folder browser that the Browse button opens. The title and start folder are
        // kept for the checks below, where the browser has to start in the current custom folder.
        platform::ui::setFolderHook([&](const platform::ui::FolderRequest& request) {
            browseTitle = request.title;
            startedAt = request.startFolder;
            return std::optional<std::filesystem::path>(c.chosen);
        });
        Rows after;
        runAndLook(dialog, [&](platform::ui::TemplateDialog& shown) {
            shown.click(CharDlg::kBrowseFolderId);
            after = shown.items(CharDlg::kListId);
            shown.click(platform::ui::kDialogIdCancel);
        });
        EXPECT_EQ("Browse for custom character folder:", browseTitle);
        EXPECT_EQ(library.custom, startedAt);
        EXPECT_EQ(c.writes, frame.writes);
        EXPECT_EQ(c.rows, after);
    }
}

TEST(CharacterDialogTest, TheProfileFolderTakesThePlaceOfTheProjectLocation)
{
    // The project is read from a string and the folders in it need not exist, because the test
    // compares the paths as text.
    FileProject project;
    project.loadFromString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><P><Locations>"
                           "<Location name=\"CustomCharacters\" path=\"/library/custom/\"/>"
                           "<Location name=\"StandardCharacters\" path=\"/library/standard/\"/>"
                           "</Locations></P>");
    // A frame whose profile has no stored folder falls back to the project's location, just as a
    // missing frame does. A stored folder replaces the custom location, and the standard one comes
    // from the project in each case.
    const struct {
        bool withFrame;
        std::string stored;
        std::string custom;
    } cases[] = {
        {false, "", "/library/custom/"},
        {true, "", "/library/custom/"},
        {true, "/mine/characters", "/mine/characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ProfileRecordingFrame frame;
        frame.stored = c.stored;
        const CharDlg::Folders folders = CharDlg::libraryFolders(project, c.withFrame ? &frame : nullptr);
        EXPECT_EQ(c.custom, folders.custom);
        EXPECT_EQ("/library/standard/", folders.standard);
        // The data folder comes from the installed suite, not from the project or the profile.
        EXPECT_EQ(platform::os::SuiteFolders::find().data.string(), folders.data);
    }
}

// --- Add ------------------------------------------------------------------------------------

TEST(AddCharacterDialogTest, EachChoiceImportsItsFilesInOrderAndNamesTheNewCharacters)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    const std::string custom = library.custom.string();
    const std::string standardFile = library.standard.string() + "/Standard Simulation Character.kpc";
    // Rows of the add dialog: 1 is the standard character, 4 is Hero and 9 is Crate. With the
    // reference included, the simulation file is imported first and the reference file second.
    // Crate has just a reference file, so that one is imported without the box being ticked. The
    // standard character keeps the name from its import, which means that its display name was
    // passed on empty.
    const struct {
        std::string label;
        int row;
        bool includeReference;
        std::vector<std::string> imported;
        std::vector<std::string> displayNames;
    } cases[] = {
        {"Hero alone", 4, false, {custom + "/Hero.kpc"}, {"Hero"}},
        {"Hero with reference", 4, true, {custom + "/Hero.kpc", custom + "/Hero_ref.kpc"}, {"Hero", "Hero_ref"}},
        {"Crate", 9, false, {custom + "/Crate_ref.kpc"}, {"Crate_ref"}},
        {"standard", 1, false, {standardFile}, {"Standard Simulation Character (from file)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingCharacterImport scene;
        AddCharacterDialog dialog(library.folders(), nullptr, scene);
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            shown.choose(CharDlg::kListId, c.row);
            if (c.includeReference)
                shown.click(AddCharacterDialog::kIncludeReferenceId);
            shown.click(platform::ui::kDialogIdOk);
        });
        EXPECT_EQ(platform::ui::kDialogIdOk, dialog.DoModal());
        EXPECT_EQ(c.imported, scene.imported);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < scene.characters.size(); ++i) {
            names.push_back(scene.characters[i].displayName);
            // Nothing is refused in this test, so character i comes from import i. The path is
            // filled by nameNewestCharacter, so a match also shows that the call was made for each
            // import.
            EXPECT_EQ(c.imported[i], scene.characters[i].path);
        }
        EXPECT_EQ(c.displayNames, names);
    }
}

TEST(AddCharacterDialogTest, TheReferenceBoxNeedsBothFiles)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    RecordingCharacterImport scene;
    AddCharacterDialog dialog(library.folders(), nullptr, scene);
    std::vector<bool> enabled;
    runAndLook(dialog, [&](platform::ui::TemplateDialog& shown) {
        EXPECT_FALSE(shown.isChecked(AddCharacterDialog::kIncludeReferenceId));
        // Row 1 is the standard character, 4 is Hero, 5 is LOUD and 9 is Crate. Hero alone has
        // both a simulation and a reference file, so the box is enabled for row 4 and for none of
        // the others.
        for (const int row : {1, 4, 5, 9}) {
            shown.choose(CharDlg::kListId, row);
            enabled.push_back(shown.isEnabled(AddCharacterDialog::kIncludeReferenceId));
        }
        shown.click(platform::ui::kDialogIdCancel);
    });
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), enabled);
    EXPECT_TRUE(scene.imported.empty());
}

TEST(AddCharacterDialogTest, AFailedImportRenamesNoOlderCharacter)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    RecordingCharacterImport scene;
    // An older character is already in the scene when the first import fails. Naming the newest
    // character without checking that the count grew would then give "Old" the name and path of
    // Hero.
    scene.characters.push_back({"/scenes/old.kpc", "Old"});
    // Has to equal the path the dialog builds, character for character, because the recording
    // target compares plain strings.
    scene.refused = library.custom.string() + "/Hero.kpc";
    AddCharacterDialog dialog(library.folders(), nullptr, scene);
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        shown.choose(CharDlg::kListId, 4);
        shown.click(AddCharacterDialog::kIncludeReferenceId);
        shown.click(platform::ui::kDialogIdOk);
    });
    EXPECT_EQ(platform::ui::kDialogIdOk, dialog.DoModal());
    // The refused simulation file does not stop the reference file: it is still imported and
    // becomes the second character, under its own name.
    ASSERT_EQ(2u, scene.characters.size());
    EXPECT_EQ("/scenes/old.kpc", scene.characters[0].path);
    EXPECT_EQ("Old", scene.characters[0].displayName);
    EXPECT_EQ("Hero_ref", scene.characters[1].displayName);
}

// --- Save -----------------------------------------------------------------------------------

TEST(SaveCharacterDialogTest, TypedNamesLoseForbiddenCharactersAndReservedNamesAreRefused)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    // Forbidden characters are dropped and the rest closes up, so "Walk/Run*" becomes "WalkRun",
    // while "/:" leaves nothing and disables OK. A name that matches a listed one selects its row
    // whatever the case: "hero" finds Hero in row 1 and "CRATE" finds Crate in row 6, and the edit
    // keeps what was typed. The two reserved names stay in the edit but select nothing and disable
    // OK.
    const struct {
        std::string typed;
        std::string shown;
        int selection;
        bool okEnabled;
    } cases[] = {
        {"Walk/Run*", "WalkRun", -1, true},
        {"a\\b/c:d*e?f\"g<h>i|j", "abcdefghij", -1, true},
        {"hero", "hero", 1, true},
        {"CRATE", "CRATE", 6, true},
        {"Standard Prop Character", "Standard Prop Character", -1, false},
        {"Advanced Character Rig", "Advanced Character Rig", -1, false},
        {"/:", "", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SaveCharacterDialog dialog(library.folders(), nullptr);
        std::string inEdit;
        // Neither a row nor the -1 for no selection, so a hook that never ran cannot pass for an
        // empty selection.
        int selection = -2;
        bool ok = false;
        runAndLook(dialog, [&](platform::ui::TemplateDialog& shown) {
            dialog.typeInto(SaveCharacterDialog::kNameEditId, c.typed);
            inEdit = shown.text(SaveCharacterDialog::kNameEditId);
            selection = shown.selection(CharDlg::kListId);
            ok = shown.isEnabled(platform::ui::kDialogIdOk);
            shown.click(platform::ui::kDialogIdOk);
        });
        EXPECT_EQ(c.shown, inEdit);
        EXPECT_EQ(c.selection, selection);
        EXPECT_EQ(c.okEnabled, ok);
        if (c.okEnabled) {
            EXPECT_EQ(c.shown, dialog.getChosenName());
            // The path is built from the typed name, not from the matching file: "hero" gives
            // hero.kpc although the library holds Hero.kpc.
            EXPECT_EQ(library.custom.string() + "/" + c.shown + ".kpc", dialog.getSimulationPath());
            EXPECT_EQ(c.shown + "_ref", dialog.getReferenceName());
        }
    }
}

TEST(SaveCharacterDialogTest, ThePresetFollowsTheNameAndSaysWhetherItsFilesExist)
{
    CharacterLibraryFixture library;
    const std::string custom = library.custom.string();
    // One of the two files is enough for true: Crate has just Crate_ref.kpc, yet the result is
    // true and the simulation path names a Crate.kpc that is not there. False stands for a new
    // name, which still fills the results, or for a reserved one, which leaves the path empty.
    const struct {
        std::string name;
        bool result;
        std::string simulationPath;
    } cases[] = {
        {"Hero", true, custom + "/Hero.kpc"},          {"Crate", true, custom + "/Crate.kpc"},
        {"Newcomer", false, custom + "/Newcomer.kpc"}, {"Standard Simulation Character", false, ""},
        {"Standard Character Rig", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveCharacterDialog dialog(library.folders(), nullptr);
        // Called without a dialog hook, because preset works before the dialog is shown.
        EXPECT_EQ(c.result, dialog.preset(c.name));
        EXPECT_EQ(c.simulationPath, dialog.getSimulationPath());
        if (!c.simulationPath.empty()) {
            EXPECT_EQ(c.name, dialog.getChosenName());
            EXPECT_EQ(c.name, dialog.getSimulationName());
            EXPECT_EQ(c.name + "_ref", dialog.getReferenceName());
            EXPECT_EQ(custom + "/" + c.name + "_ref.kpc", dialog.getReferencePath());
        }
    }
}

TEST(SaveCharacterDialogTest, PickingARowTypesItsNameAndTheEditShowsThePreset)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    SaveCharacterDialog dialog(library.folders(), nullptr);
    // Fills the name before the dialog opens; the first text read in the hook shows that the edit
    // takes it over.
    dialog.preset("Draft");
    std::string opened;
    std::string picked;
    runAndLook(dialog, [&](platform::ui::TemplateDialog& shown) {
        opened = shown.text(SaveCharacterDialog::kNameEditId);
        // Row 2 of the save list is LOUD. Picking it replaces the typed "Draft", and the path ends
        // in ".kpc" although the file on disk is LOUD.KPC, because a save path is made from the
        // name.
        shown.choose(CharDlg::kListId, 2);
        picked = shown.text(SaveCharacterDialog::kNameEditId);
        shown.click(platform::ui::kDialogIdOk);
    });
    EXPECT_EQ("Draft", opened);
    EXPECT_EQ("LOUD", picked);
    EXPECT_EQ("LOUD", dialog.getChosenName());
    EXPECT_EQ(library.custom.string() + "/LOUD.kpc", dialog.getSimulationPath());
}

// --- New ------------------------------------------------------------------------------------

TEST(NewCharacterDialogTest, TheEnableMatrix)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    const std::string motion = (library.dir / "walk.bvh").string();
    TempDir::writeFile(motion, "x");
    using N = NewCharacterDialog;
    // The two flags say which boxes end up ticked, and row -1 leaves the selection the dialog
    // opened with. A ticked reference box needs a file that exists, so an empty or missing one
    // disables OK. For the props in rows 10 and 2 the reference box and its edit are disabled, and
    // OK is enabled whatever file was typed. A header row is no choice, so OK is off there even
    // with the character box ticked.
    const struct {
        std::string label;
        bool useCharacter;
        bool useReference;
        int row;
        std::string referenceFile;
        bool referenceBoxEnabled;
        bool referenceEditEnabled;
        bool okEnabled;
    } cases[] = {
        {"character alone", true, false, 5, "", true, false, true},
        {"character and missing file", true, true, 5, "", true, true, false},
        {"character and file", true, true, 5, motion, true, true, true},
        {"reference file alone", false, true, -1, motion, true, true, true},
        {"reference alone, no file", false, true, -1, (library.dir / "none.bvh").string(), true, true, false},
        {"nothing", false, false, -1, "", true, false, false},
        {"prop entry", true, true, 10, motion, false, false, true},
        {"standard prop", true, true, 2, motion, false, false, true},
        {"header row", true, false, 0, "", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        N dialog(library.folders(), nullptr);
        bool box = false;
        bool edit = false;
        bool ok = false;
        bool listEnabled = false;
        runAndLook(dialog, [&](platform::ui::TemplateDialog& shown) {
            // The table counts on this starting state: each click below flips a box, so the
            // character box is clicked to turn it off and the reference box to turn it on.
            EXPECT_TRUE(shown.isChecked(N::kCreateCharacterId));
            EXPECT_FALSE(shown.isChecked(N::kCreateReferenceId));
            // The row is chosen before the character box is cleared, because clearing it disables
            // the list.
            if (c.row >= 0)
                shown.choose(CharDlg::kListId, c.row);
            if (!c.useCharacter)
                shown.click(N::kCreateCharacterId);
            if (c.useReference)
                shown.click(N::kCreateReferenceId);
            dialog.typeInto(N::kReferenceFileEditId, c.referenceFile);
            box = shown.isEnabled(N::kCreateReferenceId);
            // Combines the edit and its Browse button, so an expected true needs both of them
            // enabled.
            edit = shown.isEnabled(N::kReferenceFileEditId) && shown.isEnabled(N::kBrowseReferenceId);
            ok = shown.isEnabled(platform::ui::kDialogIdOk);
            listEnabled = shown.isEnabled(CharDlg::kListId) && shown.isEnabled(CharDlg::kFolderEditId);
            shown.click(platform::ui::kDialogIdCancel);
        });
        EXPECT_EQ(c.referenceBoxEnabled, box);
        EXPECT_EQ(c.referenceEditEnabled, edit);
        EXPECT_EQ(c.okEnabled, ok);
        // The list and the folder edit follow the character box, so the flag of the case serves as
        // the expected value.
        EXPECT_EQ(c.useCharacter, listEnabled);
    }
}

TEST(NewCharacterDialogTest, TheResultsWithAndWithoutACharacter)
{
    ClearCharacterDialogHooks clear;
    CharacterLibraryFixture library;
    const std::string motion = (library.dir / "walk.bvh").string();
    TempDir::writeFile(motion, "x");
    const std::string custom = library.custom.string();
    using N = NewCharacterDialog;
    // A reference file alone leaves the chosen name and simulation path empty, and its reference
    // name is the file name with the extension, "walk.bvh". Together with Hero, the picked file
    // takes the place of Hero_ref.kpc. With the reference box off, Hero still reports the
    // reference file from the library, and a prop reports that file alone.
    const struct {
        std::string label;
        bool useCharacter;
        bool useReference;
        int row;
        std::string chosen, simulationPath, referenceName, referencePath;
    } cases[] = {
        {"reference file alone", false, true, -1, "", "", "walk.bvh", motion},
        {"Hero with a reference file", true, true, 5, "Hero", custom + "/Hero.kpc", "walk.bvh", motion},
        {"Hero alone", true, false, 5, "Hero", custom + "/Hero.kpc", "Hero_ref", custom + "/Hero_ref.kpc"},
        {"a prop", true, false, 10, "Crate", "", "Crate_ref", custom + "/Crate_ref.kpc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        N dialog(library.folders(), nullptr);
        // Stands in for the file browser and checks the request it gets. It runs in the two cases
        // that press Browse, and answers with the motion file and filter 3.
        platform::ui::setFileHook([&](const platform::ui::FileRequest& request) {
            EXPECT_EQ("*.asf;*.amc;*.bvh;*.fbx;*.xsi;*.vst;*.vsk;*.v", platform::ui::filterPattern(request.filter, 1));
            EXPECT_EQ("*.kpc", platform::ui::filterPattern(request.filter, 7));
            EXPECT_EQ("*.*", platform::ui::filterPattern(request.filter, 8));
            // No filter has been picked in this dialog yet, so the request carries 0.
            EXPECT_EQ(0, request.filterIndex);
            EXPECT_EQ("Select reference character file", request.title);
            EXPECT_TRUE(request.mustExist);
            EXPECT_TRUE(request.hideReadOnly);
            return std::optional<platform::ui::FileChoice>(platform::ui::FileChoice{motion, 3});
        });
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (c.row >= 0)
                shown.choose(CharDlg::kListId, c.row);
            if (!c.useCharacter)
                shown.click(N::kCreateCharacterId);
            if (c.useReference) {
                shown.click(N::kCreateReferenceId);
                shown.click(N::kBrowseReferenceId);
            }
            shown.click(platform::ui::kDialogIdOk);
        });
        EXPECT_EQ(platform::ui::kDialogIdOk, dialog.DoModal());
        EXPECT_EQ(c.chosen, dialog.getChosenName());
        EXPECT_EQ(c.simulationPath, dialog.getSimulationPath());
        EXPECT_EQ(c.referenceName, dialog.getReferenceName());
        EXPECT_EQ(c.referencePath, dialog.getReferencePath());
        // The filter picked in the browser is handed back, and it stays 0 when Browse was not
        // pressed.
        EXPECT_EQ(c.useReference ? 3 : 0, dialog.getFilterIndex());
    }
}

// --- Pictures -------------------------------------------------------------------------------

// --- The user's characters in an install whose data folder is read-only -------------------

// The data folder's character library: the shipped pair "Shipped", the prop
// "Crate" and the standard characters.
const std::map<std::string, std::string> kShippedLibrary = {
    {"characters/custom/Shipped.kpc", "shipped simulation"},
    {"characters/custom/Shipped_ref.kpc", "shipped reference"},
    {"characters/custom/Crate_ref.kpc", "shipped prop"},
    {"characters/standard/Standard Simulation Character.kpc", "standard simulation"},
    {"characters/standard/Standard Prop Character_ref.kpc", "standard prop"},
};

// What a person meets with the library of the data folder `data` as the
// custom folder's home: "Save Character" of a new "Mine" and over the
// shipped "Shipped" (each pair written as the document writes it, through
// the one safe write), then the Open Character list, what opening each of
// the two gives and what Add Character imports for "Mine" with its
// reference. One line each, the paths below `root` shown from "<root>".
Rows saveAndOpenCustomCharacters(const std::filesystem::path& root, const std::filesystem::path& data)
{
    ClearCharacterDialogHooks clear;
    // The custom folder ends in a slash and the standard one does not. The expected lines have a
    // single slash before each file name, so both forms have to join cleanly.
    const CharDlg::Folders folders{(data / "characters" / "custom").string() + "/",
                                   (data / "characters" / "standard").string(), data.string()};
    // Replaces the root at the start of a path, so that the lines are the same for each temporary
    // folder: with the root /tmp/a, the path /tmp/a/data/x becomes "<root>/data/x". A path outside
    // the root is returned whole and shows up as a difference.
    auto shown = [&root](const std::string& path) {
        const std::string prefix = root.string();
        return path.rfind(prefix, 0) == 0 ? "<root>" + path.substr(prefix.size()) : path;
    };
    // Gives the error text when the write fails, so the reason appears in the compared line.
    auto write = [](const std::string& path, const std::string& bytes) {
        std::string error;
        return platform::os::replaceFileContents(path, bytes, error) ? std::string("written") : error;
    };
    // Finds the row by its text, because the saved characters shift the row numbers; the added
    // space is the one each entry starts with. When no row matches, the selection the dialog
    // opened with is what OK confirms. The extra step runs after the row is chosen and before OK.
    auto choose = [](CharacterDialog& dialog, const std::string& name,
                     const std::function<void(platform::ui::TemplateDialog&)>& more) {
        runAndLook(dialog, [&](platform::ui::TemplateDialog& shownDialog) {
            const Rows rows = shownDialog.items(CharDlg::kListId);
            for (std::size_t row = 0; row < rows.size(); ++row)
                if (rows[row] == " " + name)
                    shownDialog.choose(CharDlg::kListId, static_cast<int>(row));
            if (more)
                more(shownDialog);
            shownDialog.click(platform::ui::kDialogIdOk);
        });
    };
    Rows seen;

    // "Mine" takes the way of a person who types a name and presses OK, while "Shipped" below goes
    // through preset without the dialog being shown.
    SaveCharacterDialog saveAs(folders, nullptr);
    runAndLook(saveAs, [&](platform::ui::TemplateDialog& shownDialog) {
        saveAs.typeInto(SaveCharacterDialog::kNameEditId, "Mine");
        shownDialog.click(platform::ui::kDialogIdOk);
    });
    seen.push_back("Mine saved as " + shown(saveAs.getSimulationPath()) + ": " +
                   write(saveAs.getSimulationPath(), "my simulation"));
    seen.push_back("Mine_ref saved as " + shown(saveAs.getReferencePath()) + ": " +
                   write(saveAs.getReferencePath(), "my reference"));
    SaveCharacterDialog save(folders, nullptr);
    seen.push_back(std::string("Shipped named files: ") + (save.preset("Shipped") ? "yes" : "no"));
    // Just the simulation file of "Shipped" is written, so opening it later has to pair the saved
    // simulation with the shipped reference.
    seen.push_back("Shipped saved as " + shown(save.getSimulationPath()) + ": " +
                   write(save.getSimulationPath(), "my shipped simulation"));

    // Opened after the saves, so that the list has to include what was just written.
    OpenCharacterDialog look(folders, nullptr);
    std::string rows;
    for (const std::string& row : runAndLook(look).rows)
        rows += "[" + row + "]";
    seen.push_back("Open Character lists " + rows);
    for (const std::string name : {"Mine", "Shipped", "Crate"}) {
        OpenCharacterDialog open(folders, nullptr);
        choose(open, name, {});
        // An empty path means that the character lacks that file and adds no line. "Mine" and
        // "Shipped" give two lines each, and the prop "Crate" gives one.
        for (const std::string& path : {open.getSimulationPath(), open.getReferencePath()})
            if (!path.empty())
                seen.push_back(name + " opens " + shown(path) + ": " + TempDir::readFile(path));
    }
    RecordingCharacterImport scene;
    AddCharacterDialog add(folders, nullptr, scene);
    choose(add, "Mine", [](platform::ui::TemplateDialog& shownDialog) {
        shownDialog.click(AddCharacterDialog::kIncludeReferenceId);
    });
    for (const std::string& path : scene.imported)
        seen.push_back("Add Character imports " + shown(path));
    return seen;
}

// The lines above when what is saved lands in `savedIn`.
Rows customCharactersSavedIn(const std::string& savedIn)
{
    // One expected list serves both installs: savedIn is the part that differs. The files that
    // were not saved, Shipped_ref.kpc and Crate_ref.kpc, are named below the data folder in both,
    // so they must not follow savedIn.
    return {
        "Mine saved as " + savedIn + "/Mine.kpc: written",
        "Mine_ref saved as " + savedIn + "/Mine_ref.kpc: written",
        "Shipped named files: yes",
        "Shipped saved as " + savedIn + "/Shipped.kpc: written",
        "Open Character lists [ Standard Characters][ Standard Simulation Character][ Standard Prop Character][]"
        "[ Simulation Characters][ Mine][ Shipped][][ Prop Characters][ Crate]",
        "Mine opens " + savedIn + "/Mine.kpc: my simulation",
        "Mine opens " + savedIn + "/Mine_ref.kpc: my reference",
        // The user's copy before the shipped one; its reference was not saved.
        "Shipped opens " + savedIn + "/Shipped.kpc: my shipped simulation",
        "Shipped opens <root>/data/characters/custom/Shipped_ref.kpc: shipped reference",
        "Crate opens <root>/data/characters/custom/Crate_ref.kpc: shipped prop",
        "Add Character imports " + savedIn + "/Mine.kpc",
        "Add Character imports " + savedIn + "/Mine_ref.kpc",
    };
}

// In the death test's child; ends it.
[[noreturn]] void saveAndOpenInReadOnlyInstall()
{
    const auto install = testsupport::enterReadOnlyInstall(kShippedLibrary);
    const Rows seen = saveAndOpenCustomCharacters(install.root, install.data);
    // The saves are expected below the state folder, in the program's own folder, with
    // "characters/custom" repeated as it is in the data folder.
    const Rows expected =
        customCharactersSavedIn(std::string("<root>/state/") + PreferencesLocation::kProgramName + "/characters/custom");
    std::map<std::string, std::string> shipped;
    for (const auto& [name, bytes] : kShippedLibrary)
        shipped[std::filesystem::path(name).string()] = bytes;
    // Compares the whole set of names and contents, so a changed, missing or additional file in
    // the data folder fails it. This is done before install.remove(), while the files are still
    // there.
    const bool shippedKept = testsupport::filesBelow(install.data) == shipped;
    install.remove();
    // Prints both lists before the check below ends the child, because the parent test sees just
    // an exit status and the error output, not the differing lines.
    if (seen != expected) {
        for (const std::string& line : seen)
            std::fprintf(stderr, "seen: %s\n", line.c_str());
        for (const std::string& line : expected)
            std::fprintf(stderr, "expected: %s\n", line.c_str());
    }
    CHILD_CHECK(seen == expected);
    CHILD_CHECK(shippedKept);
    ::testsupport::endChildProcess(0);
}

// A read-only install: the saves go to the state folder below the custom
// folder's path in the data folder, nothing shipped changes, and the lists
// show and open the user's characters beside the shipped ones, the user's
// copy of a shipped name first.
TEST(CustomCharacterSavesTest, AReadOnlyInstallKeepsThemInTheStateFolderAndListsAndOpensThem)
{
    // This style starts the test program afresh for the child instead of continuing from a plain
    // fork, so the child does not inherit the state left by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child has to exit with 0, which it does after both of its checks have passed. The empty
    // pattern accepts whatever it printed.
    EXPECT_EXIT(saveAndOpenInReadOnlyInstall(), ::testing::ExitedWithCode(0), "");
}

// A data folder that may be written takes the saves in the custom folder
// itself, as always, and the state folder is not touched.
TEST(CustomCharacterSavesTest, AWritableDataFolderTakesThemInTheCustomFolder)
{
    TempDir root;
    // Puts the state folder below the temporary root. A save that went there by mistake would be
    // found by the check further down and would not land in the real state folder of the person
    // running the test.
    ScopedEnv state("XDG_STATE_HOME", (root / "state").string());
    for (const auto& [name, bytes] : kShippedLibrary) {
        std::filesystem::create_directories((root / "data" / name).parent_path());
        TempDir::writeFile(root / "data" / name, bytes);
    }

    EXPECT_EQ(customCharactersSavedIn("<root>/data/characters/custom"),
              saveAndOpenCustomCharacters(root.path(), root / "data"));
    EXPECT_FALSE(std::filesystem::exists(root / "state"));
    // The shipped file itself is overwritten here, unlike in the read-only install, where the
    // saved copy stands beside it.
    EXPECT_EQ("my shipped simulation", TempDir::readFile(root / "data/characters/custom/Shipped.kpc"));
}

using CharacterDialogWindowTest = UiTest;

TEST_F(CharacterDialogWindowTest, EachVariantIsDrawnForAPersonToLookAt)
{
    CharacterLibraryFixture library;
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    for (const auto& [name, maker] : characterVariants()) {
        SCOPED_TRACE(name);
        auto dialog = maker(library.folders());
        const platform::ui::Image picture = dialog->render();
        const auto& layout = dialog->dialog().dialogTemplate();
        // Turns the template's own size into pixels. The picture shows the whole window, so it has
        // to be at least as large as this area in both directions.
        const platform::ui::PixelBounds client = platform::ui::toPixels({0, 0, layout.width, layout.height});
        EXPECT_GE(picture.width(), client.width);
        EXPECT_GE(picture.height(), client.height);
        // The variant name keeps the pictures apart, as in "add-character-dialog.png".
        const std::filesystem::path file = folder / (name + "-character-dialog.png");
        platform::ui::savePngFile(picture, file);
        EXPECT_TRUE(std::filesystem::exists(file));
        // Compares with an empty list rather than testing for emptiness, so a failure prints the
        // texts concerned.
        EXPECT_EQ(std::vector<std::string>{}, dialog->dialog().unreadableTexts());
    }
}

} // namespace
