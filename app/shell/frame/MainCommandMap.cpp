/*
 * Holds the main window's commands as rows, each joining an id or id range to a handler, an update
 * rule, labels, a default key and a button. rows() lists chiefly what the frame's command map
 * runs, otherRows() what the application object or the viewport runs. build() registers the
 * handlers and rules of both tables, and the lookups for labels, captions, tooltips and keys read
 * the same rows, so one edit reaches each of them. The tables are built on first use and then stay
 * constant; handlers and rules read the program's state through the context whenever they are
 * called.
 */
#include "app/shell/frame/MainCommandMap.h"

#include "app/shell/commands/ApplicationCommands.h"
#include "app/shell/commands/CharacterReloadCommands.h"
#include "app/shell/commands/CreateDisplayCommands.h"
#include "app/shell/commands/CreateDisplayRule.h"
#include "app/shell/commands/ExportMovieCommand.h"
#include "app/shell/commands/HelpCommands.h"
#include "app/shell/commands/ImportExportCommands.h"
#include "app/shell/commands/ReportedFailure.h"
#include "app/shell/commands/RunEditCommands.h"
#include "app/shell/commands/SceneFileCommands.h"
#include "app/shell/commands/SuspendedViews.h"
#include "app/shell/commands/WindowDialogCommands.h"
#include "app/shell/frame/MainCommands.h"
#include "app/shell/frame/MainFrameServices.h"
#include "app/shell/frame/MainPaneTable.h"
#include "app/shell/frame/MainWindowCommands.h"
#include "app/shell/startup/GettingStartedPage.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/ButtonPanel.h"
#include "app/views/viewport/RenderView.h"
#include "app/views/viewport/ViewportCommands.h"
#include "base/core/commands/CommandHistory.h"
#include "platform/ui/commands/CommandMap.h"
#include "runtime/GraphEngine.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "tools/Input.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "tools/PoseTool.h"
#include "tools/ToolNumbers.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

// How to read a row: row(id, the handler, the update rule), then
// .menu(label, the character menu bar's label where it differs) and
// .keys(place in the keyboard profiles, key name, default key). A handler is
// one of a command class's (runEdit, createDisplay, sceneFile, ...), or the
// window's own for its panes and layout (MainWindowCommands). Handlers and
// rules take the rows' context (MainCommandContext), never the frame itself.
// A rule written always().checked(condition) enables the item and sets its
// check mark from the condition. .popup(caption) gives the viewport menu's
// caption where the row has no menu label or that menu says otherwise, and
// .withButton({style, {.normal = ..., .pressed = ..., .hot = ...}, tooltip})
// its button on the main toolbar or the bottom bar, the tooltip written only
// where it is not the menu label's (MainToolbar places it).

MainUpdateRule MainUpdateRule::checked(std::function<bool(const MainCommandContext& context)> condition) const
{
    // Works on a copy, so the rule it is called on keeps its own state and the result can be
    // chained. The condition is separate from the enabling, and build() sets the check mark even
    // while the item is disabled.
    MainUpdateRule rule = *this;
    rule.checkedWhile = std::move(condition);
    return rule;
}

MainCommandRow MainCommandRow::menu(const char* text, const char* characterText) const
{
    // Like the other chained methods, this returns a changed copy. Each of them writes fields of
    // its own, so the order of .menu, .keys, .popup and .withButton in a row makes no difference.
    MainCommandRow entry = *this;
    // Only the pointers are kept, so the texts must live as long as the table; the rows pass
    // string literals. A null characterText makes menuLabel use the ordinary label in the
    // character menu bar too.
    entry.label = text;
    entry.characterLabel = characterText;
    return entry;
}

MainCommandRow MainCommandRow::keys(int place, const char* name, const char* defaultKey) const
{
    // A row without this call has a null key name, which is how keyCommands tells that the command
    // takes no key.
    MainCommandRow entry = *this;
    entry.key = {name, place, defaultKey};
    return entry;
}

MainCommandRow MainCommandRow::popup(const char* caption) const
{
    // The caption is stored as it will be shown: popupCaption returns it unchanged, without
    // removing "&" or a tab, so it must be written without them.
    MainCommandRow entry = *this;
    entry.popupLabel = caption;
    return entry;
}

MainCommandRow MainCommandRow::withButton(MainCommandButton look) const
{
    // The presence of a button is itself information: buttonText throws for a row that never came
    // through here.
    MainCommandRow entry = *this;
    entry.button = look;
    return entry;
}

MainCommandRow MainCommandRow::toApplication(void (ApplicationCommands::*handler)()) const
{
    MainCommandRow entry = *this;
    // This form is for handlers that need no id, so the id passed in is dropped. The row's own
    // action stays untouched; a row that uses elsewhere() is therefore run through applicationRun
    // alone.
    entry.applicationRun = [handler](ApplicationCommands& application, int) { (application.*handler)(); };
    return entry;
}

MainCommandRow MainCommandRow::toApplication(void (ApplicationCommands::*handler)(int id)) const
{
    MainCommandRow entry = *this;
    // Hands the id on, which a handler for a whole range needs: the recent-file row has one
    // handler, and the id is what says which file was picked.
    entry.applicationRun = [handler](ApplicationCommands& application, int id) { (application.*handler)(id); };
    return entry;
}

MainCommandRow MainCommandRow::toView(std::function<void(ViewportCommands& view, int id)> handler) const
{
    // Sets the handler that makes findViewRow return this row. A row may have this beside a frame
    // handler, as the grid row does.
    MainCommandRow entry = *this;
    entry.viewRun = std::move(handler);
    return entry;
}

MainCommandRow MainCommandRow::viewCheck(std::function<bool(ViewportCommands& view, int id)> condition) const
{
    // This check takes the viewport's commands, not the frame's context. build() does not read it,
    // so it has no effect on the frame's own update rules.
    MainCommandRow entry = *this;
    entry.viewChecked = std::move(condition);
    return entry;
}

namespace MainCommandMap {

namespace {

// The buttons' extra styles (the bottom bar's toggles are push-like checks).
constexpr unsigned kToolbarCheck = ButtonPanel::kPushLikeCheckStyle;
// The style values come from ButtonPanel, so a button made from a row and one made by the panel
// directly share the same meaning of each style.
constexpr unsigned kToolbarPush = ButtonPanel::kPushLikeStyle;
constexpr unsigned kToolbarPlain = ButtonPanel::kPlainStyle;

using QXData::CharacterEditContext;

// A viewport row's handler: the view's input runs one of its view codes.
std::function<void(ViewportCommands&, int)> viewInput(int code)
{
    // The row's id is ignored, since the view code was fixed when the row was built. Command ids
    // and the Input codes are separate numbers, and this is where one is turned into the other.
    return [code](ViewportCommands& view, int) { view.runInputCommand(code); };
}

OrvSMode* mainMapMode(const MainCommandContext& context)
{
    // The mode is asked for on each call and may be null. No rule keeps the pointer, so the mode
    // may change between two updates without the table being rebuilt.
    return context.services.getCurrentMode();
}

OrvSEngine* mainMapEngine(const MainCommandContext& context)
{
    return context.services.getEngine();
}

RuntimeEngine* mainMapRuntime(const MainCommandContext& context)
{
    OrvSEngine* engine = mainMapEngine(context);
    return engine ? engine->getRuntimeEngine() : nullptr;
}

CharacterEditContext* mainMapEditContext(const MainCommandContext& context)
{
    return context.services.getCharacterEditContext();
}

bool mainMapCharacterSelected(const MainCommandContext& context)
{
    // Without a mode nothing counts as selected, so the items that need a character are greyed.
    OrvSMode* mode = mainMapMode(context);
    return mode && !mode->isCharacterSelectionEmpty();
}

bool mainMapNoMassObjectSelected(const MainCommandContext& context)
{
    // Here a missing mode gives true, the opposite of mainMapCharacterSelected, because the
    // question is whether a mass object is selected and without a mode none is.
    OrvSMode* mode = mainMapMode(context);
    return !mode || !mode->hasSelectedMassObjects();
}

bool mainMapEditingSingle(const MainCommandContext& context)
{
    // Used in both senses: ending the edit in the scene needs it true, and starting one needs it
    // false. Without an editing context it is false.
    const CharacterEditContext* editing = mainMapEditContext(context);
    return editing && editing->isEditingSingle();
}

bool mainMapPairMember(const MainCommandContext& context, int member)
{
    // The document kind is tested as well as the context, so a context that holds a character
    // while a scene is the document does not enable the pair's items.
    const CharacterEditContext* editing = mainMapEditContext(context);
    return context.window.isCharacterDocument() && editing && editing->getCharacter(member) != nullptr;
}

bool mainMapMemberActive(const MainCommandContext& context, int member)
{
    // Used for check marks alone, so it leaves out the document test of mainMapPairMember. The
    // enabling half of the row's rule covers that.
    const CharacterEditContext* editing = mainMapEditContext(context);
    return editing && editing->isActiveCharacter(member);
}

// A pane command: the pane of that control id (MainPaneTable) shown or
// hidden, and its item checked while the pane is shown; enabled as the rule
// says.
MainCommandRow paneRow(int id, int paneId, MainUpdateRule enabling = always())
{
    // The pane id is captured by value, since the parameter is gone by the time the command runs.
    MainCommandAction action =
        run([paneId](const MainCommandContext& context, int) { context.window.OnTogglePane(paneId); });
    // Also records the pane id as plain data. The handler is a std::function, from which the id
    // could not be read back.
    action.pane = paneId;
    // The given rule decides the enabling and only gains a check mark here, so a caller can
    // restrict a pane, as the timeline row does, and still get the mark.
    return row(id, std::move(action), enabling.checked([paneId](const MainCommandContext& context) {
        return context.window.isPaneShown(paneId);
    }));
}

bool mainMapPlaying(const MainCommandContext& context, bool backward)
{
    // Comparing the direction keeps the two playback items apart: while playing forward,
    // backward=false gives true and backward=true gives false. When nothing plays, both give
    // false.
    const RuntimeEngine* runtime = mainMapRuntime(context);
    return runtime && runtime->isPlayingBack() && runtime->isPlayingBackward() == backward;
}

bool mainMapCanStepFrames(const MainCommandContext& context)
{
    // The mode is tested before it is asked, so the strobe range items are greyed both outside a
    // scene document and while there is no mode.
    OrvSMode* mode = mainMapMode(context);
    return context.window.isSceneDocument() && mode && mode->canStepFrames();
}

void mainMapEditPairMember(const MainCommandContext& context, int member)
{
    // The true asks that the member also be selected, so the choice of a pair member and the
    // selection move together.
    context.services.setActiveEditCharacter(member, true);
}

// The handlers of the command classes, on the context's commands.
MainCommandAction runEdit(void (RunEditCommands::*handler)())
{
    return run([handler](const MainCommandContext& context, int) { (context.commands.runEdit().*handler)(); });
}

MainCommandAction createDisplay(void (CreateDisplayCommands::*handler)())
{
    // For handlers that act the same whatever id ran them. The overload is chosen by the handler's
    // signature, so a row is written the same way for both forms.
    return run([handler](const MainCommandContext& context, int) { (context.commands.createDisplay().*handler)(); });
}

MainCommandAction createDisplay(void (CreateDisplayCommands::*handler)(int id))
{
    // The overload for handlers that take the id, as the select and show/hide ranges need: one
    // handler serves the whole range and works out the item from the id.
    return run([handler](const MainCommandContext& context, int id) { (context.commands.createDisplay().*handler)(id); });
}

// A creation or display command: the row's rule, run by the command class.
MainCommandAction creates(CreateDisplayRule rule)
{
    // The lambda copies the rule here, and the original is moved only afterwards. Moving first
    // would leave the handler with an emptied rule.
    MainCommandAction action =
        run([rule](const MainCommandContext& context, int) { context.commands.createDisplay().run(rule); });
    // Keeps the rule as data beside the handler, so what the row creates or shows can be read from
    // the table without running the command.
    action.createRule = std::move(rule);
    return action;
}

using ObjectFamily = CreateDisplayRules::Object::Family;
using Shape = CreateDisplayServices::Shape;
using EventKind = QXData::TriggeredEventInterface;

// An event from the current frame, spanning frames or (openEvent) open.
MainCommandAction createsEvent(int kind, int span)
{
    // The last value marks the event as not open, so span is what gives its length. The kinds are
    // the constants of TriggeredEventInterface.
    return creates(CreateDisplayRules::Event{kind, span, false});
}

MainCommandAction createsOpenEvent(int kind)
{
    // An open event has no span, so 0 fills that place and the flag is what counts. Force, sever
    // and simulation events are made this way.
    return creates(CreateDisplayRules::Event{kind, 0, true});
}

MainCommandAction createsObject(ObjectFamily family, Shape shape, bool asChild)
{
    // Nothing is checked here about the selection. A row that needs a certain selection has to say
    // so in its update rule, as the child mass object rows do.
    return creates(CreateDisplayRules::Object{family, shape, asChild});
}

MainCommandAction togglesRenderable(int type)
{
    // The rows pass the same type to renderableVisible, so the item's check mark follows the very
    // type the command toggles. Change both together.
    return creates(CreateDisplayRules::ToggleRenderable{type});
}

// The display presets; Toggle Display Mode switches between the first two.
const CreateDisplayRules::Preset& shadedPreset()
{
    using E = OrvSEngine;
    // Shared by the Shaded View row and by Toggle Display Mode, so both mean the same preset. The
    // two lists name six types between them: three shown and three hidden.
    static const CreateDisplayRules::Preset preset{
        false, false, {E::MassObjects, E::CollisionObjects, E::GraphicalObjects}, {E::FluidObjects, E::Joints, E::Bones}};
    return preset;
}

const CreateDisplayRules::Preset& skeletalPreset()
{
    using E = OrvSEngine;
    // The opposite of the shaded preset for five of its six types: joints and bones are shown and
    // the solid objects hidden, while fluid objects are hidden in both. The second flag is true
    // here, so hiding comes first.
    static const CreateDisplayRules::Preset preset{
        false, true, {E::Joints, E::Bones}, {E::MassObjects, E::CollisionObjects, E::GraphicalObjects, E::FluidObjects}};
    return preset;
}

MainCommandAction help(void (HelpCommands::*handler)())
{
    // The help commands are not wrapped in ReportedFailure as the file commands are, so an
    // exception thrown by one leaves the handler.
    return run([handler](const MainCommandContext& context, int) { (context.commands.help().*handler)(); });
}

MainCommandAction gettingStarted()
{
    // The page belongs to the window and not to the command classes, hence a handler that goes
    // through context.window.
    return run([](const MainCommandContext& context, int) { context.window.gettingStarted().OnGettingStarted(); });
}

MainCommandAction windowDialog(void (WindowDialogCommands::*handler)())
{
    return run([handler](const MainCommandContext& context, int) { (context.commands.windowDialogs().*handler)(); });
}

MainCommandAction characterEdit(void (CharacterReloadCommands::*handler)())
{
    // Adds no view suspension of its own. Rows that need the views still while a character is
    // replaced wrap the result in withViewsSuspended.
    return run([handler](const MainCommandContext& context, int) { (context.commands.character().*handler)(); });
}

// The file commands show a QXException in a message box.
MainCommandAction sceneFile(void (SceneFileCommands::*handler)())
{
    return run([handler](const MainCommandContext& context, int) {
        // The inner lambda refers to the handler and context by reference, so it must run before
        // this handler returns. Anything that stores it for later would be left with dangling
        // references.
        ReportedFailure::run([&] { (context.commands.sceneFiles().*handler)(); });
    });
}

MainCommandAction importExport(void (ImportExportCommands::*handler)())
{
    return run([handler](const MainCommandContext& context, int) {
        // Import and export get the same treatment as the scene files. The wrapping happens here,
        // once, so a new row made with importExport cannot miss it.
        ReportedFailure::run([&] { (context.commands.importExport().*handler)(); });
    });
}

// The views stop drawing while the handler runs, resumed on every path.
MainCommandAction withViewsSuspended(MainCommandAction action)
{
    // Takes over only the handler. A pane id or creation rule on the given action would not reach
    // the result, so wrap plain handlers only. The action must have a handler, because calling the
    // empty one from elsewhere() would throw std::bad_function_call.
    return run([handler = std::move(action.run)](const MainCommandContext& context, int id) {
        // The object has to be named: an unnamed temporary would be destroyed at the end of this
        // line, and the views would be drawing again before the handler ran.
        const SuspendedViews suspended(context.window);
        handler(context, id);
    });
}

// A granularity command: the mode is handed the granularity number.
MainCommandAction runGranularity(int granularity)
{
    // The number is fixed per row, so the four granularity commands share one method without
    // deriving the number from their ids, whose order differs from the menu's.
    return run([granularity](const MainCommandContext& context, int) {
        context.commands.runEdit().OnSelectionGranularity(granularity);
    });
}

} // namespace

MainCommandRow row(int id, MainCommandAction action, MainUpdateRule update)
{
    // A single command is a range of one, so find and build need no separate case for it.
    return rangeRow(id, id, std::move(action), std::move(update));
}

MainCommandRow rangeRow(int first, int last, MainCommandAction action, MainUpdateRule update)
{
    // Both ends belong to the range: find accepts id >= first and id <= last. The handler and the
    // rule are shared by every id in it.
    MainCommandRow entry;
    entry.first = first;
    entry.last = last;
    entry.action = std::move(action);
    entry.update = std::move(update);
    return entry;
}

MainCommandAction run(void (MainWindowCommands::*handler)())
{
    // Wraps the window's method into the general form, dropping the id. The call below resolves to
    // the std::function overload because a lambda does not convert to a member pointer.
    return run([handler](const MainCommandContext& context, int) { (context.window.*handler)(); });
}

MainCommandAction runWithId(void (MainWindowCommands::*handler)(int id))
{
    // Has a name of its own, unlike the overloads of run, and passes the id on to a window method
    // that needs to tell the commands of a range apart.
    return run([handler](const MainCommandContext& context, int id) { (context.window.*handler)(id); });
}

MainCommandAction run(std::function<void(const MainCommandContext& context, int id)> handler)
{
    // The other builders of handlers end here. The action's remaining fields keep their defaults,
    // so creates and paneRow fill in theirs after this returns.
    MainCommandAction action;
    action.run = std::move(handler);
    return action;
}

MainCommandAction nothing()
{
    // The body is empty but the handler exists, so build() registers the command and the map
    // treats it as handled. This is what separates it from elsewhere().
    return run([](const MainCommandContext&, int) {});
}

MainCommandAction elsewhere()
{
    // Leaves the handler empty, and build() then adds no command for the row. Its update rule is
    // still registered, so the frame can grey an item that something else runs.
    return {};
}

MainUpdateRule always()
{
    // Enables the item explicitly on each update, in contrast to noChange(), which sets no
    // enabling of its own.
    MainUpdateRule rule;
    rule.enabling = MainUpdateRule::Enabling::Always;
    return rule;
}

MainUpdateRule scene()
{
    // Stores only the kind of test. The document is asked when the item is updated, so the item
    // follows a switch between scene and character documents.
    MainUpdateRule rule;
    rule.enabling = MainUpdateRule::Enabling::Scene;
    return rule;
}

MainUpdateRule character()
{
    // The counterpart of scene(). Save Scene and Save Character use the pair so that each item
    // answers for its own kind of document.
    MainUpdateRule rule;
    rule.enabling = MainUpdateRule::Enabling::Character;
    return rule;
}

MainUpdateRule noChange()
{
    // Returns the rule with its default values. It differs from noEntry(), which clears hasEntry
    // and so keeps build() from registering an update at all.
    return {};
}

MainUpdateRule noEntry()
{
    MainUpdateRule rule;
    // With this cleared, build() skips the update part of the row entirely. A check mark added to
    // such a rule through checked() would therefore never be shown by the frame's map.
    rule.hasEntry = false;
    return rule;
}

MainUpdateRule enabledBy(bool (OrvSMode::*query)())
{
    // The query runs on whichever mode is current at the time of the update. Without a mode the
    // item is greyed, which also keeps the member pointer from being called on null.
    return enabledWhen([query](const MainCommandContext& context) {
        OrvSMode* mode = mainMapMode(context);
        return mode && (mode->*query)();
    });
}

MainUpdateRule enabledWhen(std::function<bool(const MainCommandContext& context)> condition)
{
    // Sets the enabling kind together with the condition. They belong together: build() calls
    // enabledWhen for the When kind without testing it, and an empty function there would throw.
    MainUpdateRule rule;
    rule.enabling = MainUpdateRule::Enabling::When;
    rule.enabledWhen = std::move(condition);
    return rule;
}

MainUpdateRule sceneWhile(std::function<bool(const MainCommandContext& context)> condition)
{
    // The document kind is tested first, so the condition is not even asked outside a scene
    // document and may take a scene for granted.
    return enabledWhen(
        [condition = std::move(condition)](const MainCommandContext& context) { return context.window.isSceneDocument() && condition(context); });
}

std::function<bool(const MainCommandContext&)> toolIs(std::vector<int> tools)
{
    // The list is moved into the condition, which owns it for as long as the table lives. Several
    // tools may share one item: Move is checked for the translate tool and for the reshape tool.
    return [tools = std::move(tools)](const MainCommandContext& context) {
        RenderView* view = context.window.getRenderView();
        // Without a view the camera tool counts as the current one. The Camera Tool item is then
        // checked and the other tool items are not.
        const int tool = view ? view->getToolType() : ToolNumbers::kCamera;
        return std::find(tools.begin(), tools.end(), tool) != tools.end();
    };
}

std::function<bool(const MainCommandContext&)> poseToolModeIs(int mode)
{
    // Both tests are needed, because the view's pose mode alone does not say that the pose tool is
    // in use. With another tool chosen, neither Pose Move nor Pose Rotate is checked.
    return [mode](const MainCommandContext& context) {
        RenderView* view = context.window.getRenderView();
        return view && view->getToolType() == ToolNumbers::kPose && view->getPoseToolMode() == mode;
    };
}

std::function<bool(const MainCommandContext&)> renderableVisible(int type)
{
    // The type is a plain number taken from OrvSEngine's renderable types. Without an engine
    // nothing counts as visible, so the display items lose their check marks.
    return [type](const MainCommandContext& context) {
        const OrvSEngine* engine = mainMapEngine(context);
        return engine && engine->isRenderableTypeVisible(type);
    };
}

std::function<bool(const MainCommandContext&)> never()
{
    // Still gives the row a condition, so build() clears the check mark on each update. Leaving
    // the condition out would leave the mark as it was.
    return [](const MainCommandContext&) { return false; };
}

namespace {

// The File menu and the file commands.
std::vector<MainCommandRow> fileMenuRows()
{
    using namespace CommandIds;
    // Saving is split over several ids. kSaveScene carries the toolbar button and the Ctrl+S key
    // and is enabled in both kinds of document, with a second tooltip for characters. The menu
    // items have their own ids, and their "\tCtrl+S" is label text only: the key itself is
    // declared once, on kSaveScene, because a second .keys would give the same key two entries.
    return {
        row(kSaveScene, elsewhere(), always())
            .withButton({kToolbarCheck, {.normal = 656, .pressed = 658, .hot = 657}, "Save Scene", "Save Character"})
            .keys(2, "Save Scene", "Ctrl+S"),
        row(kSaveSceneItem, elsewhere(), scene())
            .menu("&Save Scene\tCtrl+S")
            .toApplication(&ApplicationCommands::onSaveScene),
        row(kSaveSceneSpare, elsewhere(), scene()),
        row(kSaveSceneAs, elsewhere(), scene()).menu("Save Scene &As..."),
        row(kSaveCharacter, elsewhere(), character())
            .menu("&Save Character\tCtrl+S")
            .toApplication(&ApplicationCommands::onSaveCharacter),
        row(kSaveCharacterAs, elsewhere(), character())
            .menu("Save Character &As...")
            .toApplication(&ApplicationCommands::onSaveCharacterAs),
        row(kImport, importExport(&ImportExportCommands::onImport), enabledBy(&OrvSMode::canImport))
            .withButton({kToolbarCheck, {.normal = 659, .pressed = 661, .hot = 660}})
            .menu("&Import...")
            .keys(3, "Import", "I"),
        row(kExport, importExport(&ImportExportCommands::onExport), scene())
            .withButton({kToolbarCheck, {.normal = 662, .pressed = 664, .hot = 663}})
            .menu("E&xport...")
            .keys(4, "Export", "Ctrl+E"),
        row(kExportMovie, run([](const MainCommandContext& context, int) { context.commands.exportMovie().run(); }), noChange())
            .menu("Export &Movie..."),
        row(kExportAll, importExport(&ImportExportCommands::onExportAll), scene()).menu("Expo&rt All..."),
        row(kBatchMode, windowDialog(&WindowDialogCommands::OnBatchMode), scene()).menu("&Batch Mode..."),
        row(kAviTools, windowDialog(&WindowDialogCommands::OnAviTools), scene()).menu("A&VI Tools..."),
    };
}

// The Edit menu, the tools and the clipboard.
std::vector<MainCommandRow> editMenuRows()
{
    using namespace CommandIds;
    // The tool rows pair a handler with the tool numbers that check the item, so a new tool needs
    // both. The button's .checked image belongs to rows whose rule can set a check, and .disabled
    // to Undo and Redo, whose rules can grey them. The tools are enabled always or by the mode,
    // while the clipboard commands each ask the mode whether they apply now.
    return {
        row(kSelectionTool, runEdit(&RunEditCommands::OnSelectTool),
            enabledBy(&OrvSMode::canSelectSelectionTool).checked(toolIs({ToolNumbers::kSelection})))
            .withButton({kToolbarCheck, {.normal = 646, .pressed = 648, .hot = 647, .checked = 649}})
            .menu("&Select")
            .keys(34, "Selection Tool", "R"),
        row(kMoveTool, runEdit(&RunEditCommands::OnMoveTool), always().checked(toolIs({ToolNumbers::kTranslate, ToolNumbers::kReshape})))
            .withButton({kToolbarCheck, {.normal = 665, .pressed = 667, .hot = 666, .checked = 668}})
            .menu("&Move")
            .keys(35, "Move Tool", "Q"),
        row(kRotateTool, runEdit(&RunEditCommands::OnRotateTool), always().checked(toolIs({ToolNumbers::kRotate, ToolNumbers::kForceApplication})))
            .withButton({kToolbarCheck, {.normal = 669, .pressed = 671, .hot = 670, .checked = 672}})
            .menu("&Rotate")
            .keys(36, "Rotate Tool", "W"),
        row(kScaleTool, runEdit(&RunEditCommands::OnScaleTool), always().checked(toolIs({ToolNumbers::kResize})))
            .withButton({kToolbarCheck, {.normal = 673, .pressed = 675, .hot = 674, .checked = 676}})
            .menu("S&cale")
            .keys(37, "Scale Tool", "E"),
        row(kPoseMove, runEdit(&RunEditCommands::OnPoseMove), always().checked(poseToolModeIs(PoseTool::kMoveMode)))
            .withButton({kToolbarCheck, {.normal = 677, .pressed = 679, .hot = 678, .checked = 680}})
            .menu("Pose Mo&ve")
            .keys(38, "Pose Move", "A"),
        row(kPoseRotate, runEdit(&RunEditCommands::OnPoseRotate), always().checked(poseToolModeIs(PoseTool::kRotateMode)))
            .withButton({kToolbarCheck, {.normal = 681, .pressed = 683, .hot = 682, .checked = 684}})
            .menu("Pose Rot&ate")
            .keys(39, "Pose Rotate", "S"),
        row(kCameraTool, runEdit(&RunEditCommands::OnCameraTool), enabledBy(&OrvSMode::canSelectCameraTool).checked(toolIs({ToolNumbers::kCamera}))),
        row(kJointTool, runEdit(&RunEditCommands::OnJointTool), enabledBy(&OrvSMode::canSelectJointTool).checked(toolIs({ToolNumbers::kJoint}))),
        // The engine's granularity is always 0: never checked.
        row(kSelectionGranularity4, runGranularity(RunEditCommands::kGranularityCharacters), always().checked(never())),
        row(kSelectionGranularity2, runGranularity(RunEditCommands::kGranularityBodyParts), always().checked(never())),
        row(kSelectionGranularity3, runGranularity(RunEditCommands::kGranularityComponents), always().checked(never())),
        row(kSelectionGranularity1, runGranularity(RunEditCommands::kGranularityPrimitives), always().checked(never())),
        row(kCut, runEdit(&RunEditCommands::OnCut), enabledBy(&OrvSMode::canCut))
            .menu("C&ut")
            .keys(27, "Cut", "Ctrl+X"),
        row(kCopy, runEdit(&RunEditCommands::OnCopy), enabledBy(&OrvSMode::canCopy))
            .menu("C&opy")
            .keys(28, "Copy", "Ctrl+C"),
        row(kPaste, runEdit(&RunEditCommands::OnPaste), enabledBy(&OrvSMode::canPaste))
            .menu("&Paste")
            .keys(29, "Paste", "Ctrl+V"),
        row(kPasteObjects, runEdit(&RunEditCommands::OnPasteWithoutSuspension), enabledBy(&OrvSMode::canPasteSpecial)),
        row(kDelete, runEdit(&RunEditCommands::OnDelete), enabledBy(&OrvSMode::canDelete))
            .menu("&Delete")
            .keys(30, "Delete", "DELETE"),
        row(kUndo, runEdit(&RunEditCommands::OnUndo), enabledWhen([](const MainCommandContext& context) {
                // Asked on every update, so the item follows the history as commands are run and
                // undone. Without an engine there is no history and the item is greyed.
                OrvSEngine* engine = mainMapEngine(context);
                return engine && engine->getCommandHistory().canUndo();
            }))
            .withButton({kToolbarCheck, {.normal = 33208, .pressed = 33210, .hot = 33209, .disabled = 33211}})
            .menu("U&ndo").keys(31, "Undo", "Ctrl+Z"),
        row(kRedo, runEdit(&RunEditCommands::OnRedo), enabledWhen([](const MainCommandContext& context) {
                // Kept apart from the undo test, since the history can allow one and not the
                // other: with nothing undone yet there is nothing to redo.
                OrvSEngine* engine = mainMapEngine(context);
                return engine && engine->getCommandHistory().canRedo();
            }))
            .withButton({kToolbarCheck, {.normal = 33212, .pressed = 33214, .hot = 33213, .disabled = 33215}})
            .menu("R&edo").keys(32, "Redo", "Ctrl+Y"),
        row(kUndoHistory, windowDialog(&WindowDialogCommands::OnUndoHistory), always()).menu("Undo &History..."),
        row(kToggleActiveCharacter,
            run([](const MainCommandContext& context, int) { context.services.switchActiveEditCharacter(); }),
            enabledWhen([](const MainCommandContext& context) {
                // Switching needs both members. With only one of the pair loaded, the commands for
                // a single member can still be enabled while this one is greyed.
                return mainMapPairMember(context, CharacterEditContext::kSimulationMember) &&
                       mainMapPairMember(context, CharacterEditContext::kReferenceMember);
            })).menu("&Toggle Active Character").keys(13, "Toggle Active Character", "Ctrl+TAB"),
        row(kActivateSimulationCharacter,
            run([](const MainCommandContext& context, int) { mainMapEditPairMember(context, CharacterEditContext::kSimulationMember); }),
            enabledWhen([](const MainCommandContext& context) {
                // Only this member has to exist, so the simulation character can be activated
                // without a reference character.
                return mainMapPairMember(context, CharacterEditContext::kSimulationMember);
            }).checked([](const MainCommandContext& context) {
                // Checked while this member is the active one, so the pair's two buttons show
                // which character is being edited.
                return mainMapMemberActive(context, CharacterEditContext::kSimulationMember);
            }))
            .withButton({kToolbarPush, {.normal = 738, .pressed = 740, .hot = 739, .checked = 741}, "Activate Simulation Character"}),
        row(kActivateReferenceCharacter,
            run([](const MainCommandContext& context, int) { mainMapEditPairMember(context, CharacterEditContext::kReferenceMember); }),
            enabledWhen([](const MainCommandContext& context) {
                // The same test for the other member. In a scene document it is false, so both
                // buttons are greyed there.
                return mainMapPairMember(context, CharacterEditContext::kReferenceMember);
            }).checked([](const MainCommandContext& context) {
                // Reads the active member from the editing context and not from the last button
                // pressed, so the mark is also right after Toggle Active Character.
                return mainMapMemberActive(context, CharacterEditContext::kReferenceMember);
            }))
            .withButton({kToolbarPush, {.normal = 742, .pressed = 744, .hot = 743, .checked = 745}, "Activate Reference Character"}),
    };
}

// The View menu: the panes.
std::vector<MainCommandRow> viewMenuPaneRows()
{
    using namespace CommandIds;
    // Each row ties a command id to a pane id from MainPaneTable. The two are different numbers,
    // and paneRow uses the pane id for the toggle and for the check mark alike. Where no rule is
    // given, the pane can be toggled in both kinds of document.
    return {
        paneRow(kTogglePropertyEditor, MainPaneTable::kPropertyEditorId).menu("&Property Editor"),
        paneRow(kToggleTimelineEditor, MainPaneTable::kTimelineEditorId, sceneWhile([](const MainCommandContext& context) {
                    // The timeline pane is the one that may be absent, so besides needing a scene
                    // the item asks whether the window has it. Otherwise the command could be sent
                    // to a pane that is not there.
                    return context.window.hasPane(MainPaneTable::kTimelineEditorId);
                })).menu("Timeline Editor"),
        paneRow(kToggleMainToolbar, MainPaneTable::kMainToolbarId).menu("Main Toolbar"),
        paneRow(kToggleNodeView, MainPaneTable::kNodeViewId).menu("&Node View").keys(6, "Toggle Node View", "N"),
        paneRow(kToggleMotionTransferEditor, MainPaneTable::kMotionTransferEditorId)
            .menu("Motion Transfer Editor")
            .keys(7, "Toggle Motion Transfer Editor", "M"),
        paneRow(kToggleSceneNotes, MainPaneTable::kSceneNotesId).menu("Scene Notes"),
        paneRow(kToggleOutput, MainPaneTable::kOutputId).menu("Output"),
    };
}

// The View menu: what the viewport displays.
std::vector<MainCommandRow> viewMenuDisplayRows()
{
    using namespace CommandIds;
    using Type = OrvSEngine::RenderableType;
    // Each Show item names its renderable type twice, once for the toggle and once for the check
    // mark, and the two must agree. Show Events is limited to scenes while its neighbours are
    // enabled in both kinds of document. Only some of the presets further down have a .popup
    // caption; asking popupCaption for one of the others throws, since they have no menu label
    // either.
    return {
        row(kShowMassObjects, togglesRenderable(Type::MassObjects), always().checked(renderableVisible(Type::MassObjects)))
            .menu("&Mass Objects"),
        row(kShowCollisionObjects, togglesRenderable(Type::CollisionObjects), always().checked(renderableVisible(Type::CollisionObjects)))
            .menu("&Collision Objects"),
        row(kShowFluidObjects, togglesRenderable(Type::FluidObjects), always().checked(renderableVisible(Type::FluidObjects)))
            .menu("&Fluid Objects"),
        row(kShowGraphicalObjects, togglesRenderable(Type::GraphicalObjects), always().checked(renderableVisible(Type::GraphicalObjects)))
            .menu("&Graphical Objects"),
        row(kShowBones, togglesRenderable(Type::Bones), always().checked(renderableVisible(Type::Bones)))
            .menu("&Bones"),
        row(kShowJoints, togglesRenderable(Type::Joints), always().checked(renderableVisible(Type::Joints)))
            .menu("&Joints"),
        row(kShowJointLimits, togglesRenderable(Type::JointLimits), always().checked(renderableVisible(Type::JointLimits)))
            .menu("Joint &Limits"),
        row(kShowCharacterCubes, togglesRenderable(Type::CharacterCubes), always().checked(renderableVisible(Type::CharacterCubes)))
            .menu("Character Cubes"),
        row(kShowMarkers, togglesRenderable(Type::Markers), always().checked(renderableVisible(Type::Markers)))
            .menu("Markers"),
        row(kShowEvents, togglesRenderable(Type::Events), scene().checked(renderableVisible(Type::Events)))
            .menu("Events"),
        // The view toggles the grid while there is one; the frame's handler
        // stands in without it.
        row(kToggleGrid, createDisplay(&CreateDisplayCommands::OnToggleGrid), always().checked([](const MainCommandContext& context) {
                // The view may be missing, and the item is then unchecked but stays enabled.
                return context.window.getRenderView() && context.window.getRenderView()->isGridVisible();
            }))
            .menu("Grid")
            .keys(10, "Toggle Grid", "G")
            .toView(viewInput(Input::kToggleGrid)),
        row(kToggleCameraTracking, createDisplay(&CreateDisplayCommands::OnToggleCameraTracking), scene().checked([](const MainCommandContext& context) {
                // The same guard as for the grid. The mark comes from the view itself, so it stays
                // right when tracking is changed by something other than this command.
                return context.window.getRenderView() && context.window.getRenderView()->isCameraTracking();
            }))
            .withButton({kToolbarCheck, {.normal = 734, .pressed = 736, .hot = 735, .checked = 737}})
            .menu("Camera Tracking").keys(12, "Toggle Camera Tracking", "C"),
        row(kApplyRenderableVisibility, createDisplay(&CreateDisplayCommands::OnApplyRenderableVisibility), always()),
        row(kToggleDisplayMode, run([](const MainCommandContext& context, int) {
                // Passes the presets of the Shaded and Skeletal rows themselves, so a change to
                // either preset also changes what the toggle switches between.
                context.commands.createDisplay().OnToggleDisplayMode(shadedPreset(), skeletalPreset());
            }), always())
            .keys(8, "Toggle Display Mode", "Z"),
        // The presets: the wireframe wanted, whether hiding comes first, the
        // types shown, the types hidden.
        row(kShadedView, creates(shadedPreset()), always()).popup("Shaded View"),
        row(kSkeletalView, creates(skeletalPreset()), always()).popup("Skeletal View"),
        row(kWireframeView,
            creates(CreateDisplayRules::Preset{true, false,
                                               {Type::MassObjects, Type::CollisionObjects, Type::GraphicalObjects, Type::Joints, Type::Bones},
                                               {Type::FluidObjects}}),
            always())
            .popup("Wireframe View"),
        row(kMassWithSkeletonView,
            creates(CreateDisplayRules::Preset{false, false,
                                               {Type::MassObjects, Type::Joints, Type::Bones},
                                               {Type::CollisionObjects, Type::FluidObjects, Type::GraphicalObjects}}),
            always()),
        row(kCollisionWithSkeletonView,
            creates(CreateDisplayRules::Preset{false, false,
                                               {Type::CollisionObjects, Type::Joints, Type::Bones},
                                               {Type::MassObjects, Type::FluidObjects, Type::GraphicalObjects}}),
            always()),
        row(kFluidWithSkeletonView,
            creates(CreateDisplayRules::Preset{false, false,
                                               {Type::FluidObjects, Type::Joints, Type::Bones},
                                               {Type::MassObjects, Type::CollisionObjects, Type::GraphicalObjects}}),
            always()),
        row(kCharacterDocumentView,
            creates(CreateDisplayRules::Preset{false, true,
                                               {Type::Joints, Type::Bones, Type::GraphicalObjects},
                                               {Type::MassObjects, Type::CollisionObjects}}),
            character()),
        row(kClearSelectionShowProperties, createDisplay(&CreateDisplayCommands::OnClearSelectionShowProperties), always()),
    };
}

// The View menu: the layout and the viewports.
std::vector<MainCommandRow> viewMenuLayoutRows()
{
    using namespace CommandIds;
    // The window runs most of these, so their handlers are methods of MainWindowCommands. Loading
    // a viewport goes through sceneFile and gets its failure message; saving one is a display
    // command and does not. Locking the layout and full screen work in both kinds of document, but
    // resetting and restoring the layout need a scene.
    return {
        row(kLockLayout, run(&MainWindowCommands::OnLockLayout),
            always().checked([](const MainCommandContext& context) { return context.window.isLayoutLocked(); }))
            .menu("Lock Layout")
            .keys(5, "Lock Layout", "Ctrl+Shift+L"),
        row(kResetLayout, run(&MainWindowCommands::OnResetLayout), scene()).menu("Reset Layout"),
        row(kFullScreen, run(&MainWindowCommands::OnFullScreen),
            always().checked([](const MainCommandContext& context) { return context.window.isFullScreen(); }))
            .menu("Full Screen")
            .keys(26, "Full Screen", "Ctrl+Shift+F"),
        row(kLeaveFullScreen, run([](const MainCommandContext& context, int) {
                // OnFullScreen is also the handler of the Full Screen item, which turns the state
                // on. Without this test the leave command would enter full screen when pressed in
                // the normal window.
                if (context.window.isFullScreen())
                    context.window.OnFullScreen();
            }),
            always()),
        row(kToggleSaveLayoutOnExit, run(&MainWindowCommands::toggleSaveLayoutOnExit),
            always().checked([](const MainCommandContext& context) { return context.window.isSaveLayoutOnExit(); })),
        row(kSaveBarState, run(&MainWindowCommands::saveBarState), scene()),
        row(kRestoreLayout, run(&MainWindowCommands::OnRestoreLayout), scene()),
        row(kLoadViewport, sceneFile(&SceneFileCommands::loadViewport), scene()).menu("Load Viewport..."),
        row(kSaveViewport, createDisplay(&CreateDisplayCommands::OnSaveViewport), scene()).menu("Save Viewport..."),
        row(kGraphViewProperties,
            run([](const MainCommandContext& context, int) { context.services.showGraphViewProperties(); }), always()),
    };
}

// The Character menu.
std::vector<MainCommandRow> characterMenuRows()
{
    using namespace CommandIds;
    // Event rows come in two forms: those with a span, such as behaviour and constraint events,
    // and open ones, such as force and sever events. The animation event shares the import
    // command, because its handler is onImport. The mirror commands apply to character documents
    // only, while the rows that create events need a scene. Two labels are given where the
    // character menu bar words or underlines an item differently.
    return {
        row(kAddCharacter, runEdit(&RunEditCommands::OnAddCharacter), scene())
            .withButton({kToolbarPlain, {.normal = 688, .pressed = 690, .hot = 689}})
            .menu("&Add Character..."),
        row(kCharacterRigSetup, nothing(), always()),
        row(kEditCharacterInScene, characterEdit(&CharacterReloadCommands::editCharacterInScene), sceneWhile([](const MainCommandContext& context) {
                // Excludes the case in which an edit is already running, so this item and the one
                // that ends the edit are not enabled together.
                return !mainMapEditingSingle(context) && mainMapCharacterSelected(context);
            })).menu("&Edit Character In Scene..."),
        row(kEndCharacterInSceneEdit,
            run([](const MainCommandContext& context, int) { context.services.endCharacterInSceneEdit(); }),
            sceneWhile(mainMapEditingSingle)),
        row(kReloadCharacter, withViewsSuspended(characterEdit(&CharacterReloadCommands::reloadCharacter)), sceneWhile(mainMapCharacterSelected))
            .menu("Re&load Character...", "&Reload Character...")
            .keys(51, "Reload Character", "Ctrl+L"),
        row(kUpgradeCharacter, withViewsSuspended(run([](const MainCommandContext& context, int) { context.commands.character().upgradeCharacter(context.window.frameInterface()); })), enabledWhen([](const MainCommandContext& context) {
                // A character document needs no selection, as the document itself names the
                // character. In a scene the command would not know which one is meant, so a
                // selection is required.
                return context.window.isCharacterDocument() || (context.window.isSceneDocument() && mainMapCharacterSelected(context));
            })).menu("&Upgrade Character..."),
        row(kCreateActivePoseEvent, createsEvent(EventKind::DESIRED_POSE, CreateDisplayCommands::kEventSpan), scene())
            .menu("Create Active &Pose Event"),
        row(kCreateBehaviourEvent, createsEvent(EventKind::BEHAVIOUR, CreateDisplayCommands::kEventSpan), scene())
            .withButton({kToolbarPlain, {.normal = 715, .pressed = 717, .hot = 716}})
            .menu("Create &Behaviour Event"),
        row(kCreateConstraintEvent, createsEvent(EventKind::META_BODY_CONSTRAINT, CreateDisplayCommands::kEventSpan), scene())
            .withButton({kToolbarPlain, {.normal = 718, .pressed = 720, .hot = 719}})
            .menu("Create &Constraint Event"),
        row(kCreateForceEvent, createsOpenEvent(EventKind::FORCE), scene())
            .withButton({kToolbarPlain, {.normal = 721, .pressed = 723, .hot = 722}})
            .menu("Create &Force Event"),
        row(kCreateSeverEvent, createsOpenEvent(EventKind::SEVER), scene())
            .withButton({kToolbarPlain, {.normal = 724, .pressed = 726, .hot = 725}})
            .menu("Create Se&ver Event"),
        row(kCreateAnimationEvent, importExport(&ImportExportCommands::onImport), scene())
            .menu("Create A&nimation Event"),
        row(kCreateMotionTransferEvent, createsEvent(EventKind::RIG, CreateDisplayCommands::kEventSpan), scene())
            .menu("Create Motion &Transfer Event"),
        row(kCreateSimulationEvent, createsOpenEvent(EventKind::INCARNATION), scene())
            .menu("Create Si&mulation Event"),
        row(kCreateTransitionEvent, createsEvent(EventKind::TRANSITION, CreateDisplayCommands::kTransitionEventSpan), scene())
            .menu("Create Transition Event"),
        row(kLoadPose, sceneFile(&SceneFileCommands::loadPose), always()).menu("Load Pose...", "Load &Pose..."),
        row(kSavePose, sceneFile(&SceneFileCommands::savePose), always()).menu("Save Pose..."),
        row(kResetPose, createDisplay(&CreateDisplayCommands::OnResetPose), enabledBy(&OrvSMode::canResetPose))
            .withButton({kToolbarPlain, {.normal = 685, .pressed = 687, .hot = 686}})
            .menu("Reset Pose"),
        row(kEditDisabledCollisionPairs, createDisplay(&CreateDisplayCommands::OnEditDisabledCollisionPairs), scene()),
        row(kCreateKey, createDisplay(&CreateDisplayCommands::OnCreateKey), scene())
            .menu("Create &Key")
            .keys(52, "Create Key", "B"),
        // The toolbar writes "To" where the first two menu items write "to".
        row(kMirrorLeftToRight, creates(CreateDisplayRules::Mirror{OrvSEngine::MirrorLeftToRight}), character())
            .withButton({kToolbarCheck, {.normal = 33199, .pressed = 33201, .hot = 33200}, "Mirror Left To Right"})
            .menu("&Mirror Left to Right")
            .keys(40, "Mirror Left To Right", "Alt+LEFT"),
        row(kMirrorRightToLeft, creates(CreateDisplayRules::Mirror{OrvSEngine::MirrorRightToLeft}), character())
            .withButton({kToolbarCheck, {.normal = 33196, .pressed = 33198, .hot = 33197}, "Mirror Right To Left"})
            .menu("Mirror Right to Left")
            .keys(41, "Mirror Right To Left", "Alt+RIGHT"),
        row(kMirrorSelectedLeftToRight, creates(CreateDisplayRules::Mirror{OrvSEngine::MirrorSelectedLeftToRight}), character())
            .withButton({kToolbarCheck, {.normal = 33223, .pressed = 33225, .hot = 33224}})
            .menu("Mirror Selected Left To Right")
            .keys(42, "Mirror Selected Left To Right", "Ctrl+Alt+LEFT"),
        row(kMirrorSelectedRightToLeft, creates(CreateDisplayRules::Mirror{OrvSEngine::MirrorSelectedRightToLeft}), character())
            .withButton({kToolbarCheck, {.normal = 33220, .pressed = 33222, .hot = 33221}})
            .menu("Mirror Selected Right To Left")
            .keys(43, "Mirror Selected Right To Left", "Ctrl+Alt+RIGHT"),
    };
}

// The Environment menu and the creation of objects.
std::vector<MainCommandRow> environmentMenuRows()
{
    using namespace CommandIds;
    // The last argument of createsObject says whether the new object becomes a child. The menu's
    // mass objects are made without a parent and have separate child commands; for collision
    // objects it is the other way round, with the menu items making children and the "Loose"
    // commands standing alone. The joint rows count up from the mode's first kind, so
    // kCreateJointKind3 passes kFirstJointKind + 3. The idle joint commands do nothing but stay
    // registered.
    return {
        row(kCreateMassBox, createsObject(ObjectFamily::Mass, Shape::Box, false), scene())
            .withButton({kToolbarPlain, {.normal = 691, .pressed = 693, .hot = 692}})
            .menu("Create Box Mass Object"),
        // The toolbar names the round shapes "Spherical" and "Cylindrical".
        row(kCreateMassSphere, createsObject(ObjectFamily::Mass, Shape::Sphere, false), scene())
            .withButton({kToolbarPlain, {.normal = 694, .pressed = 696, .hot = 695}, "Create Spherical Mass Object"})
            .menu("Create Sphere Mass Object"),
        row(kCreateMassCylinder, createsObject(ObjectFamily::Mass, Shape::Cylinder, false), scene())
            .withButton({kToolbarPlain, {.normal = 697, .pressed = 699, .hot = 698}, "Create Cylindrical Mass Object"})
            .menu("Create Cylinder Mass Object"),
        row(kCreateMassSphyl, createsObject(ObjectFamily::Mass, Shape::Sphyl, false), scene())
            .withButton({kToolbarPlain, {.normal = 700, .pressed = 702, .hot = 701}})
            .menu("Create Sphyl Mass Object"),
        row(kCreateChildMassBox, createsObject(ObjectFamily::Mass, Shape::Box, true), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateChildMassSphere, createsObject(ObjectFamily::Mass, Shape::Sphere, true), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateChildMassCylinder, createsObject(ObjectFamily::Mass, Shape::Cylinder, true), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateChildMassSphyl, createsObject(ObjectFamily::Mass, Shape::Sphyl, true), sceneWhile(mainMapNoMassObjectSelected)),
        row(kCreateCollisionBox, createsObject(ObjectFamily::Collision, Shape::Box, true), always())
            .withButton({kToolbarPlain, {.normal = 703, .pressed = 705, .hot = 704}})
            .menu("Create Box Collision Object", "Create &Box Collision Object"),
        // The toolbar names the round shapes "Spherical" and "Cylindrical".
        row(kCreateCollisionSphere, createsObject(ObjectFamily::Collision, Shape::Sphere, true), always())
            .withButton({kToolbarPlain, {.normal = 706, .pressed = 708, .hot = 707}, "Create Spherical Collision Object"})
            .menu("Create Sphere Collision Object", "Create &Sphere Collision Object"),
        row(kCreateCollisionCylinder, createsObject(ObjectFamily::Collision, Shape::Cylinder, true), always())
            .withButton({kToolbarPlain, {.normal = 709, .pressed = 711, .hot = 710}, "Create Cylindrical Collision Object"})
            .menu("Create Cylinder Collision Object", "Create &Cylinder Collision Object"),
        row(kCreateCollisionSphyl, createsObject(ObjectFamily::Collision, Shape::Sphyl, true), always())
            .withButton({kToolbarPlain, {.normal = 712, .pressed = 714, .hot = 713}})
            .menu("Create Sphyl Collision Object", "Create Sp&hyl Collision Object"),
        row(kCreateLooseCollisionBox, createsObject(ObjectFamily::Collision, Shape::Box, false), always()),
        row(kCreateLooseCollisionSphere, createsObject(ObjectFamily::Collision, Shape::Sphere, false), always()),
        row(kCreateLooseCollisionCylinder, createsObject(ObjectFamily::Collision, Shape::Cylinder, false), always()),
        row(kCreateLooseCollisionSphyl, createsObject(ObjectFamily::Collision, Shape::Sphyl, false), always()),
        row(kCreateFluidBox, createsObject(ObjectFamily::Fluid, Shape::Box, true), always())
            .withButton({kToolbarPlain, {.normal = 849, .pressed = 848, .hot = 847}})
            .menu("Create Box Fluid Object"),
        // The toolbar names the round shapes "Spherical" and "Cylindrical".
        row(kCreateFluidSphere, createsObject(ObjectFamily::Fluid, Shape::Sphere, true), always())
            .withButton({kToolbarPlain, {.normal = 843, .pressed = 842, .hot = 841}, "Create Spherical Fluid Object"})
            .menu("Create Sphere Fluid Object"),
        row(kCreateFluidCylinder, createsObject(ObjectFamily::Fluid, Shape::Cylinder, true), always())
            .withButton({kToolbarPlain, {.normal = 846, .pressed = 845, .hot = 844}, "Create Cylindrical Fluid Object"})
            .menu("Create Cylinder Fluid Object"),
        row(kCreateFluidSphyl, createsObject(ObjectFamily::Fluid, Shape::Sphyl, true), always())
            .withButton({kToolbarPlain, {.normal = 840, .pressed = 839, .hot = 838}})
            .menu("Create Sphyl Fluid Object"),
        row(kCreateHingeJoint, createDisplay(&CreateDisplayCommands::OnCreateHingeJoint), scene()),
        row(kCreateJointKind0, creates(CreateDisplayRules::Joint{OrvSMode::kFirstJointKind + 0}), scene()),
        row(kCreateJointKind1, creates(CreateDisplayRules::Joint{OrvSMode::kFirstJointKind + 1}), scene()),
        row(kCreateJointKind2, creates(CreateDisplayRules::Joint{OrvSMode::kFirstJointKind + 2}), scene()),
        row(kCreateJointKind3, creates(CreateDisplayRules::Joint{OrvSMode::kFirstJointKind + 3}), scene()),
        row(kCreateJointKind4, creates(CreateDisplayRules::Joint{OrvSMode::kFirstJointKind + 4}), scene()),
        row(kIdleJointCommand1, nothing(), scene()),
        row(kIdleJointCommand2, nothing(), scene()),
        row(kIdleJointCommand3, nothing(), scene()),
        row(kCreateCamera, createDisplay(&CreateDisplayCommands::OnCreateCamera), scene()).menu("Create Camera"),
        row(kLoadEnvironment, sceneFile(&SceneFileCommands::loadEnvironment), scene()).menu("Load Environment..."),
        row(kSaveEnvironment, sceneFile(&SceneFileCommands::saveEnvironment), scene()).menu("Save Environment..."),
        row(kAddToEnvironment, sceneFile(&SceneFileCommands::addToEnvironment), scene()).menu("Add To Environment..."),
        row(kUseDefaultGround, createDisplay(&CreateDisplayCommands::OnUseDefaultGround), always().checked([](const MainCommandContext& context) {
                // Each step of the chain from engine to runtime to world can be missing while the
                // program starts or closes, so each is tested before the next is used.
                const RuntimeEngine* runtime = mainMapRuntime(context);
                const World* world = runtime ? runtime->getWorld() : nullptr;
                // The mark shows the scene's own setting, so it changes with the scene that is
                // loaded.
                return world && world->getScene().getUseDefaultGround();
            })).menu("Use Default Ground"),
        row(kSelectionOperationA, createDisplay(&CreateDisplayCommands::OnSelectionOperationA), scene()),
        row(kSelectionOperationB, createDisplay(&CreateDisplayCommands::OnSelectionOperationB), scene()),
    };
}

// The Simulation menu and playback.
std::vector<MainCommandRow> simulationMenuRows()
{
    using namespace CommandIds;
    // Play/Stop and Play Backwards share one test with the direction turned round, so at most one
    // of them is checked. The plain Play and Stop commands have neither menu label nor check mark.
    // Buttons that say .checked = the pressed image look the same in both states. Tooltips are
    // written out where the menu label would not do: without "Play" the button would read
    // "Play/Stop".
    return {
        row(kSimulate, runEdit(&RunEditCommands::startSimulation), scene())
            .menu("&Simulate")
            .keys(44, "Simulate", "Ctrl+SPACE"),
        row(kPlayStop, runEdit(&RunEditCommands::OnPlayStop), scene().checked([](const MainCommandContext& context) { return mainMapPlaying(context, false); }))
            .menu("&Play/Stop")
            .keys(45, "Play/Stop", "SPACE")
            // The bottom bar's button says only "Play".
            .withButton({kToolbarCheck, {.normal = 606, .pressed = 636, .hot = 607, .checked = 788, .disabled = 608}, "Play"}),
        row(kPlayBackwards, runEdit(&RunEditCommands::OnPlayBackwards), scene().checked([](const MainCommandContext& context) { return mainMapPlaying(context, true); }))
            .menu("Play &Backwards")
            .keys(46, "Play Backwards", "Alt+SPACE")
            .withButton({kToolbarCheck, {.normal = 609, .pressed = 637, .hot = 610, .checked = 788, .disabled = 611}}),
        row(kClearFrames, runEdit(&RunEditCommands::OnClearFrames), scene())
            .menu("&Clear Frames")
            .withButton({kToolbarPlain, {.normal = 618, .pressed = 640, .hot = 619, .checked = 640, .disabled = 620}}),
        row(kGoToStartFrame, runEdit(&RunEditCommands::OnGoToFirstFrame), scene())
            .menu("Go To &First Frame")
            .keys(47, "Go To Start Frame", "Ctrl+LEFT")
            .withButton({kToolbarPlain, {.normal = 621, .pressed = 641, .hot = 622, .checked = 641, .disabled = 623}}),
        row(kGoToPreviousFrame, runEdit(&RunEditCommands::OnGoToPreviousFrame), scene())
            .menu("Go To P&revious Frame")
            .keys(50, "Go To Previous Frame", "LEFT")
            .withButton({kToolbarPlain, {.normal = 624, .pressed = 642, .hot = 625, .checked = 642, .disabled = 626}}),
        row(kGoToNextFrame, runEdit(&RunEditCommands::OnGoToNextFrame), scene())
            .menu("Go To &Next Frame")
            .keys(49, "Go To Next Frame", "RIGHT")
            .withButton({kToolbarPlain, {.normal = 627, .pressed = 643, .hot = 628, .checked = 643, .disabled = 629}}),
        row(kGoToEndFrame, runEdit(&RunEditCommands::OnGoToLastFrame), scene())
            .menu("Go To &Last Frame")
            .keys(48, "Go To End Frame", "Ctrl+RIGHT")
            .withButton({kToolbarPlain, {.normal = 630, .pressed = 644, .hot = 631, .checked = 644, .disabled = 632}}),
        row(kSimulateOrStop, runEdit(&RunEditCommands::OnSimulateOrStop), scene().checked([](const MainCommandContext& context) {
                const RuntimeEngine* runtime = mainMapRuntime(context);
                // Tests simulating, not playing back, so replaying recorded frames leaves this
                // button unchecked.
                return runtime && runtime->isSimulating();
            })).withButton({kToolbarCheck, {.normal = 615, .pressed = 639, .hot = 616, .checked = 788, .disabled = 617}, "Simulate"}),
        row(kStop, runEdit(&RunEditCommands::OnStop), scene()),
        row(kSingleStep, runEdit(&RunEditCommands::OnSingleStep), scene()),
        row(kPlayForward, runEdit(&RunEditCommands::OnPlayForward), scene()),
        row(kPlayBackward, runEdit(&RunEditCommands::OnPlayBackward), scene()),
        row(kIncreaseStrobeRange, runEdit(&RunEditCommands::OnIncreaseStrobeRange), enabledWhen(mainMapCanStepFrames)),
        row(kDecreaseStrobeRange, runEdit(&RunEditCommands::OnDecreaseStrobeRange), enabledWhen(mainMapCanStepFrames)),
        row(kToggleStrobing, createDisplay(&CreateDisplayCommands::OnToggleStrobing), scene())
            .keys(11, "Toggle Strobing", "Ctrl+Shift+S"),
    };
}

// The Options and Help menus.
std::vector<MainCommandRow> optionsHelpMenuRows()
{
    using namespace CommandIds;
    // Version Control and Help have no update entry, so the frame's map holds a handler for them
    // but never sets their state. Forum and Getting Started do have an entry, with the default
    // rule.
    return {
        row(kDisplayOptions, windowDialog(&WindowDialogCommands::OnDisplayOptions), always()).menu("&Display..."),
        row(kKeyboardOptions, windowDialog(&WindowDialogCommands::OnKeyboard), always()).menu("&Keyboard..."),
        row(kVersionControl, run([](const MainCommandContext& context, int) { context.services.showVersionControlDialog(); }),
            noEntry()).menu("&Version Control..."),
        row(kHelp, help(&HelpCommands::OnHelp), noEntry()).menu("kestrova &Help").keys(53, "Help", "F1"),
        row(kForum, help(&HelpCommands::OnForum), noChange()).menu("kestrova &Forum"),
        row(kGettingStarted, gettingStarted(), noChange()).menu("kestrova &Getting Started"),
    };
}

// The developer commands and the viewport context menu's.
std::vector<MainCommandRow> developerContextRows()
{
    using namespace CommandIds;
    // The select and show/hide rows cover id ranges, one id for each item of a list made at run
    // time. Their handler gets the id and works out the item from it, so the ranges' bounds in
    // CommandIds limit how many items such a list can offer.
    return {
        row(kStartProfiler,
            run([](const MainCommandContext&, int) { GraphEngine::startProfiler(GraphEngine::kProfilerFileName); }), scene()),
        row(kStressTestTimeRuler, windowDialog(&WindowDialogCommands::OnStressTestTimeRuler), noEntry()),
        row(kSelectCamera, createDisplay(&CreateDisplayCommands::OnSelectCamera), always()).popup("Select Camera"),
        rangeRow(kFirstSelectItem, kLastSelectItem, createDisplay(&CreateDisplayCommands::OnSelectCharacter), always()),
        rangeRow(kFirstShowHideItem, kLastShowHideItem, createDisplay(&CreateDisplayCommands::OnShowHideCharacter), always()),
        row(kSaveSceneThroughMode, windowDialog(&WindowDialogCommands::OnSaveScene), noEntry()),
    };
}

} // namespace

// The frame's commands, menu by menu in the menu bar's order.
const std::vector<MainCommandRow>& rows()
{
    // Built once, on the first call; C++ guarantees that a local static is initialised only once
    // even if threads meet here. Callers may keep pointers into the table, as find returns them,
    // because it is never changed afterwards.
    static const std::vector<MainCommandRow> table = [] {
        std::vector<MainCommandRow> joined;
        // An array of plain function pointers, one for each group of rows. A new group must be
        // added here or its commands are not found, labelled or registered.
        std::vector<MainCommandRow> (*const menus[])() = {
            &fileMenuRows, &editMenuRows, &viewMenuPaneRows, &viewMenuDisplayRows,
            &viewMenuLayoutRows, &characterMenuRows, &environmentMenuRows, &simulationMenuRows,
            &optionsHelpMenuRows, &developerContextRows,
        };
        for (const auto menu : menus) {
            std::vector<MainCommandRow> part = menu();
            // The rows hold std::function objects and are moved, not copied, since part is thrown
            // away at the end of each round.
            joined.insert(joined.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        }
        return joined;
    }();
    return table;
}

const std::vector<MainCommandRow>& otherRows()
{
    using namespace CommandIds;
    // Shorthand for commands that the application object runs. With elsewhere() and noEntry() such
    // a row adds nothing to the frame's map and serves the lookups for labels, keys and
    // isApplicationCommand.
    const auto application = [](int id, void (ApplicationCommands::*handler)()) {
        return row(id, elsewhere(), noEntry()).toApplication(handler);
    };
    // A viewport command: the view runs it, the frame's map holds nothing.
    const auto view = [](int id, std::function<void(ViewportCommands&, int)> handler) {
        // The handler has to come from toView, because findViewRow recognises a viewport command
        // by it.
        return row(id, elsewhere(), noEntry()).toView(std::move(handler));
    };
    // Adapts a method without arguments to the form toView expects, as viewInput does for input
    // codes. The result keeps only the member pointer and so does not depend on this helper after
    // the function returns.
    const auto layout = [](void (ViewportCommands::*handler)()) {
        return [handler](ViewportCommands& view, int) { (view.*handler)(); };
    };
    // The matching adapter for viewCheck: it turns a query method of the viewport into a condition
    // and ignores the id.
    const auto isTrue = [](bool (ViewportCommands::*query)()) {
        return [query](ViewportCommands& view, int) { return (view.*query)(); };
    };
    // A viewport camera's command shows the camera of that name; the
    // context menu captions it with the name.
    const auto camera = [&view](int id, const char* name) {
        // The name does three jobs: it picks the camera, decides the check mark and is the
        // caption. The stored functions keep just the pointer to it, so it must be a literal. The
        // reference to the helper "view" is used only while the table is being built.
        return view(id, [name](ViewportCommands& target, int) { target.showCamera(name); })
            .viewCheck([name](ViewportCommands& target, int) { return target.showsCamera(name); })
            .popup(name);
    };
    // Of these rows only the recent-file range adds anything to the frame's map, namely its update
    // rule. The others use elsewhere() and noEntry(), so build() passes over them. The camera list
    // turns an id into a position by subtracting the first id: kFirstCameraList + 3 shows camera
    // 3, counting from 0.
    static const std::vector<MainCommandRow> table = {
        // The application object's file commands, About and Exit.
        application(kNewScene, &ApplicationCommands::onFileNew).menu("&New Scene...", "N&ew Scene...").keys(0, "New Scene", "Ctrl+N"),
        application(kOpenScene, &ApplicationCommands::onFileOpen).menu("&Open Scene...", "Open S&cene...").keys(1, "Open Scene", "Ctrl+O"),
        application(kNewCharacter, &ApplicationCommands::onNewCharacter).menu("N&ew Character...", "&New Character..."),
        application(kOpenCharacter, &ApplicationCommands::onOpenCharacter).menu("Open &Character...", "&Open Character..."),
        // "Recent File" stands for the recent-file list, which the frame's
        // menus show in its place, one item per file; while the list is
        // empty it shows greyed, having nothing to open.
        rangeRow(kFirstRecentFile, kLastRecentFile, elsewhere(),
                 enabledWhen([](const MainCommandContext& context) {
                     // The list is fetched again on each update, so the item becomes enabled as
                     // soon as the first file is recorded. One answer holds for the whole range of
                     // ids.
                     return !context.services.getRecentFileMenuTexts().empty();
                 }))
            .menu("Recent File")
            .toApplication(&ApplicationCommands::onOpenRecentFile),
        application(kAbout, &ApplicationCommands::onAppAbout).menu("&About kestrova..."),
        application(kExit, &ApplicationCommands::onAppExit).menu("Exi&t", "E&xit"),

        // The viewport view's own commands.
        view(kToggleCoordinateSystem, viewInput(Input::kToggleCoordinateSystem))
            .menu("&Toggle Coordinate System", "Toggle &Coordinate System")
            .keys(33, "Toggle Coordinate System", "X"),
        view(kFocusViewport, viewInput(Input::kFocusViewport)).menu("Focus Viewport").keys(24, "Focus Viewport", "Ctrl+F"),
        view(kResetViewport, viewInput(Input::kResetViewport)).menu("Reset Viewport").keys(25, "Reset Viewport", "Ctrl+R"),
        view(kOrthoLock, layout(&ViewportCommands::toggleOrthoLock))
            .viewCheck(isTrue(&ViewportCommands::isOrthoLocked))
            .menu("Ortho Lock"),
        view(kToggleMultipleViewports, viewInput(Input::kToggleMultiView)).keys(9, "Toggle Multiple Viewports", "V"),
        view(kPerspectiveView, viewInput(Input::kPerspectiveView)).keys(14, "Perspective View", "P"),
        view(kFrontBackView, viewInput(Input::kFrontBackView)).keys(15, "Front/Back View", "F"),
        view(kLeftRightView, viewInput(Input::kLeftRightView)).keys(16, "Left/Right View", "L"),
        view(kTopBottomView, viewInput(Input::kTopBottomView)).keys(17, "Top/Bottom View", "T"),
        view(kCustomView1, viewInput(Input::kTopLeftViewport)).keys(18, "Custom View 1", "1"),
        view(kCustomView2, viewInput(Input::kTopRightViewport)).keys(19, "Custom View 2", "2"),
        view(kCustomView3, viewInput(Input::kBottomLeftViewport)).keys(20, "Custom View 3", "3"),
        view(kCustomView4, viewInput(Input::kBottomRightViewport)).keys(21, "Custom View 4", "4"),
        view(kZoomIn, viewInput(Input::kZoomIn)).keys(22, "Zoom In", "NUMPLUS"),
        view(kZoomOut, viewInput(Input::kZoomOut)).keys(23, "Zoom Out", "NUMSUB"),
        view(kMultiView, layout(&ViewportCommands::showFourViews)).viewCheck(isTrue(&ViewportCommands::showsFourViews)),
        view(kCurrentViewOnly, layout(&ViewportCommands::showCurrentViewOnly))
            .viewCheck(isTrue(&ViewportCommands::showsCurrentViewOnly)),
        // The toolbar's toggle shows no check mark.
        view(kToggleMultipleViewportsButton, layout(&ViewportCommands::toggleViewLayout))
            .withButton({kToolbarPlain, {.normal = 727, .pressed = 729, .hot = 728}, "Toggle Multiple Viewports"}),
        view(kLinkedCameras, layout(&ViewportCommands::toggleLinkedCameras))
            .viewCheck(isTrue(&ViewportCommands::areCamerasLinked)),
        camera(kPerspCamera, "Perspective View"),
        camera(kTopCamera, "Top View"),
        camera(kSideCamera, "Left View"),
        camera(kFrontCamera, "Front View"),
        camera(kBottomCamera, "Bottom View"),
        camera(kRightCamera, "Right View"),
        camera(kBackCamera, "Back View"),
        // "cam1" to "cam9" show the list's cameras 0 to 8, "cam0" the tenth.
        rangeRow(kFirstCameraList, kLastCameraList, elsewhere(), noEntry())
            .toView([](ViewportCommands& target, int id) { target.showListedCamera(id - kFirstCameraList); })
            .viewCheck([](ViewportCommands& target, int id) { return target.showsListedCamera(id - kFirstCameraList); }),
    };
    return table;
}

const MainCommandRow* find(int id)
{
    // Searches in table order and returns the first row whose range holds the id. An id listed
    // twice would be answered by its first row, and rows() comes before otherRows(), so ids and
    // ranges should not overlap.
    for (const std::vector<MainCommandRow>* list : {&rows(), &otherRows()})
        for (const MainCommandRow& entry : *list)
            if (id >= entry.first && id <= entry.last)
                return &entry;
    // An unknown id is not an error here. The callers decide: the text lookups throw, while
    // findViewRow and isApplicationCommand just say no.
    return nullptr;
}

const char* menuLabel(int id, bool characterMenu)
{
    // Returns the label as written, with its "&" and any tab and key text, ready for a menu. Use
    // plainLabel for text that is shown elsewhere.
    const MainCommandRow* entry = find(id);
    // An id without a label is a mistake in the tables or in the menu that asks, so it is reported
    // as a logic_error that names the id and not shown as an empty item.
    if (!entry || !entry->label)
        throw std::logic_error("command " + std::to_string(id) + " has no menu label");
    // Save Scene has one label and gives it for both menu bars, while New Scene gives "&New
    // Scene..." or "N&ew Scene...", whose underlined letters differ.
    return characterMenu && entry->characterLabel ? entry->characterLabel : entry->label;
}

std::string plainLabel(const char* label)
{
    std::string text;
    // Stops at the tab, behind which a label carries its key text: "&Save Scene\tCtrl+S" becomes
    // "Save Scene".
    for (const char* at = label; *at && *at != '\t'; ++at) {
        if (*at == '&') {
            // Reading at[1] is within bounds, because the text ends in a zero that can be read. A
            // single "&" is skipped, and one at the very end simply disappears.
            if (at[1] != '&')
                continue;
            // Steps over the first of two ampersands, so that "A && B" keeps one of them and gives
            // "A & B".
            ++at;
        }
        text += *at;
    }
    return text;
}

std::string popupCaption(int id)
{
    const MainCommandRow* entry = find(id);
    // A caption of its own comes before the menu label, which matters for rows that have no label,
    // such as the viewport cameras.
    if (entry && entry->popupLabel)
        return entry->popupLabel;
    // Trailing dots are kept here, unlike in buttonText: "Load Viewport..." is shown in the
    // viewport menu with its dots.
    if (entry && entry->label)
        return plainLabel(entry->label);
    // Reached both for an unknown id and for a row with neither text, so an item added to the
    // viewport menu without a caption is noticed at once.
    throw std::logic_error("command " + std::to_string(id) + " has no caption for the viewport menu");
}

std::string buttonText(int id, bool characterSet)
{
    const MainCommandRow* entry = find(id);
    // Asking for the tooltip of a command without a button is treated as a programming error, even
    // if the row has a label that could have served.
    if (!entry || !entry->button)
        throw std::logic_error("command " + std::to_string(id) + " has no toolbar button");
    const MainCommandButton& look = *entry->button;
    // The character wording is tried first and only for the character toolbar. The save button
    // gives "Save Character" there and "Save Scene" otherwise; buttons without a second text go on
    // to the next step.
    if (characterSet && look.characterText)
        return look.characterText;
    if (look.text)
        return look.text;
    // With no tooltip written, the menu label must stand in. A button row therefore needs at least
    // one of the two.
    if (!entry->label)
        throw std::logic_error("command " + std::to_string(id) + " has no tooltip");
    std::string text = plainLabel(entry->label);
    const std::string dots = "...";
    // The size test comes first, because for a shorter text the subtraction would wrap round to a
    // huge position. For "&Import..." the plain text "Import..." has 9 characters, the last 3
    // match, and erasing from position 6 leaves "Import".
    if (text.size() >= dots.size() && text.compare(text.size() - dots.size(), dots.size(), dots) == 0)
        text.erase(text.size() - dots.size());
    return text;
}

const MainCommandRow* findViewRow(int id)
{
    const MainCommandRow* entry = find(id);
    // Null means either an unknown id or a row the viewport does not run, so one test is enough
    // for a caller that sends commands to the view. The grid row is found here although the frame
    // has a handler for it too.
    return entry && entry->viewRun ? entry : nullptr;
}

bool isApplicationCommand(int id)
{
    const MainCommandRow* entry = find(id);
    // Depends on toApplication having been called, not on the table a row stands in: Save Scene's
    // menu item is in rows() and still counts.
    return entry && entry->applicationRun;
}

std::vector<KeyCommand> keyCommands()
{
    // The result is in table order and not in order of place: it begins with Save Scene at place
    // 2, and New Scene at place 0 comes only after the whole of rows(). A caller that needs the
    // profiles' order must sort by place. For a range only its first id is given a key.
    std::vector<KeyCommand> commands;
    for (const std::vector<MainCommandRow>* list : {&rows(), &otherRows()})
        for (const MainCommandRow& entry : *list)
            if (entry.key.name)
                commands.push_back({entry.first, entry.key.name, entry.key.place, entry.key.defaultKey});
    return commands;
}

void build(const MainCommandContext& context, platform::ui::CommandMap& map)
{
    // Joined into one list so that the recent files' update rule in otherRows() is registered too.
    // This local copy is gone when the function ends, so nothing stored in the map may refer to
    // it.
    std::vector<MainCommandRow> entries = rows();
    entries.insert(entries.end(), otherRows().begin(), otherRows().end());
    for (const MainCommandRow& entry : entries) {
        // False for rows made with elsewhere(), whose commands are then left for the application
        // object or the viewport to run.
        if (entry.action.run) {
            // A copy for the lambda to own, because entry refers to the local list.
            auto action = entry.action.run;
            // The context is copied, but it is made of references, so the copy still points to the
            // same command classes, services and window. These must live as long as the map is
            // used.
            map.addCommandRange(entry.first, entry.last, [context, action](int id) { action(context, id); });
        }
        // Rows made with noEntry() stop here, after their handler, if they have one, has been
        // added.
        if (!entry.update.hasEntry)
            continue;
        const MainUpdateRule rule = entry.update;
        // The id is ignored, so all commands of a range get the same state.
        map.addUpdateRange(entry.first, entry.last, [context, rule](int, platform::ui::CommandUpdate& update) {
            // Decided on every update and not when the map is built, which is why one map can
            // serve both scene and character documents.
            switch (rule.enabling) {
            case MainUpdateRule::Enabling::Always:
                update.enable(true);
                break;
            case MainUpdateRule::Enabling::Scene:
                update.enable(context.window.isSceneDocument());
                break;
            case MainUpdateRule::Enabling::Character:
                update.enable(context.window.isCharacterDocument());
                break;
            case MainUpdateRule::Enabling::When:
                // Called without a test for an empty function; enabledWhen() sets the condition
                // and this kind together, and a rule made by hand must do the same.
                update.enable(rule.enabledWhen(context));
                break;
            // Leaves the enabled state as the framework set it. A check mark can still be set
            // below.
            case MainUpdateRule::Enabling::Untouched:
                break;
            }
            // Only rows with a condition touch the check mark. For them it is set to true or false
            // each time, so an old mark does not remain.
            if (rule.checkedWhile)
                update.setCheck(rule.checkedWhile(context));
        });
    }
}

} // namespace MainCommandMap
