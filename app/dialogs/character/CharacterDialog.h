#pragma once

// The folder app/dialogs/character holds the character dialogs over the
// character library (`CharacterDialog` with `AddCharacterDialog`,
// `NewCharacterDialog`, `OpenCharacterDialog`, `SaveCharacterDialog`,
// `OpenReferenceCharacterDialog`; Add imports through a
// `CharacterImportTarget`, the live scene's being `LiveSceneCharacterImport`);
// the "Reload Character" and "Upgrade Character" dialogs
// (`ReloadCharacterDialog`, `UpgradeCharacterDialog`, which rewrites one
// character of the live scene from the default character file and reloads the
// scene) and the project's scene entry pointed at a private temporary file for
// one scope (`TemporarySceneFile`) and the live scene rewritten there by a
// converter, read back as it was when that fails (`convertLiveScene`).

#include "app/controls/CColorButton.h"
#include "app/controls/DeviceColour.h"
#include "platform/ui/Image.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <string>
#include <vector>

class FileProject;
class MainFrameInterface;

// The base of the dialogs that pick a character from the character library:
// the library listed in titled sections (bold header rows), the choice
// resolved into its simulation and reference files. An empty result means
// none.
class CharacterDialog {
public:
    static constexpr int kListId = 1134;
    static constexpr int kFolderEditId = 1224;
    static constexpr int kBrowseFolderId = 4;

    // The library on disk: name + ".kpc" simulates, name + "_ref.kpc" is
    // the reference; a reference alone is a prop.
    static constexpr const char* kExtension = ".kpc";
    static constexpr const char* kExtensionKey = "KPC"; // the extension compared in upper case
    static constexpr const char* kReferenceSuffix = "_ref";
    static constexpr const char* kCustomLocation = "CustomCharacters";
    static constexpr const char* kStandardLocation = "StandardCharacters";
    static constexpr const char* kStandardSimulation = "Standard Simulation Character";
    static constexpr const char* kStandardProp = "Standard Prop Character";
    static constexpr const char* kStandardRig = "Standard Character Rig";
    static constexpr const char* kAdvancedRig = "Advanced Character Rig";

    // The key of the custom folder in the profile section "Paths".
    static constexpr const char* kProfileKey = "Characters";

    static constexpr const char* kStandardSection = "Standard Characters";
    static constexpr const char* kSimulationSection = "Simulation Characters";
    static constexpr const char* kPropSection = "Prop Characters";
    static constexpr const char* kReferenceSection = "Reference Characters";

    static constexpr const char* kBrowseTitle = "Browse for custom character folder:";
    // Edit box, validation, new dialog style; no special root folder.
    static constexpr unsigned kBrowseFlags = 112;

    // The kinds of list entry, by their numbers.
    enum class EntryKind { Simulation = 0, Reference = 1, Prop = 2 };

    // The custom folder, the standard characters' folder and the installed
    // data folder. A custom folder inside a data folder that cannot be
    // written keeps what the user saves in the state folder, and the
    // dialogs list and open those characters beside the shipped ones.
    struct Folders {
        std::string custom;
        std::string standard;
        std::string data;
    };
    // The project's locations, the custom one replaced by a non-empty
    // "Paths"/"Characters" profile value that the frame (when there is one)
    // holds, and the suite's data folder.
    static Folders libraryFolders(FileProject& project, MainFrameInterface* frame);

    static bool isReservedName(const std::string& name);

    virtual ~CharacterDialog();
    CharacterDialog(const CharacterDialog&) = delete;
    CharacterDialog& operator=(const CharacterDialog&) = delete;

    int DoModal();

    // Results, read after OK.
    const std::string& getChosenName() const { return m_chosenName; }
    const std::string& getSimulationName() const { return m_simulationName; }
    const std::string& getSimulationPath() const { return m_simulationPath; }
    const std::string& getReferenceName() const { return m_referenceName; }
    const std::string& getReferencePath() const { return m_referencePath; }
    const std::string& getCustomFolder() const { return m_customFolder; }

    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    // Whether a row of the list is a section header.
    bool isHeaderRow(int row) const;
    // Typing into one of the dialog's edits and a double click in the list,
    // as a person does them in the shown window.
    void typeInto(int controlId, const std::string& text);
    void doubleClickList();

    // Resolution of the selected name and the path of a resolved name.
    std::string resolve(EntryKind kind) const;
    std::string pathOf(const std::string& resolved) const;

    const CColorButton& colourButton(int controlId) const;
    DeviceColour listBrushColour() const { return m_listBrush; }
    DeviceColour dialogBrushColour() const { return m_dialogBrush; }

    // The window as it would be shown after its initialisation.
    platform::ui::Image render();

protected:
    CharacterDialog(platform::ui::DialogTemplate dialogTemplate, Folders folders, MainFrameInterface* frame);

    virtual void fillList() = 0;
    virtual void updateEnabledStates();
    virtual void applyColours();

    virtual void OnInitDialog();
    virtual void OnOK();
    virtual void onListSelectionChanged();
    // An edit of the variant changed; the base handles the folder edit.
    virtual void onEditChanged(int controlId);

    // List filling.
    void addSection(const std::string& header);
    void addEntry(const std::string& name);
    // The header (and the empty row before it) goes when no entry followed.
    void closeSection();
    void addKindSection(const std::string& header, EntryKind kind);
    void selectSecondRow();
    void clearList();
    // Selects a row (-1: none) without the selection-change handling.
    void selectRow(int row);
    void refillList();

    bool isSelectionValid() const;
    std::string selectedName() const;
    int rowCount() const;
    // Whether the custom folders hold name + ".kpc" (the extension in any case).
    bool customHolds(const std::string& stem) const;
    // The folders the custom characters are read from: the one that keeps
    // the user's saves apart from the custom folder, when there is one, and
    // the custom folder itself.
    std::vector<std::string> customFolders() const;
    // The folder a custom character is saved into.
    std::string customFolderForSaving() const;
    // The path of `file` (its letters in any case) in the first of the
    // custom folders that holds it, so that the user's saved copy comes
    // before a shipped one of the same name; empty when none does.
    std::string customFileNamed(const std::string& file) const;
    // The base results from the selection.
    void setResultsFromSelection();
    void endWithOk();
    // Sets an edit's text without the variant's edit-change handling.
    virtual void setEditQuietly(int controlId, const std::string& text);

    // The shared controls (list, folder edit, Browse, OK, Cancel) with the
    // variant's own placed in `extraHeight` dialog units below the list.
    static platform::ui::DialogTemplate characterTemplate(int templateId, std::string title,
                                                          std::vector<platform::ui::DialogControlTemplate> extras,
                                                          int extraHeight);
    static constexpr int kExtrasTop = 134;

    static std::string withUpperFirstLetter(std::string text);
    static std::string joinPath(const std::string& folder, const std::string& file);

    platform::ui::TemplateDialog m_dialog;
    std::string m_customFolder;
    std::string m_standardFolder;
    std::string m_dataFolder;
    MainFrameInterface* m_frame = nullptr;

    std::string m_chosenName;
    std::string m_simulationName;
    std::string m_simulationPath;
    std::string m_referenceName;
    std::string m_referencePath;

private:
    void onBrowseFolder();
    void showFolder();
    void mirrorList();
    void syncShownList();

    DeviceColour m_listBrush;
    DeviceColour m_dialogBrush;
    CColorButton m_browseButton;
    CColorButton m_okButton;
    CColorButton m_cancelButton;
    // The list in the window that shows the dialog, while there is one.
    platform::ui::DialogWindowControl* m_shownList = nullptr;
    std::vector<std::string> m_rows;
    std::vector<bool> m_headers;
    int m_sectionHeader = -1;
    int m_sectionEntries = 0;
};
