#pragma once

#include "app/controls/ImageButtonLook.h"
#include "app/shell/commands/CreateDisplayRule.h"
#include "app/shell/frame/MainCommandContext.h"
#include "app/shell/keyboard/KeyCommand.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ApplicationCommands;
class MainWindowCommands;
class OrvSMode;
class ViewportCommands;
namespace platform::ui {
class CommandMap;
}

// What the main frame runs for a command id, on the rows' context. Empty:
// the frame has no handler, and the id goes on to the document or the
// application.
struct MainCommandAction {
    std::function<void(const MainCommandContext& context, int id)> run;
    // What a creation or display command makes or shows: `run` hands it to
    // CreateDisplayCommands::run. Empty for every other command.
    std::optional<CreateDisplayRule> createRule;
    // The pane a pane command shows and hides: its control id in
    // MainPaneTable; 0 for every other command.
    int pane = 0;
};

// The rule of a command's update entry.
struct MainUpdateRule {
    enum class Enabling {
        // The item is enabled.
        Always,
        // Enabled in a scene document, or in a character document.
        Scene,
        Character,
        // Enabled when `enabledWhen` answers true.
        When,
        // The entry enables nothing; the item keeps its enabling.
        Untouched,
    };
    // False: the id has no update entry (the router's default applies).
    bool hasEntry = true;
    Enabling enabling = Enabling::Untouched;
    std::function<bool(const MainCommandContext& context)> enabledWhen;
    // When set, the check mark follows it, after the enabling.
    std::function<bool(const MainCommandContext& context)> checkedWhile;

    // The same rule with a check mark that follows `condition`.
    MainUpdateRule checked(std::function<bool(const MainCommandContext& context)> condition) const;
};

// A command's place in the keyboard profiles: the name under which every
// profile file keeps its binding, the binding's position in those files,
// and its key in the built-in profile ("Ctrl+Shift+L"). No name: no key.
struct MainCommandKey {
    const char* name = nullptr;
    int place = -1;
    const char* defaultKey = nullptr;
};

// A command's button on the main toolbar or the bottom bar: its extra style
// (ButtonPanel::kPushLikeCheckStyle, ...), its bitmaps, and its tooltip where
// that is not the menu label's text (the character set's own where the two
// sets differ).
struct MainCommandButton {
    unsigned style = 0;
    ImageButtonLook::BitmapSet bitmaps;
    const char* text = nullptr;
    const char* characterText = nullptr;
};

// One row of the command table: a command id (or the range first..last),
// its menu label, its key, what the frame runs for it and its update rule.
struct MainCommandRow {
    int first = 0;
    int last = 0;
    // The label in the menu bars (null: in no menu bar); the character menu
    // bar's own where its mnemonic differs.
    const char* label = nullptr;
    const char* characterLabel = nullptr;
    // The caption in the viewport's context menu, for a command that has no
    // menu label or whose caption there is not its label (null: the label
    // without its mnemonic and key text).
    const char* popupLabel = nullptr;
    // Its button on the main toolbar or the bottom bar, if it has one
    // (MainToolbar places it).
    std::optional<MainCommandButton> button;
    MainCommandKey key;
    MainCommandAction action;
    MainUpdateRule update;
    // What the application object runs for it, at the end of the route;
    // empty for a command of the frame, the view or the document.
    std::function<void(ApplicationCommands& application, int id)> applicationRun;
    // What the viewport view runs for it, at the start of the route while
    // there is a view, and the check mark the view answers; empty for a
    // command of no view.
    std::function<void(ViewportCommands& view, int id)> viewRun;
    std::function<bool(ViewportCommands& view, int id)> viewChecked;

    MainCommandRow menu(const char* text, const char* characterText = nullptr) const;
    MainCommandRow keys(int place, const char* name, const char* defaultKey) const;
    MainCommandRow popup(const char* caption) const;
    MainCommandRow withButton(MainCommandButton look) const;
    MainCommandRow toApplication(void (ApplicationCommands::*handler)()) const;
    // A handler told the id it runs for (the recent-file range).
    MainCommandRow toApplication(void (ApplicationCommands::*handler)(int id)) const;
    MainCommandRow toView(std::function<void(ViewportCommands& view, int id)> handler) const;
    // The view sets the check mark from the condition.
    MainCommandRow viewCheck(std::function<bool(ViewportCommands& view, int id)> condition) const;
};

// The command table of the main window: one row per command, with its id,
// menu label, key, handler and update rule (MainCommandMap.cpp). The menu
// bars list ids, the keyboard profiles take their names and default keys,
// and the frame's map is built from it. The view takes the ids of the rows
// that bind it before the frame's map, the document and the application
// theirs after it.
namespace MainCommandMap {

// The commands the frame runs or rules, in the order of the frame's map:
// the rows of each menu, written in MainCommandMap.cpp in a function named
// after it (fileMenuRows, editMenuRows, viewMenuPaneRows, ...).
const std::vector<MainCommandRow>& rows();
// The commands that the view and the application object run, named here
// for their menu labels and keys; an update rule of theirs joins the
// frame's map too.
const std::vector<MainCommandRow>& otherRows();
// The row of an id in either list; null for an id of no row.
const MainCommandRow* find(int id);
// The label of a command in the scene menu bar or the character menu bar;
// std::logic_error for an id without one.
const char* menuLabel(int id, bool characterMenu);
// The caption of a command in the viewport's context menu: its row's popup
// caption, else its menu label without "&" and key text; std::logic_error
// for an id with neither.
std::string popupCaption(int id);
// The tooltip of a command's button in the toolbar's scene or character set
// (false for the bottom bar): its row's text, else its menu label as a caption without a closing
// "..."; std::logic_error for an id without a button.
std::string buttonText(int id, bool characterSet);
// A menu label as a caption: "&&" is "&", another "&" goes, and the key
// text after a tab goes.
std::string plainLabel(const char* label);
// The row binding the viewport view for an id; null for an id the view
// does not run.
const MainCommandRow* findViewRow(int id);
// The ids the application object handles (the end of the route): the
// scene and character files, the recent files, About and Exit.
bool isApplicationCommand(int id);
// The keys of the rows, for the keyboard profiles (setKeyCommandRoutine).
std::vector<KeyCommand> keyCommands();
// Fills a frame's map from the rows, each handler and rule on the context
// (whose parts outlive the map).
void build(const MainCommandContext& context, platform::ui::CommandMap& map);

// Rows.
MainCommandRow row(int id, MainCommandAction action, MainUpdateRule update);
MainCommandRow rangeRow(int first, int last, MainCommandAction action, MainUpdateRule update);

// Actions.
// A command of the window's own (panes, layout, full screen).
MainCommandAction run(void (MainWindowCommands::*handler)());
// A handler told the id it runs for (ranges).
MainCommandAction runWithId(void (MainWindowCommands::*handler)(int id));
MainCommandAction run(std::function<void(const MainCommandContext& context, int id)> handler);
// An empty handler: the id exists and does nothing.
MainCommandAction nothing();
// No handler of the frame: the view, the document or the application runs it.
MainCommandAction elsewhere();

// Update rules.
MainUpdateRule always();
MainUpdateRule scene();
MainUpdateRule character();
// An update entry that does nothing.
MainUpdateRule noChange();
// No update entry at all.
MainUpdateRule noEntry();
// Enabled when the current mode answers true; disabled without a mode.
MainUpdateRule enabledBy(bool (OrvSMode::*query)());
MainUpdateRule enabledWhen(std::function<bool(const MainCommandContext& context)> condition);
// A scene document in which the condition holds too.
MainUpdateRule sceneWhile(std::function<bool(const MainCommandContext& context)> condition);

// Conditions of the rules.
// The viewport tool (the camera tool without a view) is one of these.
std::function<bool(const MainCommandContext&)> toolIs(std::vector<int> tools);
// The pose tool in that sub-mode.
std::function<bool(const MainCommandContext&)> poseToolModeIs(int mode);
// The engine shows the renderable type (false without an engine).
std::function<bool(const MainCommandContext&)> renderableVisible(int type);
// A fixed answer.
std::function<bool(const MainCommandContext&)> never();

} // namespace MainCommandMap
