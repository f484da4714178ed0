/*
 * Carries out the creation and display commands and builds the viewport's context menu. A command
 * described by a rule enters through run, which picks the apply overload for the rule's type; the
 * others have a handler of their own, and both act through the services and refresh the window's
 * panes where needed. Creation runs inside ReportedFailure::run. The menu's character entries
 * carry ids computed from list positions, and OnSelectCharacter and OnShowHideCharacter turn them
 * back through characterPositionOf, so the building and the decoding must keep the same numbering,
 * which differs while a pair is edited.
 */
#include "app/shell/commands/CreateDisplayCommands.h"

#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/commands/ReportedFailure.h"
#include "app/shell/commands/SceneFileCommands.h"
#include "app/views/CommandIds.h"
#include "app/views/viewport/RenderView.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/framework/WaitCursor.h"
#include "runtime/OrvSEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/services/TriggeredEventInterface.h"

#include <algorithm>
#include <iterator>
#include <variant>

namespace {

// The fixed items of the viewport menu and its Display and Viewport
// submenus, in their order; their captions come from their rows.
const int kViewportMenuPresetItems[] = {CommandIds::kShadedView, CommandIds::kSkeletalView, CommandIds::kWireframeView};

const int kViewportMenuObjectItems[] = {CommandIds::kShowMassObjects, CommandIds::kShowCollisionObjects,
                                        CommandIds::kShowFluidObjects};

const int kDisplayMenuItems[] = {CommandIds::kShowGraphicalObjects, CommandIds::kShowBones,
                                 CommandIds::kShowJoints,           CommandIds::kShowJointLimits,
                                 CommandIds::kShowCharacterCubes,   CommandIds::kShowMarkers,
                                 CommandIds::kToggleGrid};

// In a scene document only.
const int kDisplayMenuSceneItem = CommandIds::kShowEvents;

// The order matters beyond the layout: appendViewportMenu puts the check mark on the first entry
// of this list.
const int kViewportMenuViewItems[] = {CommandIds::kPerspCamera,  CommandIds::kTopCamera,    CommandIds::kSideCamera,
                                      CommandIds::kFrontCamera,  CommandIds::kBottomCamera, CommandIds::kRightCamera,
                                      CommandIds::kBackCamera};

const int kViewportMenuClosingItems[] = {CommandIds::kFocusViewport, CommandIds::kResetViewport,
                                         CommandIds::kToggleCameraTracking};

bool cameraIsListed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

CreateDisplayCommands::CreateDisplayCommands(CreateDisplayServices& services, CommandWindow& window,
                                             SceneFileCommands& sceneFiles, std::function<std::string(int id)> caption)
    : m_services(services), m_window(window), m_sceneFiles(sceneFiles), m_caption(std::move(caption))
{
}

// Adds the ids from first up to, but not including, last. The caption function is called untested,
// so it must not be empty by the time a menu is built.
void CreateDisplayCommands::addItems(platform::ui::Menu& menu, const int* first, const int* last)
{
    for (const int* id = first; id != last; ++id)
        menu.addCommand(*id, m_caption(*id));
}

// The visitor is instantiated for each alternative of the rule, so a new alternative needs an
// apply overload that accepts it before this compiles.
void CreateDisplayCommands::run(const CreateDisplayRule& rule)
{
    std::visit([this](const auto& what) { apply(what); }, rule);
}

void CreateDisplayCommands::apply(const CreateDisplayRules::Event& event)
{
    ReportedFailure::run([&] {
        const int start = m_services.getCurrentFrame();
        // An event starting at frame 30 with a span of 10 ends at frame 40. An open-ended one
        // takes kOpenEventEnd and its span is not used.
        const int end = event.openEnd ? kOpenEventEnd : start + event.span;
        m_services.createEvent(event.kind, start, end, kNewEventRow);
    });
}

void CreateDisplayCommands::apply(const CreateDisplayRules::Object& object)
{
    using Family = CreateDisplayRules::Object::Family;
    ReportedFailure::run([&] {
        switch (object.family) {
        case Family::Mass:
            m_services.createMassObject(object.shape, object.asChild);
            break;
        case Family::Collision:
            m_services.createCollisionObject(object.shape, object.asChild);
            break;
        case Family::Fluid:
            m_services.createFluidObject(object.shape, object.asChild);
            // Fluid objects are switched to visible so that the new one can be seen; mass and
            // collision objects leave the display as it is. If the creation throws, this step is
            // skipped.
            setRenderableTypeShown(OrvSEngine::FluidObjects, true);
            break;
        }
    });
}

void CreateDisplayCommands::OnCreateHingeJoint()
{
    ReportedFailure::run([this] { m_services.createHingeJoint(); });
}

void CreateDisplayCommands::apply(const CreateDisplayRules::Joint& joint)
{
    ReportedFailure::run([&] { m_services.createJoint(joint.kind); });
}

void CreateDisplayCommands::OnCreateCamera()
{
    ReportedFailure::run([this] { m_services.createCamera(); });
}

void CreateDisplayCommands::OnCreateKey()
{
    ReportedFailure::run([this] {
        m_services.createKey();
        // Comes after the creation so that the timeline is redrawn with the new key; an exception
        // from createKey leaves it undrawn.
        m_window.invalidateTimeline();
    });
}

void CreateDisplayCommands::OnToggleStrobing()
{
    ReportedFailure::run([this] {
        CreateDisplayServices& services = m_services;
        // The service takes the wanted state rather than a toggle, so the current state is read
        // and inverted here.
        services.setStrobeEnabled(!services.isStrobeEnabled());
        m_window.invalidateTimeline();
    });
}

void CreateDisplayCommands::OnResetPose()
{
    ReportedFailure::run([this] { m_services.resetPose(); });
}

void CreateDisplayCommands::OnUseDefaultGround()
{
    ReportedFailure::run([this] { m_services.useDefaultGround(); });
}

void CreateDisplayCommands::apply(const CreateDisplayRules::Mirror& mirror)
{
    // Starts as true because an exception from mirror leaves it unassigned: the failure is then
    // reported by ReportedFailure::run and the warning about a missing character does not follow
    // it.
    bool mirrored = true;
    ReportedFailure::run([&] { mirrored = m_services.mirror(mirror.operation); });
    if (!mirrored)
        platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle, kMirrorWithoutCharacter,
                                                              platform::ui::MessageIcon::Warning));
}

void CreateDisplayCommands::OnEditDisabledCollisionPairs()
{
    ReportedFailure::run([this] { m_services.editDisabledCollisionPairs(); });
}

void CreateDisplayCommands::OnSelectionOperationA()
{
    ReportedFailure::run([this] { m_services.selectionOperationA(); });
}

void CreateDisplayCommands::OnSelectionOperationB()
{
    ReportedFailure::run([this] { m_services.selectionOperationB(); });
}

// Turns the service's toggle into a set operation. The state is compared first, because toggling a
// type that already has the wanted state would reverse it; a repeated call with the same value
// therefore changes nothing and skips the refresh.
void CreateDisplayCommands::setRenderableTypeShown(int type, bool shown)
{
    CreateDisplayServices& services = m_services;
    if (services.isRenderableTypeVisible(type) == shown)
        return;
    services.toggleRenderableTypeVisible(type);
    m_window.refreshNodeView(0);
}

// Flips the type whatever its state, unlike setRenderableTypeShown, which the presets use to reach
// a given state.
void CreateDisplayCommands::apply(const CreateDisplayRules::ToggleRenderable& toggle)
{
    m_services.toggleRenderableTypeVisible(toggle.type);
    m_window.refreshNodeView(0);
}

// Brings the wireframe mode and the listed renderable types to the preset's state. Types in
// neither list keep their visibility, and without a view the types are still set while the
// wireframe step is skipped.
void CreateDisplayCommands::apply(const CreateDisplayRules::Preset& preset)
{
    CreateDisplayServices& services = m_services;
    if (services.hasView() && services.isWireframe() != preset.wireframe)
        services.toggleWireframe();
    const auto showAll = [&] {
        for (int type : preset.shown)
            setRenderableTypeShown(type, true);
    };
    const auto hideAll = [&] {
        for (int type : preset.hidden)
            setRenderableTypeShown(type, false);
    };
    // The order decides the outcome for a type that stands in both lists, since the second pass
    // wins: with hideFirst it ends shown, otherwise hidden.
    if (preset.hideFirst) {
        hideAll();
        showAll();
    } else {
        showAll();
        hideAll();
    }
}

// True when joints and bones are both visible and mass, collision, graphical and fluid objects are
// all hidden. Other types, such as markers, are not consulted, so they do not affect which way
// OnToggleDisplayMode goes.
bool CreateDisplayCommands::isSkeletonOnlyDisplay()
{
    CreateDisplayServices& services = m_services;
    for (int type : {OrvSEngine::Joints, OrvSEngine::Bones})
        if (!services.isRenderableTypeVisible(type))
            return false;
    for (int type :
         {OrvSEngine::MassObjects, OrvSEngine::CollisionObjects, OrvSEngine::GraphicalObjects, OrvSEngine::FluidObjects})
        if (services.isRenderableTypeVisible(type))
            return false;
    return true;
}

void CreateDisplayCommands::OnToggleDisplayMode(const CreateDisplayRules::Preset& shaded,
                                                const CreateDisplayRules::Preset& skeletal)
{
    // A mixed display counts as not skeletal: with bones and graphical objects both visible, for
    // example, the skeletal preset is applied.
    apply(isSkeletonOnlyDisplay() ? shaded : skeletal);
}

void CreateDisplayCommands::OnToggleGrid()
{
    m_services.toggleGrid();
}

void CreateDisplayCommands::OnToggleCameraTracking()
{
    m_services.toggleCameraTracking();
}

void CreateDisplayCommands::OnApplyRenderableVisibility()
{
    m_services.applyRenderableVisibility();
    // The node view and the viewport are refreshed after the visibility has been applied, so that
    // both show the new state.
    m_window.refreshNodeView(0);
    m_services.requestRedraw();
}

void CreateDisplayCommands::OnClearSelectionShowProperties()
{
    m_services.deselectAll();
    m_window.showPropertyEditor();
}

// Fills the popup before handing it over, because the move in appendSubmenu gives up this method's
// ownership of it.
void CreateDisplayCommands::appendDisplayMenu(platform::ui::Menu& parent, std::unique_ptr<platform::ui::Menu> popup)
{
    addItems(*popup, std::begin(kDisplayMenuItems), std::end(kDisplayMenuItems));
    if (m_window.isSceneDocument())
        popup->addCommand(kDisplayMenuSceneItem, m_caption(kDisplayMenuSceneItem));
    parent.appendSubmenu(std::move(popup), kDisplayMenu);
}

// Gives the list positions of the edited pair that can be offered as menu entries, the simulation
// member before the reference member. The result may hold fewer than two positions. With ids 100
// to 109, position 9 is the last that fits and position 10 is left out.
std::vector<int> CreateDisplayCommands::listedPairPositions(int firstId, int lastId, std::size_t characterCount)
{
    std::vector<int> positions;
    for (int member :
         {QXData::CharacterEditContext::kSimulationMember, QXData::CharacterEditContext::kReferenceMember}) {
        const int position = m_services.getPairMemberPosition(member);
        // A character past the range gets no entry: its id would be
        // another command's.
        if (position < 0 || position >= static_cast<int>(characterCount) || position > lastId - firstId)
            continue;
        positions.push_back(position);
    }
    return positions;
}

// While a pair is edited, its members go straight into the menu with the id kFirstSelectItem plus
// position, and the submenu is discarded unused. Otherwise the submenu lists the environment and
// the scene's characters, and the first id belongs to the environment.
void CreateDisplayCommands::appendSelectCharacterItems(platform::ui::Menu& menu,
                                                       std::unique_ptr<platform::ui::Menu> submenu)
{
    CreateDisplayServices& services = m_services;
    const std::vector<CreateDisplayServices::SceneCharacter> characters = services.getCharacters();
    if (services.isEditingPair()) {
        for (int position :
             listedPairPositions(CommandIds::kFirstSelectItem, CommandIds::kLastSelectItem, characters.size()))
            menu.addCommand(CommandIds::kFirstSelectItem + position,
                            kSelectEntryPrefix + characters[static_cast<std::size_t>(position)].displayName);
        return;
    }
    // Entries are inserted at the top, so the list reads backwards: with characters A and B it
    // shows B, A and then the environment.
    submenu->insertCommandAtTop(CommandIds::kFirstSelectItem, services.getEnvironment().displayName);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        // The extra 1 steps over the environment's id, so character 0 gets kFirstSelectItem + 1.
        // characterPositionOf takes the same 1 off again.
        const int id = CommandIds::kFirstSelectItem + 1 + static_cast<int>(i);
        // Characters whose id would pass the end of the range get no entry, as a higher id lies
        // outside what OnSelectCharacter accepts.
        if (id > CommandIds::kLastSelectItem)
            break;
        submenu->insertCommandAtTop(id, characters[i].displayName);
    }
    menu.appendSubmenu(std::move(submenu), kSelectCharacterMenu);
}

// Sorts the entries by what the command will do: visible characters go to the hide submenu and
// hidden ones to the show submenu. The ids follow the scheme of appendSelectCharacterItems, based
// on kFirstShowHideItem, and do not depend on which submenu an entry lands in. While a pair is
// edited, the prefix of the caption tells hide from show and neither submenu is used.
void CreateDisplayCommands::appendShowHideItems(platform::ui::Menu& menu,
                                                std::unique_ptr<platform::ui::Menu> visibleSubmenu,
                                                std::unique_ptr<platform::ui::Menu> hiddenSubmenu)
{
    CreateDisplayServices& services = m_services;
    const std::vector<CreateDisplayServices::SceneCharacter> characters = services.getCharacters();
    if (services.isEditingPair()) {
        for (int position :
             listedPairPositions(CommandIds::kFirstShowHideItem, CommandIds::kLastShowHideItem, characters.size())) {
            const CreateDisplayServices::SceneCharacter& character = characters[static_cast<std::size_t>(position)];
            menu.addCommand(CommandIds::kFirstShowHideItem + position,
                            (character.visible ? kHideEntryPrefix : kShowEntryPrefix) + character.displayName);
        }
        return;
    }
    const CreateDisplayServices::SceneCharacter environment = services.getEnvironment();
    (environment.visible ? *visibleSubmenu : *hiddenSubmenu)
        .insertCommandAtTop(CommandIds::kFirstShowHideItem, environment.displayName);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const int id = CommandIds::kFirstShowHideItem + 1 + static_cast<int>(i);
        if (id > CommandIds::kLastShowHideItem)
            break;
        (characters[i].visible ? *visibleSubmenu : *hiddenSubmenu).insertCommandAtTop(id, characters[i].displayName);
    }
    // An empty submenu is not attached, so with everything visible the menu has no show entry; the
    // unused submenu is destroyed on return.
    if (!visibleSubmenu->empty())
        menu.appendSubmenu(std::move(visibleSubmenu), kHideCharacterMenu);
    if (!hiddenSubmenu->empty())
        menu.appendSubmenu(std::move(hiddenSubmenu), kShowCharacterMenu);
}

void CreateDisplayCommands::appendViewportMenu(platform::ui::Menu& menu, std::unique_ptr<platform::ui::Menu> submenu)
{
    CreateDisplayServices& services = m_services;
    const std::vector<std::string> cameras = services.getCameraNames();
    // The item is offered when the active camera is among the scene's named cameras, the same test
    // that OnSelectCamera makes before selecting it.
    if (cameraIsListed(cameras, services.getActiveCameraName()))
        submenu->addCommand(CommandIds::kSelectCamera, m_caption(CommandIds::kSelectCamera));
    bool first = true;
    for (int id : kViewportMenuViewItems) {
        platform::ui::MenuItem& added = submenu->addCommand(id, m_caption(id));
        if (first)
            added.setChecked(true);
        first = false;
    }
    if (!cameras.empty()) {
        submenu->addSeparator();
        // At most kListedCameras cameras are listed, which bounds the ids given out from
        // kFirstCameraList; the id's offset is the camera's place in the list.
        const std::size_t listed = std::min<std::size_t>(cameras.size(), kListedCameras);
        for (std::size_t i = 0; i < listed; ++i)
            submenu->addCommand(CommandIds::kFirstCameraList + static_cast<int>(i), cameras[i]);
    }
    menu.appendSubmenu(std::move(submenu), kViewportMenu);
}

// Undoes the numbering of the menu builders. If firstId were 100, id 100 would mean the
// environment and 101 character 0 in normal editing, while 100 would mean character 0 when a pair
// is edited. Both callers check the id's range first, because an id below firstId would also come
// out as the environment.
int CreateDisplayCommands::characterPositionOf(int id, int firstId)
{
    const int position = id - firstId - (m_services.isEditingPair() ? 0 : 1);
    return position < 0 ? CreateDisplayServices::kEnvironmentPosition : position;
}

void CreateDisplayCommands::OnSelectCharacter(int id)
{
    if (id < CommandIds::kFirstSelectItem || id > CommandIds::kLastSelectItem)
        return;
    CreateDisplayServices& services = m_services;
    const int position = characterPositionOf(id, CommandIds::kFirstSelectItem);
    // The list is read afresh, not kept from when the menu was built, so an id without a character
    // behind it is ignored by the test below.
    const std::vector<CreateDisplayServices::SceneCharacter> characters = services.getCharacters();
    if (position >= static_cast<int>(characters.size()))
        return;
    if (!services.isEditingPair()) {
        services.selectCharacter(position);
        return;
    }
    if (position == CreateDisplayServices::kEnvironmentPosition)
        return;
    services.selectSelectionTool();
    // Finds which member of the pair stands at the chosen position and makes it the active one; if
    // neither does, the active member stays as it was.
    for (int member :
         {QXData::CharacterEditContext::kSimulationMember, QXData::CharacterEditContext::kReferenceMember})
        if (services.getPairMemberPosition(member) == position) {
            services.setActiveEditCharacter(member, true);
            break;
        }
    // A hidden character is shown as well, so that choosing it for editing also makes it visible.
    if (!characters[static_cast<std::size_t>(position)].visible)
        services.showCharacter(position);
}

// Reverses the visibility of the entry behind the id. The state is read at the time of the
// command, so it is the current visibility that decides, not the submenu the entry was listed in.
void CreateDisplayCommands::OnShowHideCharacter(int id)
{
    if (id < CommandIds::kFirstShowHideItem || id > CommandIds::kLastShowHideItem)
        return;
    CreateDisplayServices& services = m_services;
    const int position = characterPositionOf(id, CommandIds::kFirstShowHideItem);
    const std::vector<CreateDisplayServices::SceneCharacter> characters = services.getCharacters();
    if (position >= static_cast<int>(characters.size()))
        return;
    const bool pair = services.isEditingPair();
    if (pair && position == CreateDisplayServices::kEnvironmentPosition)
        return;
    if (pair)
        services.selectSelectionTool();
    // The environment is not an element of the character list and must be asked for separately;
    // its position must not be used as an index.
    const bool visible = position == CreateDisplayServices::kEnvironmentPosition
                             ? services.getEnvironment().visible
                             : characters[static_cast<std::size_t>(position)].visible;
    if (visible)
        services.hideCharacter(position);
    else
        services.showCharacter(position);
}

void CreateDisplayCommands::OnSelectCamera()
{
    CreateDisplayServices& services = m_services;
    const std::string active = services.getActiveCameraName();
    // Repeating the menu's test here keeps a camera name that is not listed from being selected.
    if (cameraIsListed(services.getCameraNames(), active))
        services.selectByName(active);
}

void CreateDisplayCommands::OnSaveViewport()
{
    const std::string path = m_sceneFiles.chooseViewportToSave(m_window.dialogOwner());
    if (path.empty())
        return;
    // Created after the file dialog has closed, so the wait cursor covers the writing and not the
    // user's choice. An empty path has already ended the command.
    const platform::ui::WaitCursor wait;
    m_services.saveViewports(path);
}

// Appends the sections in display order to the menu given. The helpers receive empty submenus and
// take ownership of them, attaching those they need.
void CreateDisplayCommands::buildViewportMenu(platform::ui::Menu& menu)
{
    addItems(menu, std::begin(kViewportMenuPresetItems), std::end(kViewportMenuPresetItems));
    menu.addSeparator();
    addItems(menu, std::begin(kViewportMenuObjectItems), std::end(kViewportMenuObjectItems));
    appendDisplayMenu(menu, std::make_unique<platform::ui::Menu>());
    menu.addSeparator();
    appendSelectCharacterItems(menu, std::make_unique<platform::ui::Menu>());
    menu.addSeparator();
    appendShowHideItems(menu, std::make_unique<platform::ui::Menu>(), std::make_unique<platform::ui::Menu>());
    menu.addSeparator();
    appendViewportMenu(menu, std::make_unique<platform::ui::Menu>());
    menu.addSeparator();
    addItems(menu, std::begin(kViewportMenuClosingItems), std::end(kViewportMenuClosingItems));
}
