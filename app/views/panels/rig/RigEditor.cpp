/*
 * Runs the rig editor pane: it lists a character's rig types, body parts, rig nodes and groups,
 * and writes connections, hold modes and strengths back to the rig nodes. m_character and
 * m_rigTypeIndex decide what is listed. The fill methods make the rows, showStrengths reads the
 * selected groups and nodes, and updateEnables sets the controls. A handler changes the rig first
 * and then refreshes in that order, because the later steps read the selections that the lists
 * leave. Lists, strength texts and placements are kept in the editor, so it also works while no
 * window is shown.
 */
#include "app/views/panels/rig/RigEditor.h"

#include "app/controls/ButtonStyle.h"
#include "app/controls/CColorButton.h"
#include "app/controls/CColorCheck.h"
#include "app/controls/DarkScheme.h"
#include "app/controls/EditBox.h"
#include "app/controls/ListBox.h"
#include "app/views/MainFrameInterface.h"
#include "app/views/panels/rig/RigAutoConnections.h"
#include "app/views/panels/rig/RigCharacterChoice.h"
#include "app/views/panels/rig/RigConnectionRows.h"
#include "app/views/panels/rig/RigEditorCaption.h"
#include "app/views/panels/rig/RigEditorEnableRules.h"
#include "app/views/panels/rig/RigEditorTemplate.h"
#include "app/views/panels/rig/RigGroupCommands.h"
#include "app/views/panels/rig/RigListSizing.h"
#include "app/views/panels/rig/RigMassObjectRows.h"
#include "app/views/panels/rig/RigStrengthDisplay.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/PathUtils.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/core/xml/XMLSchema.h"
#include "physics/joints/RelationshipData.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/editing/SunkenBorder.h"
#include "platform/ui/richtext/SizeWatch.h"
#include "platform/ui/tabs/TabControl.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <utility>

namespace {

using RigDialogKind = platform::ui::DialogControlKind;

// Stands for no rig type in m_rigTypeIndex, and is also passed to the dialog to clear a
// drop-down's selection.
constexpr int kRigNoneSelected = -1;

// Shows one of the editor's lists in the dialog's window and tells the list
// when the window goes.
class RigEditorListWindow : public platform::ui::DialogWindowControl {
public:
    RigEditorListWindow(RigEditorList& list, platform::ui::Widget& parent) : m_list(list), m_box(list.makeWindow(parent))
    {
    }
    // The destructor's body runs before m_box is destroyed, so the list lets go of its window
    // while that window still exists.
    ~RigEditorListWindow() override { m_list.forgetWindow(); }
    platform::ui::Widget& widget() override { return *m_box->window(); }
    ListBox& box() { return *m_box; }

private:
    RigEditorList& m_list;
    std::unique_ptr<ListBox> m_box;
};

// A strength edit in the dialog's window; the editor hears when a changed
// text is confirmed by Enter or by the focus leaving.
class RigStrengthEditWindow : public platform::ui::DialogWindowControl {
public:
    using Forget = std::function<void()>;
    RigStrengthEditWindow(platform::ui::Widget& parent, int controlId, EditBox::NotificationTarget confirmed,
                          Forget forget)
        : m_forget(std::move(forget))
    {
        m_edit.create(parent, controlId, std::move(confirmed));
        DarkScheme::applyControlColours(*m_edit.window(), DarkScheme::ChildKind::Edit);
    }
    // Empties the editor's slot for this edit while m_edit still exists. Without it
    // setStrengthText would write to a destroyed edit.
    ~RigStrengthEditWindow() override { m_forget(); }
    platform::ui::Widget& widget() override { return *m_edit.window(); }
    EditBox& edit() { return m_edit; }

private:
    EditBox m_edit;
    Forget m_forget;
};

using RigEditorControlSource = platform::ui::DialogControlTemplate;

// Keeps a shown window's object in its owner's list while the window lives.
template <class T>
void rigEditorForgetShown(std::vector<T*>& shown, T* gone)
{
    shown.erase(std::remove(shown.begin(), shown.end(), gone), shown.end());
}

// The owner-drawn tabs in the editor's fonts and colours.
class RigEditorTabWindow : public platform::ui::DialogWindowControl {
public:
    using Chosen = std::function<void(RigEditorTabs::Tab)>;
    RigEditorTabWindow(platform::ui::Widget& parent, RigEditorTabs::Tab current, Chosen chosen,
                       std::vector<platform::ui::TabControl*>& shown)
        : m_tabs(parent), m_shown(shown)
    {
        m_tabs.setFonts(platform::ui::Font(RigEditorTabs::kFontFace, RigEditorTabs::kFontPoints),
                        platform::ui::Font(RigEditorTabs::kBoldFontFace, RigEditorTabs::kFontPoints));
        m_tabs.setOwnerDrawn(true);
        m_tabs.setColors(toUiColor(DarkScheme::kText), toUiColor(DarkScheme::kDialogBackground));
        for (int tab = 0; tab < RigEditorTabs::kTabCount; ++tab)
            m_tabs.insertTab(tab, RigEditorTabs::caption(static_cast<RigEditorTabs::Tab>(tab)));
        m_tabs.setCurrentIndex(static_cast<int>(current));
        // Attached after the current tab has been set, so building the window cannot report a tab
        // choice to the editor.
        m_tabs.onSelectionChanged([this, chosen = std::move(chosen)] {
            chosen(static_cast<RigEditorTabs::Tab>(m_tabs.currentIndex()));
        });
        // The editor's list holds plain pointers. The destructor takes this one out again, and the
        // list has to outlive the window.
        m_shown.push_back(&m_tabs);
    }
    ~RigEditorTabWindow() override { rigEditorForgetShown(m_shown, &m_tabs); }
    platform::ui::Widget& widget() override { return m_tabs; }

private:
    platform::ui::TabControl m_tabs;
    std::vector<platform::ui::TabControl*>& m_shown;
};

// A button in the dark scheme's colours, entered under its id in the editor's map for as long as
// its window lives.
class RigColourButtonWindow : public platform::ui::DialogWindowControl {
public:
    RigColourButtonWindow(platform::ui::Widget& parent, int buttonId, const std::string& caption,
                          std::map<int, CColorButton*>& shown)
        : m_id(buttonId), m_shown(shown)
    {
        m_button.OnCreate(parent, caption, ButtonStyle::kOwnerDraw, buttonId);
        DarkScheme::applyButtonColours(m_button);
        m_shown[buttonId] = &m_button;
    }
    ~RigColourButtonWindow() override
    {
        const auto found = m_shown.find(m_id);
        // Removes the entry only while it is this button's own. When another window for the same
        // id has registered in the meantime, the entry points at that button and has to stay.
        if (found != m_shown.end() && found->second == &m_button)
            m_shown.erase(found);
    }
    platform::ui::Widget& widget() override { return *m_button.window(); }
    CColorButton& button() { return m_button; }

private:
    int m_id;
    std::map<int, CColorButton*>& m_shown;
    CColorButton m_button;
};

// The "Auto Create Connections" box; its mark follows the editor's flag.
class RigAutoCreateBoxWindow : public platform::ui::DialogWindowControl {
public:
    RigAutoCreateBoxWindow(platform::ui::Widget& parent, const std::string& caption, bool checked,
                           std::vector<CColorCheck*>& shown)
        : m_shown(shown)
    {
        m_box.PreSubclassWindow(parent, caption);
        DarkScheme::applyCheckBoxColours(m_box);
        m_box.setChecked(checked ? 1 : 0);
        m_shown.push_back(&m_box);
    }
    ~RigAutoCreateBoxWindow() override { rigEditorForgetShown(m_shown, &m_box); }
    platform::ui::Widget& widget() override { return *m_box.window(); }
    CColorCheck& box() { return m_box; }

private:
    std::vector<CColorCheck*>& m_shown;
    CColorCheck m_box;
};

// Points the rig manager at another character for a look-up and back.
class RigManagerCharacterScope {
public:
    // The previous character is read in the initialiser list, before the body replaces it.
    // Look-ups by rig type index then answer for the other character until the scope ends.
    RigManagerCharacterScope(QXData::RigManager& manager, QXData::RigCharacter* other)
        : m_manager(manager), m_previous(manager.getCharacter())
    {
        manager.setCharacter(other);
    }
    // Restoring in the destructor covers early returns and exceptions. Copying is ruled out
    // because a copy would restore a second time, perhaps after the manager had moved on.
    ~RigManagerCharacterScope() { m_manager.setCharacter(m_previous); }
    RigManagerCharacterScope(const RigManagerCharacterScope&) = delete;
    RigManagerCharacterScope& operator=(const RigManagerCharacterScope&) = delete;

private:
    QXData::RigManager& m_manager;
    QXData::RigCharacter* m_previous;
};

// Returns the first rig node in child order that has this body name. Null for a missing group,
// which defaultGroup may give, and for an empty name, which would otherwise match an unconnected
// node.
QXData::RigNode* rigEditorNodeDriving(QXData::Characterization* group, const std::string& bodyPartName)
{
    if (!group || bodyPartName.empty())
        return nullptr;
    for (ObjectNode* child : group->getChildren()) {
        auto* node = dynamic_cast<QXData::RigNode*>(child);
        if (node && node->getMetaBodyName() == bodyPartName)
            return node;
    }
    return nullptr;
}

// A joint that is not a RelationshipData has no runtime kind to compare, so it counts as an
// ordinary joint.
bool rigEditorIsNullJoint(QXData::StoredJoint& joint)
{
    auto* relationship = dynamic_cast<QXData::RelationshipData*>(&joint);
    return relationship && relationship->getRuntimeKindName() == RigEditor::kNullJointKind;
}

// Cuts blanks at both ends. For two spaces, Default and a tab, the first kept index is 2 and the
// last is 8, so 8 - 2 + 1 = 7 characters remain. A text of blanks alone returns early, since there
// is no first index to cut from.
std::string rigEditorTrimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// True for the Ok answer alone, so any other way out of the box leaves things as they are.
bool rigEditorAskOkCancel(const std::string& text)
{
    platform::ui::MessageRequest request(RigEditorCaption::kTitle, text, platform::ui::MessageIcon::Warning,
                                         platform::ui::MessageButtons::OkCancel);
    return platform::ui::messageBox(request) == platform::ui::MessageAnswer::Ok;
}

} // namespace

RigEditor::RigEditor(MainFrameInterface* frame, RigEditorScene* scene)
    : m_frame(frame), m_scene(scene), m_dialog(RigEditorTemplate::make())
{
    // Without a scene from the caller the editor makes and owns one. From here on m_scene is never
    // null, while m_frame may be and is tested before each use.
    if (!m_scene) {
        m_ownScene = std::make_unique<RigEditorScene>();
        m_scene = m_ownScene.get();
    }
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onSelectionChange(kRigTypeListId, [this] { onRigTypeSelected(); });
    m_dialog.onSelectionChange(kHoldModeId, [this] { onHoldModeChanged(); });
    m_dialog.onClick(kConnectId, [this] { OnConnect(); });
    m_dialog.onClick(kDisconnectId, [this] { OnDisconnect(); });
    m_dialog.onClick(kAutoCreateId, [this] { onAutoCreateClicked(); });
    m_dialog.onClick(kAddGroupId, [this] { onAddGroup(); });
    m_dialog.onClick(kCopyGroupId, [this] { onCopyGroup(); });
    m_dialog.onClick(kDeleteGroupsId, [this] { onDeleteGroups(); });
    m_dialog.onClick(kRenameGroupId, [this] { onRenameGroup(); });
    m_dialog.onClick(kSaveGroupsId, [this] { onSaveGroups(); });
    // The lists' windows are made on demand by these functions, while the rows live in the
    // RigEditorList members. Each list reports its selection through onListShownSelection with its
    // own id, and the group list also answers a double click.
    for (int listId : {kConnectionListId, kMassObjectListId, kGroupListId, kNodeListId}) {
        m_dialog.onCreateWindow(listId, [this, listId](platform::ui::Widget& parent) {
            auto shown = std::make_unique<RigEditorListWindow>(listOf(listId), parent);
            platform::ui::OwnerDrawListBox& box = *shown->box().window();
            box.onSelectionChanged([this, listId](int) { onListShownSelection(listId); });
            if (listId == kGroupListId)
                box.onDoubleClick([this](int) { onGroupDoubleClicked(); });
            // The list may have been enabled or disabled before its window existed, so the new
            // window takes over the state the dialog has recorded.
            box.setEnabled(m_dialog.isEnabled(listId));
            return shown;
        });
    }
    // An edit's window registers itself in m_shownEdits under its index and leaves the slot null
    // when it goes. Its text comes from m_strengthTexts, so strengths set before the window
    // existed appear in it.
    for (int index = 0; index < RigStrengthDisplay::kStrengthEditCount; ++index) {
        const int editId = kStrengthEditIds[index];
        m_dialog.onCreateWindow(editId, [this, index, editId](platform::ui::Widget& parent) {
            auto shown = std::make_unique<RigStrengthEditWindow>(
                parent, editId,
                [this](const platform::ui::ControlNotification& notification) {
                    // Other notifications from the edit are ignored; strengths are written on this
                    // one alone.
                    if (notification.code == EditBox::kReturnNotification)
                        applyStrengths();
                },
                [this, index] { m_shownEdits[static_cast<std::size_t>(index)] = nullptr; });
            m_shownEdits[static_cast<std::size_t>(index)] = &shown->edit();
            shown->edit().window()->setText(m_strengthTexts[static_cast<std::size_t>(index)]);
            shown->widget().setEnabled(m_dialog.isEnabled(editId));
            return shown;
        });
    }
    addShownWindowMakers();
    // The dialog initialises before its window exists; each window is
    // styled once it does.
    m_dialog.onWindowMade([this] { applyLooks(); });
    // Brings the dialog's own mark in line with the flag before any window or box exists.
    m_dialog.setChecked(kAutoCreateId, m_autoCreateConnections);
}

// Makes the windows for the tabs, the coloured buttons and the auto-create box. Captions are read
// from the template once and captured by value. A missing template entry gives an empty caption.
void RigEditor::addShownWindowMakers()
{
    m_dialog.onCreateWindow(kTabControlId, [this](platform::ui::Widget& parent) {
        auto shown = std::make_unique<RigEditorTabWindow>(
            parent, m_tab, [this](RigEditorTabs::Tab tab) { selectTab(tab); }, m_shownTabs);
        shown->widget().setEnabled(m_dialog.isEnabled(kTabControlId));
        return shown;
    });
    for (int buttonId : RigEditorTemplate::kColourButtonIds) {
        const RigEditorControlSource* source = RigEditorTemplate::control(m_dialog.dialogTemplate(), buttonId);
        const std::string caption = source ? source->text : std::string();
        m_dialog.onCreateWindow(buttonId, [this, buttonId, caption](platform::ui::Widget& parent) {
            auto shown = std::make_unique<RigColourButtonWindow>(parent, buttonId, caption, m_shownButtons);
            // The click goes through the dialog, so the button ends up in the handler the
            // constructor registered for its id. The auto-create box below works the same way.
            shown->button().onClicked([this, buttonId] { m_dialog.click(buttonId); });
            shown->widget().setEnabled(m_dialog.isEnabled(buttonId));
            return shown;
        });
    }
    const RigEditorControlSource* box = RigEditorTemplate::control(m_dialog.dialogTemplate(), kAutoCreateId);
    const std::string boxCaption = box ? box->text : std::string();
    m_dialog.onCreateWindow(kAutoCreateId, [this, boxCaption](platform::ui::Widget& parent) {
        auto shown = std::make_unique<RigAutoCreateBoxWindow>(parent, boxCaption, m_autoCreateConnections,
                                                              m_shownChecks);
        shown->box().onClicked([this] { m_dialog.click(kAutoCreateId); });
        shown->widget().setEnabled(m_dialog.isEnabled(kAutoCreateId));
        return shown;
    });
}

// Turns a control id into the index used by m_strengthTexts and m_shownEdits. The result is -1 for
// any other control, so callers have to test it before they index.
int RigEditor::strengthIndex(int editId)
{
    for (int index = 0; index < RigStrengthDisplay::kStrengthEditCount; ++index)
        if (kStrengthEditIds[index] == editId)
            return index;
    return -1;
}

// Writes the kept text and, if there is one, the window's text. The modified mark is cleared
// because this text comes from the rig: an edit that is merely left should not count as changed.
// The index must be a valid one, as it is not checked here.
void RigEditor::setStrengthText(int index, const std::string& text)
{
    m_strengthTexts[static_cast<std::size_t>(index)] = text;
    if (EditBox* shown = m_shownEdits[static_cast<std::size_t>(index)]) {
        shown->window()->setText(text);
        shown->window()->setModified(false);
    }
}

// What a person types sits in the window until this copies it over. An edit without a window keeps
// the text already stored for it.
void RigEditor::takeShownStrengthTexts()
{
    for (int index = 0; index < RigStrengthDisplay::kStrengthEditCount; ++index)
        if (EditBox* shown = m_shownEdits[static_cast<std::size_t>(index)])
            m_strengthTexts[static_cast<std::size_t>(index)] = shown->window()->text();
}

// Does what typing would do: it sets the text and marks the edit as modified, without writing
// anything to the rig nodes. That waits for applyStrengths. Ids that are no strength edits and
// disabled edits are ignored.
void RigEditor::typeStrength(int editId, const std::string& text)
{
    const int index = strengthIndex(editId);
    if (index < 0 || !m_dialog.isEnabled(editId))
        return;
    m_strengthTexts[static_cast<std::size_t>(index)] = text;
    if (EditBox* shown = m_shownEdits[static_cast<std::size_t>(index)]) {
        shown->window()->setText(text);
        shown->window()->setModified(true);
    }
}

// Returns the kept text, which lags behind a shown edit until takeShownStrengthTexts has run.
// Empty for an id that is no strength edit.
std::string RigEditor::strengthText(int editId) const
{
    const int index = strengthIndex(editId);
    return index < 0 ? std::string() : m_strengthTexts[static_cast<std::size_t>(index)];
}

void RigEditor::enableControl(int controlId, bool enabled)
{
    // The dialog records the state even without a window, and the window makers read it back when
    // a window is built later.
    m_dialog.setEnabled(controlId, enabled);
    // The dialog keeps the windows its owner made as they are.
    if (platform::ui::Widget* shown = m_dialog.shownControl(controlId))
        shown->setEnabled(enabled);
}

RigEditor::~RigEditor() = default;

// Creates the dialog as a child of the parent, makes it high enough, shows it, and then watches
// its size. False means that the dialog could not be created, and none of the later steps has run.
bool RigEditor::create(platform::ui::Widget& parent)
{
    if (!m_dialog.createChild(parent))
        return false;
    // Made as high as the strengths tab needs, so a pane that shows the
    // window whole shows that tab's last button whole too.
    if (platform::ui::Widget* window = m_dialog.window()) {
        // Only the width and the template's bounds are filled in, as the needed height is what is
        // being asked for. The window is never made lower than it already is.
        RigEditorLayout::Input input;
        input.width = window->width();
        input.templateBounds = RigEditorLayout::templatePixels(m_dialog.dialogTemplate());
        window->setBounds(0, 0, window->width(),
                          std::max(window->height(), RigEditorLayout::strengthsHeight(input)));
    }
    m_dialog.show();
    // The initialisation ran before the window was made: the current tab's
    // controls show and the other tab's hide only now.
    showTabControls();
    // Laid out at every change of the window's size.
    if (platform::ui::Widget* window = m_dialog.window())
        m_sizeWatch = std::make_unique<platform::ui::SizeWatch>(
            *window, [this](int width, int height) { layoutControls(width, height); });
    return true;
}

// Colours the dialog and the labels and drop-down lists in it. Edits, buttons, tabs and the
// auto-create box get their colours from their own window classes, so the switch passes them by.
// Does nothing while there is no window.
void RigEditor::applyLooks()
{
    platform::ui::Widget* window = m_dialog.window();
    if (!window)
        return;
    DarkScheme::applyControlColours(*window, DarkScheme::ChildKind::Dialog);
    for (const RigEditorControlSource& control : m_dialog.dialogTemplate().controls) {
        if (control.id == platform::ui::kDialogIdStatic)
            continue;
        platform::ui::Widget* shown = m_dialog.shownControl(control.id);
        if (!shown)
            continue;
        switch (control.kind) {
        case RigDialogKind::Label:
            DarkScheme::applyControlColours(*shown, DarkScheme::ChildKind::Label);
            break;
        case RigDialogKind::DropDownList:
            DarkScheme::applyControlColours(*shown, DarkScheme::ChildKind::DropDownList);
            // Flat on the pane, without the sunken edge.
            platform::ui::SunkenBorder::remove(*shown);
            break;
        default:
            break;
        }
    }
}

// Maps a control id to the list that holds its rows. Any other id throws, so callers must pass one
// of the four list ids.
RigEditorList& RigEditor::listOf(int listId)
{
    switch (listId) {
    case kConnectionListId:
        return m_connections;
    case kMassObjectListId:
        return m_massObjects;
    case kGroupListId:
        return m_groups;
    case kNodeListId:
        return m_nodes;
    default:
        throw std::out_of_range("no rig editor list " + std::to_string(listId));
    }
}

const RigEditorList& RigEditor::list(int listId) const
{
    // Shares the switch of listOf. The cast changes nothing in the editor, and the result goes out
    // as a const reference.
    return const_cast<RigEditor*>(this)->listOf(listId);
}

// --- Operations of the frame and the pane ----------------------------------------------------

void RigEditor::setAutoCreateConnections(bool on)
{
    // Keeps the flag, the dialog's mark and the drawn boxes in step. Switching it on connects
    // nothing by itself; the next onContainerChanged does that.
    m_autoCreateConnections = on;
    m_dialog.setChecked(kAutoCreateId, on);
    for (CColorCheck* box : m_shownChecks) {
        box->setChecked(on ? 1 : 0);
        if (box->window())
            box->window()->redraw();
    }
    repaint();
}

// Tells from the frame which kind of document is open and lets RigCharacterChoice decide. True
// means that another character is now edited. The lists still show the old one then, until
// refreshAll runs.
bool RigEditor::selectCharacterFromSelection(const std::vector<PropertySource*>& selection)
{
    RigCharacterChoice::DocumentKind kind = RigCharacterChoice::DocumentKind::Other;
    if (m_frame && m_frame->isSceneDocument())
        kind = RigCharacterChoice::DocumentKind::Scene;
    else if (m_frame && m_frame->isCharacterDocument())
        kind = RigCharacterChoice::DocumentKind::Character;
    std::vector<ObjectNode*> objects;
    // A source that is no scene object goes in as null, and the choice skips it.
    for (PropertySource* source : selection)
        objects.push_back(dynamic_cast<ObjectNode*>(source));
    QXData::CharacterData* chosen =
        RigCharacterChoice::choose(kind, objects, m_scene->activeCharacter(), m_character);
    if (!chosen)
        return false;
    setEditedCharacter(chosen);
    return true;
}

// The member and the rig manager have to name the same character, since look-ups go through the
// manager while the lists walk m_character. Null is allowed and means that nothing is edited.
void RigEditor::setEditedCharacter(QXData::CharacterData* character)
{
    m_character = character;
    m_rigManager.setCharacter(character);
    updateTitle();
}

// The manager gets the character first, because the rig types are asked from it. The type index is
// settled next, and the remaining lists are then filled for that index.
void RigEditor::refreshAll()
{
    m_rigManager.setCharacter(m_character);
    updateTitle();
    fillRigTypeList();
    refreshAfterRigTypeChange();
}

// The only place that starts the automatic connections, and only while the flag is on.
void RigEditor::onContainerChanged()
{
    updateTitle();
    if (m_autoCreateConnections)
        runAutomaticConnections();
}

// Ignores null and characters other than the edited one. The pointer is dropped before the
// refresh, so no fill method walks the character that is going away.
void RigEditor::onCharacterRemoved(QXData::CharacterData* character)
{
    if (!character || character != m_character)
        return;
    setEditedCharacter(nullptr);
    refreshAll();
}

// The caption is kept in m_caption as well, so it is there when no frame takes it.
void RigEditor::updateTitle()
{
    const bool editing = m_scene->editing() != RigEditorScene::Editing::None;
    m_caption = RigEditorCaption::text(editing, m_character ? m_character->getDisplayName() : std::string());
    if (m_frame)
        m_frame->setRigEditorCaption(m_caption);
}

// --- Refreshes -------------------------------------------------------------------------------

std::vector<std::string> RigEditor::holdModeNames(const XMLSchema* schema)
{
    // Stays null without a schema and when the schema does not know the rig node element. In both
    // cases the stored mode names are used below.
    const MetaXMLElement* definition = nullptr;
    if (schema) {
        try {
            definition = schema->getElementDefinition(kRigNodeElement).findAttributeDefinition(kHoldModeAttribute);
        } catch (const QXException&) {
            // A schema without rig nodes: the stored names stand.
        }
    }
    std::vector<std::string> names;
    // Names are added in mode order, so an entry's position in the drop-down is the hold mode
    // itself. onHoldModeChanged relies on that when it writes the selected index to the nodes. A
    // mode the schema has no choice for keeps its stored name.
    for (int mode = 0; mode < QXData::RigNode::HoldModeCount; ++mode) {
        const char* stored = QXData::RigNode::holdModeName(mode);
        const int choice = definition ? definition->findChoice(stored) : -1;
        names.push_back(choice >= 0 ? definition->getChoiceText(static_cast<std::size_t>(choice)) : stored);
    }
    return names;
}

// Fills the drop-downs and sets the first enables. m_initialised must be set before relayout,
// which returns at once while it is false.
void RigEditor::OnInitDialog()
{
    m_dialog.setItems(kHoldModeId, holdModeNames(m_scene->schema()));
    m_dialog.setSelection(kHoldModeId, kRigNoneSelected);
    fillRigTypeList();
    updateEnables();
    m_initialised = true;
    showTabControls();
    relayout();
}

// The order matters. The connection and group lists each select their first entry, showStrengths
// reads those selections, and updateEnables looks at all the lists. With the strengths first, the
// edits would show values for the previous rig type.
void RigEditor::refreshAfterRigTypeChange()
{
    fillMassObjectList();
    fillConnectionLists();
    fillGroupList();
    showStrengths();
    updateEnables();
    // A pair edited or left shows or hides the auto-create box.
    showTabControls();
    relayout();
    repaint();
}

// Refilling the connections and marking the body parts both drop the selection, so the two row
// numbers are remembered and selected again. They still fit, because an edited connection changes
// a row's text and bold mark but adds or removes no row.
void RigEditor::refreshAfterConnectionEdit()
{
    const int connection = m_connections.selectedRow();
    const int massObject = m_massObjects.selectedRow();
    updateMassObjectBold();
    fillConnectionLists();
    if (connection >= 0)
        m_connections.selectOnly(connection);
    if (massObject >= 0)
        m_massObjects.selectOnly(massObject);
    updateEnables();
}

void RigEditor::repaint()
{
    m_dialog.repaintNow();
}

// With no rig types listed the default type's name is used, so group look-ups still have a name to
// work with. Otherwise the selected text is trimmed before use.
std::string RigEditor::selectedRigTypeName() const
{
    if (m_dialog.items(kRigTypeListId).empty())
        return QXData::RigManager::kDefaultRigType;
    return rigEditorTrimmed(m_dialog.selectedText(kRigTypeListId));
}

// Two things make a type invalid: no selection, or the entry that says no type applies.
bool RigEditor::isRigTypeValid() const
{
    return m_dialog.selection(kRigTypeListId) >= 0 &&
           rigEditorTrimmed(m_dialog.selectedText(kRigTypeListId)) != QXData::RigManager::kNotApplicable;
}

// Asks the manager for the types of the current character and keeps the chosen index while it
// still fits. With three types, an index of 3 is out of range and the default type's index
// replaces it. Without a character the names are still listed but none is selected.
void RigEditor::fillRigTypeList()
{
    m_dialog.setItems(kRigTypeListId, {});
    m_rigManager.refreshRigTypes();
    std::vector<std::string> names;
    for (int index = 0; index < m_rigManager.getNumAvailableRigTypes(); ++index)
        names.push_back(m_rigManager.getRigTypeNameFromIndex(index));
    // Counted before the names are moved into the dialog, as the vector's size cannot be relied on
    // afterwards.
    const int count = static_cast<int>(names.size());
    m_dialog.setItems(kRigTypeListId, std::move(names));
    if (count > 0 && m_character) {
        if (m_rigTypeIndex == kRigNoneSelected || m_rigTypeIndex >= count)
            m_rigTypeIndex = m_rigManager.findRigTypeIndex(QXData::RigManager::kDefaultRigType);
        m_dialog.setSelection(kRigTypeListId, m_rigTypeIndex);
    } else {
        m_rigTypeIndex = kRigNoneSelected;
        m_dialog.setSelection(kRigTypeListId, kRigNoneSelected);
    }
}

bool RigEditor::editingPair()
{
    return m_scene->editingWholePair();
}

// Gives the pair member that is not being edited. Any character other than the simulation member
// is taken for the reference, so the answer makes sense only while a pair is edited.
QXData::CharacterData* RigEditor::otherPairCharacter()
{
    QXData::CharacterData* simulation = m_scene->pairMember(QXData::CharacterEditContext::kSimulationMember);
    QXData::CharacterData* reference = m_scene->pairMember(QXData::CharacterEditContext::kReferenceMember);
    return m_character == simulation ? reference : simulation;
}

// The group of the selected rig type for whichever character the manager points at. Inside a
// RigManagerCharacterScope that is the other character, so fetch the edited character's group
// before opening one. Callers test the result for null.
QXData::Characterization* RigEditor::defaultGroup()
{
    return m_rigManager.getCharacterizationByIndex(m_rigTypeIndex);
}

bool RigEditor::isDrivenInDefaultGroup(const std::string& bodyPartName)
{
    return rigEditorNodeDriving(defaultGroup(), bodyPartName) != nullptr;
}

// In pair mode the label follows the scene's active character and not m_character. Outside pair
// mode the plain label is used.
void RigEditor::updateMassObjectLabel()
{
    std::string label = kMassObjectLabel;
    if (editingPair()) {
        const bool simulationActive =
            m_scene->activeCharacter() == m_scene->pairMember(QXData::CharacterEditContext::kSimulationMember);
        label = simulationActive ? kSimulationMassObjectLabel : kReferenceMassObjectLabel;
    }
    m_dialog.setText(kMassObjectLabelId, label);
}

// Lists the body parts found from the character's root joint, in bold where a node of the default
// group drives them. Each row carries its body part, which OnConnect and the selection handlers
// need. The width is measured last, when all texts are in.
void RigEditor::fillMassObjectList()
{
    updateMassObjectLabel();
    m_massObjects.clear();
    m_massObjects.clearBold();
    if (m_character) {
        const auto rows = RigMassObjectRows::build(m_character->getRoot(), rigEditorIsNullJoint,
                                                   [this](const std::string& name) { return isDrivenInDefaultGroup(name); });
        for (const RigMassObjectRows::Row& row : rows) {
            const int added = m_massObjects.add(row.text, row.bodyPart);
            m_massObjects.setBold(added, row.bold);
        }
    }
    m_massObjects.deselectAll();
    m_massObjects.setHorizontalExtent(RigListSizing::oneColumnExtent(
        m_massObjects.texts(), [this](const std::string& text) { return m_massObjects.textWidth(text); }));
}

// Renews the bold marks without refilling the list, so row numbers taken before the call stay
// valid. Rows are matched by their text, ignoring case. The selection is dropped, and
// refreshAfterConnectionEdit puts it back.
void RigEditor::updateMassObjectBold()
{
    m_massObjects.clearBold();
    if (m_character) {
        const auto rows = RigMassObjectRows::build(m_character->getRoot(), rigEditorIsNullJoint,
                                                   [this](const std::string& name) { return isDrivenInDefaultGroup(name); });
        for (const RigMassObjectRows::Row& row : rows)
            m_massObjects.setBold(m_massObjects.findNoCase(row.text), row.bold);
    }
    m_massObjects.deselectAll();
    m_massObjects.setHorizontalExtent(RigListSizing::oneColumnExtent(
        m_massObjects.texts(), [this](const std::string& text) { return m_massObjects.textWidth(text); }));
}

// Fills the connection list and the node list of the strengths tab from the same rows. The
// connection list starts with its headers, so the first node is row 1 there, or row 2 in pair
// mode, but row 0 in the node list. Row numbers must not be carried from one to the other.
void RigEditor::fillConnectionLists()
{
    m_connections.clear();
    m_nodes.clear();
    if (m_character) {
        const bool pair = editingPair();
        const bool referenceActive =
            pair && m_scene->activeCharacter() == m_scene->pairMember(QXData::CharacterEditContext::kReferenceMember);
        for (const std::string& header : RigConnectionRows::headerRows(pair, referenceActive)) {
            const int added = m_connections.add(header);
            m_connections.setBold(added, true);
        }
        m_rigManager.setRigTypeIndex(m_rigTypeIndex);
        // Taken while the manager still points at the edited character. The scope below turns the
        // manager to the other one just long enough to fetch its group for the same type index.
        if (QXData::Characterization* group = defaultGroup()) {
            RigConnectionRows::Other other;
            if (pair) {
                QXData::CharacterData* otherCharacter = otherPairCharacter();
                RigManagerCharacterScope pointed(m_rigManager, otherCharacter);
                other.group = m_rigManager.getCharacterizationByIndex(m_rigTypeIndex);
                other.character = otherCharacter;
                other.referenceActive = referenceActive;
            }
            for (const RigConnectionRows::Row& row : RigConnectionRows::nodeRows(*group, pair ? &other : nullptr)) {
                // Header rows were added without a node, and handlers use that to tell them from
                // connection rows.
                m_connections.add(row.text, nullptr, row.node);
                m_nodes.add(row.node->getDisplayName(), nullptr, row.node);
            }
        }
    }
    m_connections.deselectAll();
    m_nodes.deselectAll();
    if (m_nodes.count() > 0)
        m_nodes.setSelected(0, true);
    // Extent and tab stop both come from the texts' widths, so they are worked out after the last
    // row has been added.
    const auto twoColumns = RigListSizing::twoColumns(
        m_connections.texts(), [this](const std::string& text) { return m_connections.textWidth(text); });
    m_connections.setHorizontalExtent(twoColumns.extent);
    m_connections.setTabStop(twoColumns.tabStop);
    m_nodes.setHorizontalExtent(RigListSizing::oneColumnExtent(
        m_nodes.texts(), [this](const std::string& text) { return m_nodes.textWidth(text); }));
}

// Lists the groups of the selected rig type and selects the first one. Row 0 is the default group,
// which updateEnables and onRenameGroup count on.
void RigEditor::fillGroupList()
{
    m_groups.clear();
    if (m_character) {
        std::vector<std::string> names;
        QXData::RigManager::getRigGroupNames(names, m_rigManager.getRigTypeNameFromIndex(m_rigTypeIndex), m_character);
        for (const std::string& name : names)
            m_groups.add(name);
    }
    m_groups.deselectAll();
    if (m_groups.count() > 0)
        m_groups.setSelected(0, true);
    m_groups.setHorizontalExtent(RigListSizing::oneColumnExtent(
        m_groups.texts(), [this](const std::string& text) { return m_groups.textWidth(text); }));
}

// Combines each selected group with each selected node. Two groups and three nodes give up to six
// results, group by group. A group the manager does not find, or a node the group lacks, is left
// out, so the result can be shorter or empty.
std::vector<QXData::RigNode*> RigEditor::selectedPairs()
{
    std::vector<QXData::RigNode*> pairs;
    if (!m_character)
        return pairs;
    const std::string rigType = selectedRigTypeName();
    for (int groupRow : m_groups.selectedRows()) {
        QXData::Characterization* group = m_rigManager.findRigCharacterization(rigType, m_groups.row(groupRow)->text);
        if (!group)
            continue;
        for (int nodeRow : m_nodes.selectedRows()) {
            QXData::RigNode* listed = m_nodes.row(nodeRow)->node;
            if (!listed)
                continue;
            // The listed node belongs to the default group, so the selected group is searched for
            // its own node of that name. Writing to the listed one would change the default group
            // instead.
            if (auto* node = dynamic_cast<QXData::RigNode*>(group->getChild(listed->getName())))
                pairs.push_back(node);
        }
    }
    return pairs;
}

// The hold mode and the edits are cleared first, so an empty selection leaves them blank and does
// not show the values of the last one. Otherwise one sample per selected pair goes to
// RigStrengthDisplay, which decides what the controls show for them together.
void RigEditor::showStrengths()
{
    m_dialog.setSelection(kHoldModeId, kRigNoneSelected);
    for (int index = 0; index < RigStrengthDisplay::kStrengthEditCount; ++index)
        setStrengthText(index, std::string());
    std::vector<RigStrengthDisplay::Sample> samples;
    for (QXData::RigNode* node : selectedPairs())
        samples.push_back({node->getHoldMode(), node->getPositionStrength(), node->getAngularStrength()});
    if (samples.empty())
        return;
    const RigStrengthDisplay::View view =
        RigStrengthDisplay::show(samples, static_cast<int>(m_nodes.selectedRows().size()));
    m_dialog.setSelection(kHoldModeId, view.holdMode);
    for (int edit = 0; edit < RigStrengthDisplay::kStrengthEditCount; ++edit)
        setStrengthText(edit, view.texts[static_cast<std::size_t>(edit)]);
}

// Collects the state of the lists and the frame, lets RigEditorEnableRules judge it, and passes
// the answers to the controls. Call it after any change to a selection, a connection or a list, as
// it reads them all afresh.
void RigEditor::updateEnables()
{
    RigEditorEnableRules::State state;
    state.hasCharacter = m_character != nullptr;
    state.rigTypeCount = static_cast<int>(m_dialog.items(kRigTypeListId).size());
    state.rigTypeValid = isRigTypeValid();
    // row gives null when nothing is selected. A selected header has a row but no node, and counts
    // as no connection.
    const RigEditorList::Row* connection = m_connections.row(m_connections.selectedRow());
    const RigEditorList::Row* massObject = m_massObjects.row(m_massObjects.selectedRow());
    QXData::RigNode* node = connection ? connection->node : nullptr;
    QXData::MetaBodyData* body = massObject ? massObject->bodyPart : nullptr;
    state.connectionSelected = node != nullptr;
    state.massObjectSelected = body != nullptr;
    if (node && body) {
        state.selectedNodeDrivesSelectedBodyPart =
            node->getMetaBodyName() == body->getName() || rigEditorNodeDriving(defaultGroup(), body->getName()) == node;
    }
    // A stored name alone is not enough: the character must still have a body part of that name.
    state.selectedNodeConnected =
        node && m_character && !node->getMetaBodyName().empty() && m_character->findMetaBody(node->getMetaBodyName());
    state.pairMode = editingPair();
    state.autoCreateConnections = m_autoCreateConnections;
    const std::vector<int> groups = m_groups.selectedRows();
    state.selectedGroupCount = static_cast<int>(groups.size());
    state.defaultGroupSelected = std::find(groups.begin(), groups.end(), 0) != groups.end();
    state.characterDocument = m_frame && m_frame->isCharacterDocument();

    const RigEditorEnableRules::Enables on = RigEditorEnableRules::evaluate(state);
    enableControl(kRigTypeListId, on.rigTypeList);
    enableControl(kMassObjectListId, on.massObjectList);
    enableControl(kConnectionListId, on.connectionList);
    enableControl(kGroupListId, on.rigGroupList);
    enableControl(kNodeListId, on.rigNodeList);
    enableControl(kAddGroupId, on.addGroup);
    enableControl(kConnectId, on.connect);
    enableControl(kDisconnectId, on.disconnect);
    enableControl(kCopyGroupId, on.copyGroup);
    enableControl(kDeleteGroupsId, on.deleteGroups);
    enableControl(kRenameGroupId, on.renameGroup);
    enableControl(kHoldModeId, on.holdMode);
    for (int id : kStrengthEditIds)
        enableControl(id, on.strengths);
    enableControl(kSaveGroupsId, on.saveGroups);
    selectAllEditText();
}

// Acts only when a strength edit has the focus. That test also makes sure strengthIndex gives a
// valid index below. The edit's window can still be absent, hence the null check.
void RigEditor::selectAllEditText()
{
    const int focused = focusedControlId();
    if (std::find(std::begin(kStrengthEditIds), std::end(kStrengthEditIds), focused) == std::end(kStrengthEditIds))
        return;
    if (EditBox* edit = m_shownEdits[static_cast<std::size_t>(strengthIndex(focused))]) {
        edit->window()->selectAll();
        edit->window()->showCaret();
    }
}

// Walks the template's controls and returns the first whose window has the focus. The result is 0
// when none has it or no window is shown.
int RigEditor::focusedControlId()
{
    for (const platform::ui::DialogControlTemplate& control : m_dialog.dialogTemplate().controls) {
        platform::ui::Widget* shown = m_dialog.shownControl(control.id);
        if (shown && shown->hasFocus())
            return control.id;
    }
    return 0;
}

// --- Lists and connections -------------------------------------------------------------------

void RigEditor::selectRows(int listId, const std::vector<int>& rows)
{
    if (!m_dialog.isEnabled(listId))
        return;
    RigEditorList& target = listOf(listId);
    // A row beyond the last changes nothing.
    for (int row : rows)
        if (row < 0 || row >= target.count())
            return;
    // All rows have been checked by now, so a bad one leaves the old selection untouched: rows 0
    // and 9 in a list of three select nothing new. From here the rows replace the selection and
    // take the same path as a click.
    target.deselectAll();
    for (int row : rows)
        target.setSelected(row, true);
    onListShownSelection(listId);
}

void RigEditor::onListShownSelection(int listId)
{
    // Copies the window's selection into the list first, because the handlers below read the list
    // and not the window.
    listOf(listId).takeShownSelection();
    switch (listId) {
    case kConnectionListId:
        onConnectionSelected();
        break;
    case kMassObjectListId:
        onMassObjectSelected();
        break;
    case kGroupListId:
        onGroupSelectionChanged();
        break;
    case kNodeListId:
        onNodeSelectionChanged();
        break;
    default:
        break;
    }
}

void RigEditor::chooseRigType(int index)
{
    m_dialog.choose(kRigTypeListId, index);
}

void RigEditor::onRigTypeSelected()
{
    // Stored before the refresh, as the default group and the group names are looked up by this
    // index.
    m_rigTypeIndex = m_dialog.selection(kRigTypeListId);
    refreshAfterRigTypeChange();
}

// Selects the body part the chosen node drives, so both lists show the two ends of the connection.
// For an unconnected node the body part selection stays, which lets a person pick the two ends in
// either order. A header row only updates the enables.
void RigEditor::onConnectionSelected()
{
    const RigEditorList::Row* connection = m_connections.row(m_connections.selectedRow());
    QXData::RigNode* node = connection ? connection->node : nullptr;
    if (node && m_character && !node->getMetaBodyName().empty()) {
        const QXData::MetaBodyData* body = m_character->findMetaBody(node->getMetaBodyName());
        if (const int row = body ? m_massObjects.findBodyPart(body) : -1; row >= 0)
            m_massObjects.selectOnly(row);
    }
    updateEnables();
}

// The mirror of onConnectionSelected: it selects the node that drives the chosen body part in the
// default group. A body part nothing drives leaves the connection selection alone.
void RigEditor::onMassObjectSelected()
{
    const RigEditorList::Row* massObject = m_massObjects.row(m_massObjects.selectedRow());
    if (massObject && massObject->bodyPart) {
        const QXData::RigNode* driver = rigEditorNodeDriving(defaultGroup(), massObject->bodyPart->getName());
        if (const int row = driver ? m_connections.findNode(driver) : -1; row >= 0)
            m_connections.selectOnly(row);
    }
    updateEnables();
}

// Needs a node row and a body part row; without both it does nothing. The node's earlier body name
// is overwritten. The row pointers must not be used after the refresh, which clears the connection
// list they point into.
void RigEditor::OnConnect()
{
    const RigEditorList::Row* connection = m_connections.row(m_connections.selectedRow());
    const RigEditorList::Row* massObject = m_massObjects.row(m_massObjects.selectedRow());
    if (!connection || !connection->node || !massObject || !massObject->bodyPart)
        return;
    connection->node->setMetaBodyName(massObject->bodyPart->getName());
    refreshAfterConnectionEdit();
}

void RigEditor::OnDisconnect()
{
    const RigEditorList::Row* connection = m_connections.row(m_connections.selectedRow());
    if (!connection || !connection->node)
        return;
    // An empty body name is what marks a node as unconnected.
    connection->node->setMetaBodyName(std::string());
    refreshAfterConnectionEdit();
}

void RigEditor::onAutoCreateClicked()
{
    // The box is the editor's own drawing: a click turns the flag over and
    // the mark follows it.
    setAutoCreateConnections(!m_autoCreateConnections);
    updateEnables();
}

// Runs only for a whole pair and the default rig type. It collects the rig groups of both members,
// lets RigAutoConnections carry the simulation's connections over to the reference, and refreshes
// the lists if one changed.
void RigEditor::runAutomaticConnections()
{
    if (!editingPair() || selectedRigTypeName() != QXData::RigManager::kDefaultRigType)
        return;
    // Without a renderer nothing draws the rig, and there is no lock to take.
    Renderer* renderer = m_scene->renderer();
    if (!renderer)
        return;
    m_connectionsChanged = false;
    QXData::CharacterData* simulation = m_scene->pairMember(QXData::CharacterEditContext::kSimulationMember);
    QXData::CharacterData* reference = m_scene->pairMember(QXData::CharacterEditContext::kReferenceMember);
    RigAutoConnections::Pair pair;
    pair.referenceRoot = reference->getRoot();
    pair.pairedJoint = [this](QXData::StoredJoint& joint) { return m_scene->pairedJoint(joint); };
    {
        // The blocks end each scope at once, so the manager is back at its previous character
        // before the connections run and before the refresh asks it for the default group.
        RigManagerCharacterScope pointed(m_rigManager, simulation);
        pair.simulationGroup = m_rigManager.getCharacterizationByIndex(m_rigTypeIndex);
    }
    {
        RigManagerCharacterScope pointed(m_rigManager, reference);
        pair.referenceGroup = m_rigManager.getCharacterizationByIndex(m_rigTypeIndex);
    }
    m_connectionsChanged = RigAutoConnections::run(*renderer, pair);
    if (m_connectionsChanged) {
        refreshAfterConnectionEdit();
        repaint();
    }
}

// --- Hold modes and strengths ----------------------------------------------------------------

void RigEditor::onGroupSelectionChanged()
{
    showStrengths();
    updateEnables();
}

void RigEditor::onNodeSelectionChanged()
{
    showStrengths();
    updateEnables();
    // The property editor shows the nodes clicked, in the groups selected.
    const std::vector<QXData::RigNode*> nodes = selectedPairs();
    if (!nodes.empty())
        m_scene->showInPropertyEditor(std::vector<PropertySource*>(nodes.begin(), nodes.end()));
}

// A negative index means that no mode is selected, and then nothing is written. Otherwise the
// index is the mode, and each selected node in each selected group gets it.
void RigEditor::onHoldModeChanged()
{
    const int mode = m_dialog.selection(kHoldModeId);
    if (mode < 0)
        return;
    for (QXData::RigNode* node : selectedPairs())
        node->setHoldMode(mode);
    showStrengths();
    updateEnables();
}

// Takes the typed texts, has them checked as a whole, and writes them to the selected nodes only
// if none is refused. Both ways end with showStrengths, so the edits show what the nodes hold.
void RigEditor::applyStrengths()
{
    takeShownStrengthTexts();
    // A copy, because showStrengths clears and refills m_strengthTexts.
    const auto texts = m_strengthTexts;
    if (const std::string refused = RigStrengthDisplay::refusal(texts); !refused.empty()) {
        // Nothing is written: the edits show the strengths in use again
        // before the person reads why.
        showStrengths();
        updateEnables();
        platform::ui::messageBox({RigEditorCaption::kTitle, refused + ".", platform::ui::MessageIcon::Warning});
        return;
    }
    for (QXData::RigNode* node : selectedPairs())
        RigStrengthDisplay::apply(texts, *node);
    showStrengths();
    updateEnables();
}

// Enter is always taken here, but it applies the strengths only when a strength edit has the
// focus. Other keys are offered to the frame, and without a frame the answer is false.
bool RigEditor::PreTranslateKeyDown(int virtualKey, int focusedControlId)
{
    if (virtualKey == platform::ui::VirtualKeys::kEnter) {
        const bool inEdit = std::find(std::begin(kStrengthEditIds), std::end(kStrengthEditIds), focusedControlId) !=
                            std::end(kStrengthEditIds);
        if (inEdit)
            applyStrengths();
        return true;
    }
    return m_frame && m_frame->preTranslateKeyDown(virtualKey);
}

bool RigEditor::PreTranslateKeyDown(int virtualKey)
{
    return PreTranslateKeyDown(virtualKey, focusedControlId());
}

// --- Group commands --------------------------------------------------------------------------

std::vector<std::string> RigEditor::selectedGroupNames() const
{
    std::vector<std::string> names;
    for (int row : m_groups.selectedRows())
        names.push_back(m_groups.row(row)->text);
    return names;
}

std::vector<std::string> RigEditor::currentGroupNames()
{
    std::vector<std::string> names;
    QXData::RigManager::getRigGroupNames(names, selectedRigTypeName(), m_character);
    return names;
}

// Gives the place where the name question opens. With a shown button it is that button's lower
// left corner on the screen. Otherwise it comes from the template: a button at top 100 with height
// 14 gives 114.
RigGroupNameQuestion::ScreenPoint RigEditor::belowButton(int buttonId)
{
    const RigEditorControlSource* button = RigEditorTemplate::control(m_dialog.dialogTemplate(), buttonId);
    const platform::ui::PixelBounds bounds = platform::ui::toPixels(button ? button->bounds : platform::ui::DialogUnits{});
    // The button's bottom-left corner; on the screen while a window shows it.
    if (const platform::ui::Widget* shown = m_dialog.shownControl(buttonId)) {
        const platform::ui::Rect screen = shown->screenRect();
        return {screen.left, screen.bottom};
    }
    return {bounds.left, bounds.top + bounds.height};
}

// Fills in the request, asks, and copies the answer to name only when it is accepted. With
// makeUnique the proposal is first made to differ from the existing names, so name may have
// changed even if the question is cancelled. m_character must not be null, and callers test that
// first.
bool RigEditor::askGroupName(const std::string& title, int buttonId, std::string& name, bool makeUnique)
{
    if (!m_nameQuestion)
        return false;
    RigGroupNameQuestion::Request request;
    request.title = title;
    request.characterDisplayName = m_character->getDisplayName();
    request.rigTypeName = selectedRigTypeName();
    request.existingNames = currentGroupNames();
    if (makeUnique)
        makeUniqueName(request.existingNames, name);
    request.groupName = name;
    request.position = belowButton(buttonId);
    if (!m_nameQuestion->ask(request))
        return false;
    name = request.groupName;
    return true;
}

// Called after a group was added, copied, deleted or renamed. Only events of the RIG type are
// refreshed, and null entries are skipped.
void RigEditor::tellMotionTransferEvents()
{
    for (QXData::TriggeredEventInterface* event : m_scene->events()) {
        if (event && event->getEventType() == QXData::TriggeredEventInterface::RIG)
            event->refresh();
    }
}

// Each step can stop the command: no character, a cancelled question, or a refusal by
// RigGroupCommands. The lists are refreshed only after the group has been added.
void RigEditor::onAddGroup()
{
    if (!m_character)
        return;
    std::string name = kProposedGroupName;
    if (!askGroupName(kAddTitle, kAddGroupId, name, true))
        return;
    if (!RigGroupCommands(m_rigManager).addGroup(selectedRigTypeName(), name))
        return;
    showAddedGroup();
}

void RigEditor::showAddedGroup()
{
    // A new group comes last in the list.
    fillGroupList();
    m_groups.selectOnly(m_groups.count() - 1);
    showStrengths();
    updateEnables();
    tellMotionTransferEvents();
}

// Copies exactly one group; with none or several selected it does nothing. The new name is the
// prefix followed by the old name, made unique before the question is asked.
void RigEditor::onCopyGroup()
{
    if (!m_character)
        return;
    const std::vector<std::string> selected = selectedGroupNames();
    if (selected.size() != 1)
        return;
    std::string name = kCopyPrefix + selected.front();
    if (!askGroupName(kCopyTitle, kAddGroupId, name, true))
        return;
    // The names come from all rows of the node list, whether selected or not, so the copy is asked
    // for the whole group.
    std::vector<std::string> nodeNames;
    for (int row = 0; row < m_nodes.count(); ++row)
        if (QXData::RigNode* node = m_nodes.row(row)->node)
            nodeNames.push_back(node->getName());
    if (!RigGroupCommands(m_rigManager).copyGroup(selectedRigTypeName(), selected.front(), name, nodeNames))
        return;
    showAddedGroup();
}

// The names are collected before the question and before the refill, which clears the rows they
// come from. Afterwards the first group is selected, and the strengths are shown for it.
void RigEditor::onDeleteGroups()
{
    if (!m_character)
        return;
    const std::vector<std::string> selected = selectedGroupNames();
    if (selected.empty() || !rigEditorAskOkCancel(RigGroupCommands::deleteQuestion(selected)))
        return;
    RigGroupCommands(m_rigManager).deleteGroups(selectedRigTypeName(), selected);
    fillGroupList();
    m_groups.selectOnly(0);
    showStrengths();
    updateEnables();
    tellMotionTransferEvents();
}

void RigEditor::onRenameGroup()
{
    // Checked here and not just through the button's enabled state, because a double click in the
    // list comes here as well.
    const std::vector<int> rows = m_groups.selectedRows();
    // The default group keeps its name.
    if (!m_character || rows.size() != 1 || rows.front() == 0)
        return;
    const std::string oldName = m_groups.row(rows.front())->text;
    std::string name = oldName;
    if (!askGroupName(kRenameTitle, kRenameGroupId, name, false))
        return;
    try {
        if (!RigGroupCommands(m_rigManager).renameGroup(selectedRigTypeName(), oldName, name))
            return;
    } catch (const QXException& refused) {
        // A name another node of the character has (a group of another rig
        // type): the group keeps its name.
        platform::ui::messageBox({RigEditorCaption::kTitle, refused.what(), platform::ui::MessageIcon::Warning});
        return;
    }
    // Read before the refill, which clears the list, so that the same row can be selected again.
    const int caret = m_groups.caret();
    fillGroupList();
    m_groups.selectOnly(caret);
    tellMotionTransferEvents();
}

void RigEditor::onGroupDoubleClicked()
{
    onRenameGroup();
}

// The character must have somewhere to save to before anything is asked. The question names the
// groups and the file, and after Ok the groups are saved one by one under the selected rig type.
void RigEditor::onSaveGroups()
{
    if (!m_character)
        return;
    if (!m_rigManager.canSaveRigGroups()) {
        platform::ui::messageBox({RigEditorCaption::kTitle, kNoCharacterFileMessage,
                                  platform::ui::MessageIcon::Warning, platform::ui::MessageButtons::Ok});
        return;
    }
    const std::vector<std::string> selected = selectedGroupNames();
    if (selected.empty())
        return;
    const std::string fileName = getFileNameWithExtension(m_character->getPathName());
    if (!rigEditorAskOkCancel(RigGroupCommands::saveQuestion(selected, fileName)))
        return;
    const std::string rigType = selectedRigTypeName();
    for (const std::string& group : selected)
        m_rigManager.saveRigGroups(rigType, group);
}

// --- Tabs and layout -------------------------------------------------------------------------

void RigEditor::selectTab(RigEditorTabs::Tab tab)
{
    // Set first, since showTabControls and focusCurrentTab both read it. Tab controls already
    // shown are moved along, so a call from code and a click on a tab end in the same state.
    m_tab = tab;
    for (platform::ui::TabControl* tabs : m_shownTabs)
        tabs->setCurrentIndex(static_cast<int>(tab));
    showTabControls();
    focusCurrentTab();
}

// Answers from the computed list and not from a window, so it also holds while nothing is shown.
bool RigEditor::isControlShown(int controlId) const
{
    return std::find(m_shownControls.begin(), m_shownControls.end(), controlId) != m_shownControls.end();
}

// Works out the visible controls from the tab and the pair mode, so it has to run again when
// either changes. Only controls that belong to a tab are shown or hidden. The list is renewed
// before the loop because isControlShown reads it.
void RigEditor::showTabControls()
{
    m_shownControls = RigEditorTabs::shownControls(m_tab, editingPair());
    for (int id : RigEditorTabs::tabbedControls())
        if (platform::ui::Widget* shown = m_dialog.shownControl(id))
            shown->setVisible(isControlShown(id));
}

void RigEditor::focusCurrentTab()
{
    if (platform::ui::Widget* list = m_dialog.shownControl(RigEditorTabs::focusControl(m_tab)))
        list->setFocus();
}

void RigEditor::layoutControls(int width, int height)
{
    // The size is kept so that relayout can run again when the lists change while the window's
    // size does not.
    m_layoutWidth = width;
    m_layoutHeight = height;
    // The tabs take the whole client area; the tabs' own client size is the
    // one the controls are laid out in.
    if (platform::ui::Widget* tabs = m_dialog.shownControl(kTabControlId))
        tabs->setBounds(0, 0, width, height);
    relayout();
}

platform::ui::TabControl* RigEditor::shownTabControl()
{
    return dynamic_cast<platform::ui::TabControl*>(m_dialog.shownControl(kTabControlId));
}

// Finds the box whose window the dialog shows at present, as m_shownChecks may hold more than one.
// Null when none matches.
CColorCheck* RigEditor::shownAutoCreateBox()
{
    platform::ui::Widget* shown = m_dialog.shownControl(kAutoCreateId);
    for (CColorCheck* box : m_shownChecks)
        if (box->window() == shown)
            return box;
    return nullptr;
}

// The map's entry counts only if its window is the one the dialog shows for that id. Otherwise the
// result is null.
CColorButton* RigEditor::shownColourButton(int buttonId)
{
    platform::ui::Widget* shown = m_dialog.shownControl(buttonId);
    const auto found = m_shownButtons.find(buttonId);
    return found != m_shownButtons.end() && shown && found->second->window() == shown ? found->second : nullptr;
}

// Places the controls for the last known size. It returns early before the initialisation and
// while the width is negative, which means no size has arrived yet. The row counts and row heights
// of the group and node lists are part of the input, so refilled lists need a new layout.
void RigEditor::relayout()
{
    if (!m_initialised || m_layoutWidth < 0)
        return;
    RigEditorLayout::Input input;
    input.width = m_layoutWidth;
    input.height = m_layoutHeight;
    input.templateBounds = RigEditorLayout::templatePixels(m_dialog.dialogTemplate());
    input.pairMode = editingPair();
    input.groups = {m_groups.count(), m_groups.itemHeight()};
    input.nodes = {m_nodes.count(), m_nodes.itemHeight()};
    // Both tabs are placed, so a tab change needs no new layout.
    m_placements = RigEditorLayout::connections(input);
    // Added to the placements of the connections tab. For an id that appears in both, the
    // strengths tab's bounds win.
    for (const auto& [id, bounds] : RigEditorLayout::strengths(input))
        m_placements[id] = bounds;
    for (const auto& [id, bounds] : m_placements)
        if (platform::ui::Widget* shown = m_dialog.shownControl(id))
            shown->setBounds(bounds.left, bounds.top, bounds.width, bounds.height);
}

// Before the first layout, or for a control the layout does not place, the template's bounds are
// converted to pixels. An id the template does not have gives empty bounds.
platform::ui::PixelBounds RigEditor::placement(int controlId) const
{
    const auto found = m_placements.find(controlId);
    if (found != m_placements.end())
        return found->second;
    for (const platform::ui::DialogControlTemplate& control : m_dialog.dialogTemplate().controls)
        if (control.id == controlId)
            return platform::ui::toPixels(control.bounds);
    return {};
}

platform::ui::Image RigEditor::render()
{
    // A picture can be asked for before any window was made, so the lists and drop-downs are
    // filled first if that has not happened yet.
    if (!m_initialised)
        OnInitDialog();
    return m_dialog.render();
}
