#pragma once

#include "app/dialogs/character/CharacterDialog.h"
#include "platform/ui/Image.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <memory>
#include <optional>
#include <string>

class QXFileIO;
class IOOptions;
class TransformNode;
class TransformNodeViewCtrl;

class WorldAccessor;

// "Import Options": scans the chosen file with its format object, then
// edits that object's import options, offering only what the format, the
// file's content and the import target allow. The options change on OK.
class ImportDialog {
public:
    static constexpr int kTemplateId = 519;
    static constexpr int kFileLabelId = 1221;
    static constexpr int kLinearUnitsId = 1063;
    static constexpr int kAngularUnitsId = 1064;
    static constexpr int kScaleEditId = 1065;
    static constexpr int kSpaceListId = 1159;
    static constexpr int kOrientationListId = 1160;
    static constexpr int kAutoStretchBoxId = 1083;
    static constexpr int kHingeBoxId = 1152;
    static constexpr int kHingeEditId = 1074;
    static constexpr int kTwistBoxId = 1202;
    static constexpr int kTwistEditId = 1072;
    static constexpr int kSwingBoxId = 1203;
    static constexpr int kSwingEditId = 1073;
    static constexpr int kParentTransformsBoxId = 1080;
    static constexpr int kSelectedNodeOnlyBoxId = 1081;
    static constexpr int kTakeListId = 1098;
    static constexpr int kPasswordEditId = 1078;
    static constexpr int kFrameRateEditId = 1071;
    static constexpr int kFrameOffsetEditId = 1206;
    static constexpr int kAllTranslationsBoxId = 1208;
    static constexpr int kAnimationEventBoxId = 1234;
    static constexpr int kSimulationEventsBoxId = 1235;
    static constexpr int kDeleteKeysBoxId = 1207;
    static constexpr int kTransferBoxId = 1153;
    static constexpr int kReferenceEditId = 1212;
    static constexpr int kReferenceBrowseId = 1010;
    static constexpr int kAccuracyListId = 1229;
    static constexpr int kRigTypeListId = 1256;
    static constexpr int kRigGroupListId = 1258;
    static constexpr int kCheckLimitsBoxId = 1154;
    static constexpr int kNodeTreeId = 1105;


    // What a limit edit shows instead of a size.
    static constexpr const char* kAutoLimit = "auto";
    static constexpr const char* kNoLimit = "no limit";
    static constexpr const char* kNotApplicable = "N/A";
    static constexpr const char* kNoRootNode = "Please select a node name to import!";
    // The boxes a refused number names (DialogFloat), and the end of the
    // refusal of a scale whose inverse, the length scale, is no float.
    static constexpr const char* kScaleBox = "Scale";
    static constexpr const char* kFrameRateBox = "Frame Rate";
    static constexpr const char* kFrameOffsetBox = "Frame Offset";
    // The joint limits' size boxes, named by their check boxes.
    static constexpr const char* kHingeBox = "Hinge";
    static constexpr const char* kTwistBox = "Twist";
    static constexpr const char* kSwingBox = "Swing";
    static constexpr const char* kScaleInverseNotFinite = "\": its inverse must be a finite number";

    // The three joint limits a new character may get.
    enum class Limit { Hinge, Twist, Swing };

    ImportDialog(QXFileIO& io, std::string fileName);
    ~ImportDialog();
    ImportDialog(const ImportDialog&) = delete;
    ImportDialog& operator=(const ImportDialog&) = delete;

    // The import target, set before the dialog is shown: whether a
    // character is selected in the scene, its name and file.
    void setCharacterSelected(bool selected) { m_characterSelected = selected; }
    void setCharacterName(std::string name) { m_characterName = std::move(name); }
    void setCharacterFile(std::string file) { m_characterFile = std::move(file); }
    // True when the selected character already has a simulation event: the
    // "Create simulation events" box then leaves the options alone.
    void setSimulationEventsFixed(bool fixed) { m_simulationEventsFixed = fixed; }
    // A character document offers no frame rate.
    void setCharacterDocument(bool characterDocument) { m_characterDocument = characterDocument; }
    // The scene whose angle unit the limit sizes are shown in and whose
    // characters the reference scale comes from; the live scene when none
    // is given.
    void setWorld(WorldAccessor* world) { m_world = world; }
    // The character library the reference "Browse..." lists; the project's
    // folders when none is given.
    void setReferenceLibrary(CharacterDialog::Folders folders) { m_referenceLibrary = std::move(folders); }

    int DoModal();
    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    // The window as it would be shown after its initialisation.
    platform::ui::Image render();

    const std::string& referenceName() const { return m_referenceName; }
    const std::string& referencePath() const { return m_referencePath; }

    void updateScaleForReference(bool transferChecked);
    void fillRigTypes();
    void fillRigGroups();
    void updateLimitEdit(Limit limit);
    void onAutoStretch();

    // The tree of the scanned file's nodes: the one the shown window holds
    // while there is one, else the dialog's own (null without the
    // application).
    TransformNodeViewCtrl* nodeTree() { return m_tree; }

private:
    class NodeTreeControl;

    void OnInitDialog();
    void OnOK();
    void onPasswordChange();
    void onTransferBox();
    void onAnimationEventBox();
    void onReferenceBrowse();
    void showScannedTree(bool expandAndSelect);
    void presetReference();
    WorldAccessor* world() const;
    int angleUnit() const;
    bool limitOffered(Limit limit) const;
    std::string& keptText(Limit limit);

    QXFileIO& m_io;
    IOOptions& m_options;
    std::string m_fileName;
    bool m_characterSelected = false;
    bool m_simulationEventsFixed = false;
    bool m_characterDocument = false;
    WorldAccessor* m_world = nullptr;
    TransformNode* m_scanData = nullptr;
    std::string m_characterName;
    std::string m_characterFile;
    std::string m_referenceName;
    std::string m_referencePath;
    std::string m_hingeText;
    std::string m_twistText;
    std::string m_swingText;
    std::optional<CharacterDialog::Folders> m_referenceLibrary;
    // The tree lives in a hidden window of the dialog's own while no window
    // shows the dialog, so that the set-up and OK work on it either way.
    std::unique_ptr<platform::ui::Widget> m_treeHolder;
    std::unique_ptr<TransformNodeViewCtrl> m_heldTree;
    TransformNodeViewCtrl* m_tree = nullptr;
    platform::ui::TemplateDialog m_dialog;
};
