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

namespace {

using CreateShape = CreateDisplayServices::Shape;
using CreateEventKind = QXData::TriggeredEventInterface;

// The event commands: the kind each makes and how far its span reaches.
struct CreateEventCommandRow {
    int id;
    int kind;
    // Frames after the current one; unused with an open end.
    int span;
    bool openEnd;
};

const CreateEventCommandRow kCreateEventCommandRows[] = {
    {CommandIds::kCreateActivePoseEvent, CreateEventKind::DESIRED_POSE, CreateDisplayCommands::kEventSpan, false},
    {CommandIds::kCreateBehaviourEvent, CreateEventKind::BEHAVIOUR, CreateDisplayCommands::kEventSpan, false},
    {CommandIds::kCreateConstraintEvent, CreateEventKind::META_BODY_CONSTRAINT, CreateDisplayCommands::kEventSpan, false},
    {CommandIds::kCreateMotionTransferEvent, CreateEventKind::RIG, CreateDisplayCommands::kEventSpan, false},
    {CommandIds::kCreateTransitionEvent, CreateEventKind::TRANSITION, CreateDisplayCommands::kTransitionEventSpan, false},
    {CommandIds::kCreateForceEvent, CreateEventKind::FORCE, 0, true},
    {CommandIds::kCreateSeverEvent, CreateEventKind::SEVER, 0, true},
    {CommandIds::kCreateSimulationEvent, CreateEventKind::INCARNATION, 0, true},
};

// The mass, collision and fluid object commands.
enum class CreateObjectFamily { Mass, Collision, Fluid };

struct CreateObjectCommandRow {
    int id;
    CreateObjectFamily family;
    CreateShape shape;
    bool asChild;
};

const CreateObjectCommandRow kCreateObjectCommandRows[] = {
    {CommandIds::kCreateMassBox, CreateObjectFamily::Mass, CreateShape::Box, false},
    {CommandIds::kCreateMassSphere, CreateObjectFamily::Mass, CreateShape::Sphere, false},
    {CommandIds::kCreateMassCylinder, CreateObjectFamily::Mass, CreateShape::Cylinder, false},
    {CommandIds::kCreateMassSphyl, CreateObjectFamily::Mass, CreateShape::Sphyl, false},
    {CommandIds::kCreateChildMassBox, CreateObjectFamily::Mass, CreateShape::Box, true},
    {CommandIds::kCreateChildMassSphere, CreateObjectFamily::Mass, CreateShape::Sphere, true},
    {CommandIds::kCreateChildMassCylinder, CreateObjectFamily::Mass, CreateShape::Cylinder, true},
    {CommandIds::kCreateChildMassSphyl, CreateObjectFamily::Mass, CreateShape::Sphyl, true},
    {CommandIds::kCreateLooseCollisionBox, CreateObjectFamily::Collision, CreateShape::Box, false},
    {CommandIds::kCreateLooseCollisionSphere, CreateObjectFamily::Collision, CreateShape::Sphere, false},
    {CommandIds::kCreateLooseCollisionCylinder, CreateObjectFamily::Collision, CreateShape::Cylinder, false},
    {CommandIds::kCreateLooseCollisionSphyl, CreateObjectFamily::Collision, CreateShape::Sphyl, false},
    {CommandIds::kCreateCollisionBox, CreateObjectFamily::Collision, CreateShape::Box, true},
    {CommandIds::kCreateCollisionSphere, CreateObjectFamily::Collision, CreateShape::Sphere, true},
    {CommandIds::kCreateCollisionCylinder, CreateObjectFamily::Collision, CreateShape::Cylinder, true},
    {CommandIds::kCreateCollisionSphyl, CreateObjectFamily::Collision, CreateShape::Sphyl, true},
    {CommandIds::kCreateFluidBox, CreateObjectFamily::Fluid, CreateShape::Box, true},
    {CommandIds::kCreateFluidSphere, CreateObjectFamily::Fluid, CreateShape::Sphere, true},
    {CommandIds::kCreateFluidCylinder, CreateObjectFamily::Fluid, CreateShape::Cylinder, true},
    {CommandIds::kCreateFluidSphyl, CreateObjectFamily::Fluid, CreateShape::Sphyl, true},
};

const CreateObjectCommandRow* createObjectRowOf(int id)
{
    for (const CreateObjectCommandRow& row : kCreateObjectCommandRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The joint commands of the numbered kinds, in kind order.
const int kCreateJointKindCommands[] = {CommandIds::kCreateJointKind0, CommandIds::kCreateJointKind1,
                                        CommandIds::kCreateJointKind2, CommandIds::kCreateJointKind3,
                                        CommandIds::kCreateJointKind4};

// The mirror commands, in the order of the engine's mirror operations.
const int kMirrorCommands[] = {CommandIds::kMirrorLeftToRight, CommandIds::kMirrorRightToLeft,
                               CommandIds::kMirrorSelectedLeftToRight, CommandIds::kMirrorSelectedRightToLeft};

// The visibility commands, each inverting one renderable type.
struct RenderableToggleRow {
    int id;
    int type;
};

const RenderableToggleRow kRenderableToggleRows[] = {
    {CommandIds::kShowMassObjects, OrvSEngine::MassObjects},
    {CommandIds::kShowCollisionObjects, OrvSEngine::CollisionObjects},
    {CommandIds::kShowFluidObjects, OrvSEngine::FluidObjects},
    {CommandIds::kShowGraphicalObjects, OrvSEngine::GraphicalObjects},
    {CommandIds::kShowBones, OrvSEngine::Bones},
    {CommandIds::kShowJoints, OrvSEngine::Joints},
    {CommandIds::kShowJointLimits, OrvSEngine::JointLimits},
    {CommandIds::kShowCharacterCubes, OrvSEngine::CharacterCubes},
    {CommandIds::kShowMarkers, OrvSEngine::Markers},
    {CommandIds::kShowEvents, OrvSEngine::Events},
};

// The display presets: the wireframe wanted, the types shown and hidden in
// their order, and whether the hiding comes first.
struct DisplayPresetRow {
    int id;
    bool wireframe;
    bool hideFirst;
    std::vector<int> shown;
    std::vector<int> hidden;
};

const std::vector<DisplayPresetRow>& displayPresetRows()
{
    using E = OrvSEngine;
    static const std::vector<DisplayPresetRow> rows = {
        {CommandIds::kShadedView, false, false, {E::MassObjects, E::CollisionObjects, E::GraphicalObjects},
         {E::FluidObjects, E::Joints, E::Bones}},
        {CommandIds::kSkeletalView, false, true, {E::Joints, E::Bones},
         {E::MassObjects, E::CollisionObjects, E::GraphicalObjects, E::FluidObjects}},
        {CommandIds::kWireframeView, true, false,
         {E::MassObjects, E::CollisionObjects, E::GraphicalObjects, E::Joints, E::Bones}, {E::FluidObjects}},
        {CommandIds::kMassWithSkeletonView, false, false, {E::MassObjects, E::Joints, E::Bones},
         {E::CollisionObjects, E::FluidObjects, E::GraphicalObjects}},
        {CommandIds::kCollisionWithSkeletonView, false, false, {E::CollisionObjects, E::Joints, E::Bones},
         {E::MassObjects, E::FluidObjects, E::GraphicalObjects}},
        {CommandIds::kFluidWithSkeletonView, false, false, {E::FluidObjects, E::Joints, E::Bones},
         {E::MassObjects, E::CollisionObjects, E::GraphicalObjects}},
        {CommandIds::kCharacterDocumentView, false, true, {E::Joints, E::Bones, E::GraphicalObjects},
         {E::MassObjects, E::CollisionObjects}},
    };
    return rows;
}

// The fixed items of the viewport menu and its Display and Viewport
// submenus.
struct ViewportMenuItemRow {
    int id;
    const char* caption;
};

const ViewportMenuItemRow kViewportMenuPresetItems[] = {
    {CommandIds::kShadedView, "Shaded View"},
    {CommandIds::kSkeletalView, "Skeletal View"},
    {CommandIds::kWireframeView, "Wireframe View"},
};

const ViewportMenuItemRow kViewportMenuObjectItems[] = {
    {CommandIds::kShowMassObjects, "Mass Objects"},
    {CommandIds::kShowCollisionObjects, "Collision Objects"},
    {CommandIds::kShowFluidObjects, "Fluid Objects"},
};

const ViewportMenuItemRow kDisplayMenuItems[] = {
    {CommandIds::kShowGraphicalObjects, "Graphical Objects"},
    {CommandIds::kShowBones, "Bones"},
    {CommandIds::kShowJoints, "Joints"},
    {CommandIds::kShowJointLimits, "Joint Limits"},
    {CommandIds::kShowCharacterCubes, "Character Cubes"},
    {CommandIds::kShowMarkers, "Markers"},
    {CommandIds::kToggleGrid, "Grid"},
};

const ViewportMenuItemRow kDisplayMenuSceneItem = {CommandIds::kShowEvents, "Events"};

const ViewportMenuItemRow kViewportMenuViewItems[] = {
    {CommandIds::kPerspCamera, "Perspective View"},
    {CommandIds::kTopCamera, "Top View"},
    {CommandIds::kSideCamera, "Left View"},
    {CommandIds::kFrontCamera, "Front View"},
    {CommandIds::kBottomCamera, "Bottom View"},
    {CommandIds::kRightCamera, "Right View"},
    {CommandIds::kBackCamera, "Back View"},
};

const ViewportMenuItemRow kViewportMenuClosingItems[] = {
    {CommandIds::kFocusViewport, "Focus Viewport"},
    {CommandIds::kResetViewport, "Reset Viewport"},
    {CommandIds::kToggleCameraTracking, "Camera Tracking"},
};

const ViewportMenuItemRow kSelectCameraItem = {CommandIds::kSelectCamera, "Select Camera"};

bool cameraIsListed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

CreateDisplayCommands::CreateDisplayCommands(CreateDisplayServices& services, CommandWindow& window,
                                             SceneFileCommands& sceneFiles)
    : m_services(services), m_window(window), m_sceneFiles(sceneFiles)
{
}

void CreateDisplayCommands::OnCreateEvent(int id)
{
    for (const CreateEventCommandRow& row : kCreateEventCommandRows) {
        if (row.id != id)
            continue;
        ReportedFailure::run([&] {
            const int start = m_services.getCurrentFrame();
            const int end = row.openEnd ? kOpenEventEnd : start + row.span;
            m_services.createEvent(row.kind, start, end, kNewEventRow);
        });
        return;
    }
}

void CreateDisplayCommands::OnCreateObject(int id)
{
    const CreateObjectCommandRow* row = createObjectRowOf(id);
    if (!row)
        return;
    if (row->family == CreateObjectFamily::Fluid) {
        OnCreateFluidObject(id);
        return;
    }
    ReportedFailure::run([&] {
        if (row->family == CreateObjectFamily::Mass)
            m_services.createMassObject(row->shape, row->asChild);
        else
            m_services.createCollisionObject(row->shape, row->asChild);
    });
}

void CreateDisplayCommands::OnCreateFluidObject(int id)
{
    const CreateObjectCommandRow* row = createObjectRowOf(id);
    if (!row || row->family != CreateObjectFamily::Fluid)
        return;
    ReportedFailure::run([&] {
        m_services.createFluidObject(row->shape, row->asChild);
        setRenderableTypeShown(OrvSEngine::FluidObjects, true);
    });
}

void CreateDisplayCommands::OnCreateHingeJoint()
{
    ReportedFailure::run([this] { m_services.createHingeJoint(); });
}

void CreateDisplayCommands::OnCreateJoint(int id)
{
    for (int kind = OrvSMode::kFirstJointKind; kind <= OrvSMode::kLastJointKind; ++kind)
        if (kCreateJointKindCommands[kind] == id)
            ReportedFailure::run([this, kind] { m_services.createJoint(kind); });
}

void CreateDisplayCommands::OnCreateCamera()
{
    ReportedFailure::run([this] { m_services.createCamera(); });
}

void CreateDisplayCommands::OnCreateKey()
{
    ReportedFailure::run([this] {
        m_services.createKey();
        m_window.invalidateTimeline();
    });
}

void CreateDisplayCommands::OnToggleStrobing()
{
    ReportedFailure::run([this] {
        CreateDisplayServices& services = m_services;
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

void CreateDisplayCommands::OnMirror(int id)
{
    const auto found = std::find(std::begin(kMirrorCommands), std::end(kMirrorCommands), id);
    if (found == std::end(kMirrorCommands))
        return;
    const int operation = static_cast<int>(found - std::begin(kMirrorCommands));
    bool mirrored = true;
    ReportedFailure::run([&] { mirrored = m_services.mirror(operation); });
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

void CreateDisplayCommands::setRenderableTypeShown(int type, bool shown)
{
    CreateDisplayServices& services = m_services;
    if (services.isRenderableTypeVisible(type) == shown)
        return;
    services.toggleRenderableTypeVisible(type);
    m_window.refreshNodeView(0);
}

void CreateDisplayCommands::OnToggleRenderableType(int id)
{
    for (const RenderableToggleRow& row : kRenderableToggleRows) {
        if (row.id != id)
            continue;
        m_services.toggleRenderableTypeVisible(row.type);
        m_window.refreshNodeView(0);
        return;
    }
}

void CreateDisplayCommands::OnDisplayPreset(int id)
{
    for (const DisplayPresetRow& row : displayPresetRows()) {
        if (row.id != id)
            continue;
        CreateDisplayServices& services = m_services;
        if (services.hasView() && services.isWireframe() != row.wireframe)
            services.toggleWireframe();
        const auto showAll = [&] {
            for (int type : row.shown)
                setRenderableTypeShown(type, true);
        };
        const auto hideAll = [&] {
            for (int type : row.hidden)
                setRenderableTypeShown(type, false);
        };
        if (row.hideFirst) {
            hideAll();
            showAll();
        } else {
            showAll();
            hideAll();
        }
        return;
    }
}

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

void CreateDisplayCommands::OnToggleDisplayMode()
{
    OnDisplayPreset(isSkeletonOnlyDisplay() ? CommandIds::kShadedView : CommandIds::kSkeletalView);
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
    m_window.refreshNodeView(0);
    m_services.requestRedraw();
}

void CreateDisplayCommands::OnClearSelectionShowProperties()
{
    m_services.deselectAll();
    m_window.showPropertyEditor();
}

void CreateDisplayCommands::appendDisplayMenu(platform::ui::Menu& parent, std::unique_ptr<platform::ui::Menu> popup)
{
    for (const ViewportMenuItemRow& item : kDisplayMenuItems)
        popup->addCommand(item.id, item.caption);
    if (m_window.isSceneDocument())
        popup->addCommand(kDisplayMenuSceneItem.id, kDisplayMenuSceneItem.caption);
    parent.appendSubmenu(std::move(popup), kDisplayMenu);
}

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
    submenu->insertCommandAtTop(CommandIds::kFirstSelectItem, services.getEnvironment().displayName);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const int id = CommandIds::kFirstSelectItem + 1 + static_cast<int>(i);
        if (id > CommandIds::kLastSelectItem)
            break;
        submenu->insertCommandAtTop(id, characters[i].displayName);
    }
    menu.appendSubmenu(std::move(submenu), kSelectCharacterMenu);
}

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
    if (!visibleSubmenu->empty())
        menu.appendSubmenu(std::move(visibleSubmenu), kHideCharacterMenu);
    if (!hiddenSubmenu->empty())
        menu.appendSubmenu(std::move(hiddenSubmenu), kShowCharacterMenu);
}

void CreateDisplayCommands::appendViewportMenu(platform::ui::Menu& menu, std::unique_ptr<platform::ui::Menu> submenu)
{
    CreateDisplayServices& services = m_services;
    const std::vector<std::string> cameras = services.getCameraNames();
    if (cameraIsListed(cameras, services.getActiveCameraName()))
        submenu->addCommand(kSelectCameraItem.id, kSelectCameraItem.caption);
    bool first = true;
    for (const ViewportMenuItemRow& item : kViewportMenuViewItems) {
        platform::ui::MenuItem& added = submenu->addCommand(item.id, item.caption);
        if (first)
            added.setChecked(true);
        first = false;
    }
    if (!cameras.empty()) {
        submenu->addSeparator();
        const std::size_t listed = std::min<std::size_t>(cameras.size(), kListedCameras);
        for (std::size_t i = 0; i < listed; ++i)
            submenu->addCommand(CommandIds::kFirstCameraList + static_cast<int>(i), cameras[i]);
    }
    menu.appendSubmenu(std::move(submenu), kViewportMenu);
}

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
    for (int member :
         {QXData::CharacterEditContext::kSimulationMember, QXData::CharacterEditContext::kReferenceMember})
        if (services.getPairMemberPosition(member) == position) {
            services.setActiveEditCharacter(member, true);
            break;
        }
    if (!characters[static_cast<std::size_t>(position)].visible)
        services.showCharacter(position);
}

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
    if (cameraIsListed(services.getCameraNames(), active))
        services.selectByName(active);
}

void CreateDisplayCommands::OnSaveViewport()
{
    const std::string path = m_sceneFiles.chooseViewportToSave(m_window.dialogOwner());
    if (path.empty())
        return;
    const platform::ui::WaitCursor wait;
    m_services.saveViewports(path);
}

void CreateDisplayCommands::buildViewportMenu(platform::ui::Menu& menu)
{
    for (const ViewportMenuItemRow& item : kViewportMenuPresetItems)
        menu.addCommand(item.id, item.caption);
    menu.addSeparator();
    for (const ViewportMenuItemRow& item : kViewportMenuObjectItems)
        menu.addCommand(item.id, item.caption);
    appendDisplayMenu(menu, std::make_unique<platform::ui::Menu>());
    menu.addSeparator();
    appendSelectCharacterItems(menu, std::make_unique<platform::ui::Menu>());
    menu.addSeparator();
    appendShowHideItems(menu, std::make_unique<platform::ui::Menu>(), std::make_unique<platform::ui::Menu>());
    menu.addSeparator();
    appendViewportMenu(menu, std::make_unique<platform::ui::Menu>());
    menu.addSeparator();
    for (const ViewportMenuItemRow& item : kViewportMenuClosingItems)
        menu.addCommand(item.id, item.caption);
}
