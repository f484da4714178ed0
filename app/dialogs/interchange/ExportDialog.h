#pragma once

// The folder app/dialogs/interchange holds the options dialogs of the
// interchange formats: the "Export Options" dialog (`ExportDialog`, template
// 289) and the single-line password and read-only edits both options dialogs
// make themselves (`MadeTextEdit`), the reference character of their motion
// transfer, found beside a character's file or chosen from the library
// (`ReferenceCharacterChoice`), which offers what the format's offers
// (`QXFileIO::getDialogOffers`) allow and writes its export options, and the
// "Import Options" dialog (`ImportDialog`, template 519), which scans the
// chosen file first and writes the import options, its node tree kept in a
// hidden window of its own while no window shows the dialog; both read a
// float typed into a box the one way, refusing one that is not finite
// (`DialogFloat`).

#include "app/dialogs/character/CharacterDialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <optional>
#include <string>

class QXFileIO;
class IOOptions;
class WorldAccessor;

// "Export Options": edits the export options of one format object before
// an export writes its file, offering only what the format says it can
// write. The options change on OK, apart from the fields the enabling
// check boxes write at once.
class ExportDialog {
public:
    static constexpr int kTemplateId = 289;
    static constexpr int kFileLabelId = 1221;
    static constexpr int kLinearUnitsId = 1063;
    static constexpr int kAngularUnitsId = 1064;
    static constexpr int kScaleEditId = 1065;
    static constexpr int kSpaceListId = 1159;
    static constexpr int kOrientationListId = 1160;
    static constexpr int kStartFrameEditId = 1060;
    static constexpr int kEndFrameEditId = 1059;
    static constexpr int kFrameRateEditId = 1058;
    static constexpr int kFrameRateListId = 1143;
    static constexpr int kCleanupBoxId = 1152;
    static constexpr int kEnvironmentBoxId = 1150;
    static constexpr int kAsciiBoxId = 1153;
    static constexpr int kPasswordBoxId = 1151;
    static constexpr int kPasswordEditId = 1071;
    static constexpr int kCheckPasswordEditId = 1072;
    static constexpr int kTransferBoxId = 583;
    static constexpr int kReferenceEditId = 1212;
    static constexpr int kReferenceBrowseId = 1010;
    static constexpr int kAccuracyListId = 1229;
    static constexpr int kRigTypeListId = 1256;
    static constexpr int kRigGroupListId = 1258;
    static constexpr int kTemplateBoxId = 1154;
    static constexpr int kTemplateEditId = 1213;
    static constexpr int kTemplateBrowseId = 1011;
    // Beside the frame-rate list: says when the chosen rate is not the
    // take's, so that the file's frames are the take resampled.
    static constexpr int kFrameRateNoteId = 1320;
    static constexpr const char* kResampledNote = "resampled";

    static constexpr const char* kFBXTemplateFilter = "FBX Files (*.fbx)|*.fbx|";
    static constexpr const char* kXSITemplateFilter = "XSI Files (*.xsi)|*.xsi|";
    static constexpr const char* kAMCTemplateFilter = "AMC Files (*.amc)|*.amc|";
    static constexpr const char* kPasswordMismatch = "The passwords entered don't match. Please re-enter passwords.";
    // The boxes a refused number names (DialogFloat).
    static constexpr const char* kScaleBox = "Scale";
    static constexpr const char* kFrameRateBox = "Frame Rate";
    static constexpr const char* kStartFrameBox = "Start Frame";
    static constexpr const char* kEndFrameBox = "End Frame";

    ExportDialog(QXFileIO& io, std::string fileName);
    ~ExportDialog();
    ExportDialog(const ExportDialog&) = delete;
    ExportDialog& operator=(const ExportDialog&) = delete;

    // The character selected in the scene, set before the dialog is shown.
    void setCharacterName(std::string name) { m_characterName = std::move(name); }
    void setCharacterFile(std::string file) { m_characterFile = std::move(file); }
    // The character library the reference "Browse..." lists; the project's
    // folders when none is given.
    void setReferenceLibrary(CharacterDialog::Folders folders) { m_referenceLibrary = std::move(folders); }
    // The scene whose characters the reference scale comes from; the live
    // scene when none is given.
    void setWorld(WorldAccessor* world) { m_world = world; }
    // The rate the take was recorded at; the export options' rate when the
    // dialog is made.
    void setTakeFrameRate(float rate) { m_takeFrameRate = rate; }

    int DoModal();
    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    // The control showing the frame rate after initialisation (the edit or
    // the list), 0 for none.
    int frameRateControl() const { return m_frameRateControl; }
    // Whether the window shows the rate edit and the rate list.
    bool frameRateEditShown() const { return m_dialog.isVisible(kFrameRateEditId); }
    bool frameRateListShown() const { return m_dialog.isVisible(kFrameRateListId); }
    // The window as it would be shown after its initialisation.
    platform::ui::Image render();

    void updateFileLabel();
    void fillReferenceGroup(bool rigTypes, bool rigGroups);
    void updateReferenceEnables();
    void updateScaleForReference(bool transferChecked);
    const std::string& referenceName() const { return m_referenceName; }
    const std::string& referencePath() const { return m_referencePath; }

    // The edits the dialog makes itself (the two password edits and the
    // read-only frame-rate edit): their texts, and typing into them as a
    // person would.
    std::string fieldText(int controlId) const;
    void typeIntoField(int controlId, const std::string& text);

private:

    void OnInitDialog();
    void OnOK();
    void onPasswordBox();
    void onTemplateBox();
    void onTransferBox();
    void onTemplateBrowse();
    void onReferenceBrowse();
    void setPasswordEditsEnabled(bool enabled);
    void onWindowMade();
    void updateFrameRateNote();
    WorldAccessor* world() const;

    QXFileIO& m_io;
    IOOptions& m_options;
    std::string m_fileName;
    std::string m_characterName;
    std::string m_characterFile;
    std::string m_referenceName;
    std::string m_referencePath;
    std::optional<CharacterDialog::Folders> m_referenceLibrary;
    WorldAccessor* m_world = nullptr;
    int m_frameRateControl = 0;
    float m_takeFrameRate = 0.0f;
    platform::ui::TemplateDialog m_dialog;
};
