/*
 * Checks the whole content of the two menu bars that MainMenus::load gives, menu by menu and item
 * by item. Each bar's test writes out the expected titles, command ids and texts, lets
 * menusTestRead turn the loaded tree into the same plain structs, and compares the two lists in
 * one step. The comparison is exact, so a moved separator, a changed mnemonic letter or an item
 * out of order fails it. The two menus that end both bars come from shared helpers, so both tests
 * expect them to be identical.
 */
#include "app/shell/frame/MainMenus.h"

#include "app/views/CommandIds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// One item as a person reads it: its id and its text ("label" TAB "key"),
// a separator as id 0 and "|".
struct MenusTestItem {
    int id;
    std::string text;
    // The defaulted comparison covers every field, so a field added to the struct is compared too
    // without further code.
    bool operator==(const MenusTestItem&) const = default;
};
// One menu of the bar with its items one level deep. The title keeps its "&", so the mnemonic
// letter is part of what is compared.
struct MenusTestMenu {
    std::string title;
    std::vector<MenusTestItem> items;
    // Compares the title and then the items in order. Two item lists of different length are
    // unequal even when one begins with the other.
    bool operator==(const MenusTestMenu&) const = default;
};

// A failed comparison shows the menus as a person reads them.
void PrintTo(const MenusTestItem& item, std::ostream* out)
{
    *out << item.id << " \"" << item.text << "\"";
}
// PrintToString walks the item list and finds the item's PrintTo by the namespace of its argument.
// Both overloads therefore have to stay in the same namespace as the structs, or a failure falls
// back to GoogleTest's default output.
void PrintTo(const MenusTestMenu& menu, std::ostream* out)
{
    *out << "\"" << menu.title << "\" " << ::testing::PrintToString(menu.items);
}

// Stands for a separator on both sides of the comparison. menusTestRead puts it in place of
// whatever id and text the loaded separator has, so those two values never decide a test.
const MenusTestItem kMenusTestSeparator{0, "|"};

// Turns the loaded tree into the two levels the expected tables have: a top item becomes a menu,
// and its children become that menu's items. The order is kept, since it is part of what the tests
// check. Data without items gives an empty list.
std::vector<MenusTestMenu> menusTestRead(const platform::ui::MenuData& data)
{
    std::vector<MenusTestMenu> menus;
    for (const platform::ui::MenuData::Item& top : data.items) {
        // Of a top item the text is kept and nothing else, so an id it may have is not compared.
        MenusTestMenu menu{top.text, {}};
        for (const platform::ui::MenuData::Item& item : top.children) {
            // The structs have no room for a third level, so the children of a nested menu would
            // drop out of the comparison without notice. The expectation reports such an item by
            // its text, and the reading goes on with the next one.
            EXPECT_FALSE(item.isSubmenu()) << item.text;
            // The separator flag decides here, not an id of 0 or an empty text. An ordinary item
            // that has id 0 therefore still shows up with its own text.
            menu.items.push_back(item.separator ? kMenusTestSeparator : MenusTestItem{item.id, item.text});
        }
        menus.push_back(menu);
    }
    return menus;
}

// Both menu bars end with these two menus.
MenusTestMenu menusTestHelp()
{
    using namespace CommandIds;
    // The "&" stands before the letter that picks the item, so "kestrova &Help" answers to H and
    // not to K. None of these texts has a TAB, which means that no key is shown beside them.
    return {"&Help",
            {{kHelp, "kestrova &Help"},
             {kForum, "kestrova &Forum"},
             {kGettingStarted, "kestrova &Getting Started"},
             kMenusTestSeparator,
             {kAbout, "&About kestrova..."}}};
}

// Both tests call this, so a change to the Options menu of one bar alone needs a list of its own
// in that bar's test.
MenusTestMenu menusTestOptions()
{
    using namespace CommandIds;
    return {"&Options",
            {{kDisplayOptions, "&Display..."},
             {kKeyboardOptions, "&Keyboard..."},
             {kVersionControl, "&Version Control..."}}};
}

// Spells out the scene bar with its eight menus. One text carries a key after a TAB, "&Save
// Scene\tCtrl+S"; a key text added to another item fails the test until it is written here too.
TEST(MainMenusTest, TheSceneMenuBarHoldsItsItemsInOrderWithTheirMnemonicsAndKeyTexts)
{
    using namespace CommandIds;
    const MenusTestItem sep = kMenusTestSeparator;
    // The rows stand in menu order, and a separator takes a place like an item: in the File menu
    // the first one is the fifth entry. Mnemonics depend on their neighbours, so Exit is "Exi&t"
    // here because "E&xport..." already takes the X. The recent files are expected as the single
    // entry "Recent File".
    const std::vector<MenusTestMenu> expected = {
        {"&File",
         {{kNewScene, "&New Scene..."}, {kOpenScene, "&Open Scene..."}, {kSaveSceneItem, "&Save Scene\tCtrl+S"},
          {kSaveSceneAs, "Save Scene &As..."}, sep, {kNewCharacter, "N&ew Character..."},
          {kOpenCharacter, "Open &Character..."}, sep, {kImport, "&Import..."}, {kExport, "E&xport..."},
          {kExportAll, "Expo&rt All..."}, {kExportMovie, "Export &Movie..."}, sep, {kBatchMode, "&Batch Mode..."},
          {kAviTools, "A&VI Tools..."}, sep, {kFirstRecentFile, "Recent File"},
          sep, {kExit, "Exi&t"}}},
        {"&Edit",
         {{kSelectionTool, "&Select"}, sep, {kMoveTool, "&Move"}, {kRotateTool, "&Rotate"}, {kScaleTool, "S&cale"},
          sep, {kPoseMove, "Pose Mo&ve"}, {kPoseRotate, "Pose Rot&ate"}, sep,
          {kToggleCoordinateSystem, "&Toggle Coordinate System"}, sep, {kCut, "C&ut"}, {kCopy, "C&opy"},
          {kPaste, "&Paste"}, {kDelete, "&Delete"}, sep, {kUndo, "U&ndo"}, {kRedo, "R&edo"},
          {kUndoHistory, "Undo &History..."}}},
        {"&View",
         {{kTogglePropertyEditor, "&Property Editor"}, {kToggleTimelineEditor, "Timeline Editor"},
          {kToggleMainToolbar, "Main Toolbar"}, {kToggleNodeView, "&Node View"},
          {kToggleMotionTransferEditor, "Motion Transfer Editor"}, {kToggleSceneNotes, "Scene Notes"},
          {kToggleOutput, "Output"}, sep, {kShowMassObjects, "&Mass Objects"},
          {kShowCollisionObjects, "&Collision Objects"}, {kShowFluidObjects, "&Fluid Objects"},
          {kShowGraphicalObjects, "&Graphical Objects"}, {kShowBones, "&Bones"}, {kShowJoints, "&Joints"}, sep,
          {kShowJointLimits, "Joint &Limits"}, {kShowCharacterCubes, "Character Cubes"}, {kShowMarkers, "Markers"},
          {kShowEvents, "Events"}, {kToggleGrid, "Grid"}, sep, {kFocusViewport, "Focus Viewport"},
          {kResetViewport, "Reset Viewport"}, {kToggleCameraTracking, "Camera Tracking"}, {kOrthoLock, "Ortho Lock"},
          sep, {kLockLayout, "Lock Layout"}, {kResetLayout, "Reset Layout"}, {kFullScreen, "Full Screen"}, sep,
          {kLoadViewport, "Load Viewport..."}, {kSaveViewport, "Save Viewport..."}}},
        {"&Character",
         {{kAddCharacter, "&Add Character..."}, sep, {kEditCharacterInScene, "&Edit Character In Scene..."},
          {kReloadCharacter, "Re&load Character..."}, {kUpgradeCharacter, "&Upgrade Character..."}, sep,
          {kCreateActivePoseEvent, "Create Active &Pose Event"}, {kCreateBehaviourEvent, "Create &Behaviour Event"},
          {kCreateConstraintEvent, "Create &Constraint Event"}, {kCreateForceEvent, "Create &Force Event"},
          {kCreateSeverEvent, "Create Se&ver Event"}, sep, {kCreateAnimationEvent, "Create A&nimation Event"},
          {kCreateMotionTransferEvent, "Create Motion &Transfer Event"}, sep,
          {kCreateSimulationEvent, "Create Si&mulation Event"}, {kCreateTransitionEvent, "Create Transition Event"},
          sep, {kLoadPose, "Load Pose..."}, {kSavePose, "Save Pose..."}, {kResetPose, "Reset Pose"}, sep,
          {kCreateKey, "Create &Key"}}},
        {"E&nvironment",
         {{kCreateMassBox, "Create Box Mass Object"}, {kCreateMassSphere, "Create Sphere Mass Object"},
          {kCreateMassCylinder, "Create Cylinder Mass Object"}, {kCreateMassSphyl, "Create Sphyl Mass Object"}, sep,
          {kCreateCollisionBox, "Create Box Collision Object"},
          {kCreateCollisionSphere, "Create Sphere Collision Object"},
          {kCreateCollisionCylinder, "Create Cylinder Collision Object"},
          {kCreateCollisionSphyl, "Create Sphyl Collision Object"}, sep, {kCreateFluidBox, "Create Box Fluid Object"},
          {kCreateFluidSphere, "Create Sphere Fluid Object"}, {kCreateFluidCylinder, "Create Cylinder Fluid Object"},
          {kCreateFluidSphyl, "Create Sphyl Fluid Object"}, sep, {kCreateCamera, "Create Camera"}, sep,
          {kLoadEnvironment, "Load Environment..."}, {kSaveEnvironment, "Save Environment..."},
          {kAddToEnvironment, "Add To Environment..."}, sep, {kUseDefaultGround, "Use Default Ground"}}},
        {"&Simulation",
         {{kSimulate, "&Simulate"}, {kPlayStop, "&Play/Stop"}, {kPlayBackwards, "Play &Backwards"},
          {kClearFrames, "&Clear Frames"}, sep, {kGoToStartFrame, "Go To &First Frame"},
          {kGoToPreviousFrame, "Go To P&revious Frame"}, {kGoToNextFrame, "Go To &Next Frame"},
          {kGoToEndFrame, "Go To &Last Frame"}}},
        menusTestOptions(),
        menusTestHelp(),
    };
    // The whole bar is compared at once, so one failure message shows both bars in full, the
    // expected one first.
    EXPECT_EQ(expected, menusTestRead(MainMenus::load(MainMenus::kSceneMenuResource)));
}

// Spells out the character bar with its six menus; it has no Environment and no Simulation menu.
// Here Ctrl+S stands beside kSaveCharacter instead of kSaveSceneItem.
TEST(MainMenusTest, TheCharacterMenuBarHoldsItsItemsInOrderWithTheirMnemonicsAndKeyTexts)
{
    using namespace CommandIds;
    const MenusTestItem sep = kMenusTestSeparator;
    // The same command can have another text in each bar, so a row can't be copied from the scene
    // table unread. kNewCharacter is "&New Character..." here and "N&ew Character..." there,
    // kNewScene is the other way round, and Exit is "E&xit" because no Export item takes the X.
    const std::vector<MenusTestMenu> expected = {
        {"&File",
         {{kNewCharacter, "&New Character..."}, {kOpenCharacter, "&Open Character..."},
          {kSaveCharacter, "&Save Character\tCtrl+S"}, {kSaveCharacterAs, "Save Character &As..."}, sep,
          {kNewScene, "N&ew Scene..."}, {kOpenScene, "Open S&cene..."}, sep, {kImport, "&Import..."}, sep,
          {kFirstRecentFile, "Recent File"}, sep, {kExit, "E&xit"}}},
        {"&Edit",
         {{kToggleActiveCharacter, "&Toggle Active Character"}, sep, {kSelectionTool, "&Select"}, sep,
          {kMoveTool, "&Move"}, {kRotateTool, "&Rotate"}, {kScaleTool, "S&cale"}, sep, {kPoseMove, "Pose Mo&ve"},
          {kPoseRotate, "Pose Rot&ate"}, sep, {kToggleCoordinateSystem, "Toggle &Coordinate System"}, sep,
          {kCut, "C&ut"}, {kCopy, "C&opy"}, {kPaste, "&Paste"}, {kDelete, "&Delete"}, sep, {kUndo, "U&ndo"},
          {kRedo, "R&edo"}, {kUndoHistory, "Undo &History..."}}},
        {"&View",
         {{kTogglePropertyEditor, "&Property Editor"}, {kToggleMainToolbar, "Main Toolbar"},
          {kToggleNodeView, "&Node View"}, {kToggleMotionTransferEditor, "Motion Transfer Editor"},
          {kToggleOutput, "Output"}, sep, {kShowMassObjects, "&Mass Objects"},
          {kShowCollisionObjects, "&Collision Objects"}, {kShowGraphicalObjects, "&Graphical Objects"},
          {kShowBones, "&Bones"}, {kShowJoints, "&Joints"}, sep, {kShowJointLimits, "Joint &Limits"},
          {kShowCharacterCubes, "Character Cubes"}, {kShowMarkers, "Markers"}, {kShowEvents, "Events"},
          {kToggleGrid, "Grid"}, sep, {kFocusViewport, "Focus Viewport"}, {kResetViewport, "Reset Viewport"},
          {kOrthoLock, "Ortho Lock"}, sep, {kLockLayout, "Lock Layout"}, {kResetLayout, "Reset Layout"},
          {kFullScreen, "Full Screen"}, sep, {kLoadViewport, "Load Viewport..."},
          {kSaveViewport, "Save Viewport..."}}},
        {"&Character",
         {{kCreateCollisionBox, "Create &Box Collision Object"},
          {kCreateCollisionSphere, "Create &Sphere Collision Object"},
          {kCreateCollisionCylinder, "Create &Cylinder Collision Object"},
          {kCreateCollisionSphyl, "Create Sp&hyl Collision Object"}, sep, {kCreateFluidBox, "Create Box Fluid Object"},
          {kCreateFluidSphere, "Create Sphere Fluid Object"}, {kCreateFluidCylinder, "Create Cylinder Fluid Object"},
          {kCreateFluidSphyl, "Create Sphyl Fluid Object"}, sep, {kReloadCharacter, "&Reload Character..."},
          {kUpgradeCharacter, "&Upgrade Character..."}, sep, {kMirrorLeftToRight, "&Mirror Left to Right"},
          {kMirrorRightToLeft, "Mirror Right to Left"}, {kMirrorSelectedLeftToRight, "Mirror Selected Left To Right"},
          {kMirrorSelectedRightToLeft, "Mirror Selected Right To Left"}, sep, {kLoadPose, "Load &Pose..."},
          {kSavePose, "Save Pose..."}, {kResetPose, "Reset Pose"}}},
        menusTestOptions(),
        menusTestHelp(),
    };
    EXPECT_EQ(expected, menusTestRead(MainMenus::load(MainMenus::kCharacterMenuResource)));
    // The number after the character bar's names no menu bar, and load answers it with empty data
    // instead of failing. A new menu resource that takes this number breaks the expectation.
    EXPECT_TRUE(MainMenus::load(MainMenus::kCharacterMenuResource + 1).items.empty());
}

} // namespace
