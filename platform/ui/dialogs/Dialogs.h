#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/Image.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace platform::ui {

class Widget;

// Modal dialogs. Each goes through a hook when one is installed (tests answer
// there, so no test waits for a person); otherwise the real dialog is shown
// when a GUI application runs, and without one the request is written to
// standard error and answered with its cautious default (No, Cancel).

// None shows the text alone, as a box given no icon style does.
enum class MessageIcon { Information, Warning, Error, None };
enum class MessageButtons { Ok, YesNo, OkCancel, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };
// The window a box stays in front of: the active one, or none at all.
enum class MessageOwner { ActiveWindow, None };

struct MessageRequest {
    MessageRequest() = default;
    // The usual four, in this order; the rest keep their defaults.
    MessageRequest(std::string captionText, std::string messageText, MessageIcon iconShown = MessageIcon::Information,
                   MessageButtons buttonsShown = MessageButtons::Ok)
        : caption(std::move(captionText)), text(std::move(messageText)), icon(iconShown), buttons(buttonsShown)
    {
    }

    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    // The button Enter presses; nothing leaves the box's own choice.
    std::optional<MessageAnswer> defaultButton;
    // For a Yes/No question whose No loses something: Escape and closing the
    // box answer Cancel, though no Cancel button is shown.
    bool escapeCancels = false;
    MessageOwner owner = MessageOwner::ActiveWindow;
};

using MessageHook = std::function<MessageAnswer(const MessageRequest&)>;
MessageAnswer messageBox(const MessageRequest& request);
// Installs a hook (an empty one restores the real dialogs); returns the old one.
MessageHook setMessageHook(MessageHook hook);

// File dialogs. Filters are written "Description|pattern|Description|pattern"
// (a trailing "||" is allowed) and numbered from 1.
struct FileChoice {
    std::filesystem::path file;
    int filterIndex = 1; // the filter in force when the user chose
    std::set<int> checkedIds{}; // the child template's check boxes that were ticked
};

struct FileRequest {
    bool save = false;
    std::string filter;
    int filterIndex = 1;
    // Added to a chosen name that has none; a save dialog adds the chosen
    // filter's own extension instead when that filter names one. Empty:
    // nothing is added.
    std::string defaultExtension;
    std::filesystem::path folder; // where the dialog starts
    std::string fileName;
    std::string title{}; // empty: the dialog's own
    // The shown dialog opens existing files only and never offers "open as
    // read-only"; the flags tell a hook what the caller asked for.
    bool mustExist = false;       // open: only an existing file is accepted
    bool overwritePrompt = false; // save: an existing file is confirmed first
    bool hideReadOnly = false;    // no "open as read-only" choice
    // Controls shown below the standard ones; its check boxes start ticked
    // when their ids are in `checkedIds`.
    std::optional<DialogTemplate> childTemplate{};
    std::set<int> checkedIds{};
    // Runs when the user confirms a name, before the dialog closes; false
    // refuses the name (a hook's answer then counts as cancelled).
    std::function<bool(const FileChoice&)> onNameConfirmed{};
    // The window the dialog opens over; none: the active one.
    const Widget* owner = nullptr;
};

using FileHook = std::function<std::optional<FileChoice>(const FileRequest&)>;
// Nothing when the user cancels. An answer from the hook also passes through
// `onNameConfirmed`.
std::optional<FileChoice> fileDialog(const FileRequest& request);
FileHook setFileHook(FileHook hook);
// Where the shown dialog starts: the request's folder; without one, the
// folder of the last file a dialog of this process confirmed, else the
// user's documents folder, else the home folder (never the program's
// working folder).
std::filesystem::path fileDialogStartFolder(const FileRequest& request);

// The patterns of filter `index` (1-based), or an empty text.
std::string filterPattern(const std::string& filter, int index);
// The extension filter `index` names, without its dot: that of its first
// pattern when it is "*.ext" with no wildcard in "ext"; else an empty text.
std::string filterExtension(const std::string& filter, int index);
// `file` with `extension` added when its name has no extension.
std::filesystem::path withDefaultExtension(const std::filesystem::path& file, const std::string& extension);

// What the colour dialog opens with. Only the initial colour is needed; the
// rest left empty keeps the toolkit's own form, caption, icons and place.
struct ColorRequest {
    Color initial{};
    // Opened in its full form: the custom colours and the editor of any
    // colour shown at once.
    bool fullOpen = false;
    std::string caption;
    Image bigIcon;
    Image smallIcon;
    // The screen point the window's bottom-right corner is put on, its size
    // kept.
    struct Corner {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const Corner&) const = default;
    };
    std::optional<Corner> bottomRightAt;
};
using ColorHook = std::function<std::optional<Color>(const ColorRequest& request)>;
// The chosen colour, or nothing when the user cancels.
std::optional<Color> colorDialog(const ColorRequest& request);
std::optional<Color> colorDialog(Color initial);
ColorHook setColorHook(ColorHook hook);

// The font dialog's choice, in and out: a face, a height in pixels
// (negative: the character height, as fonts are asked for), a weight
// (400 normal, 700 bold), the two effects and the text colour.
struct FontDialogChoice {
    std::string face;
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    Color color{};
};
// What the dialog starts with; no font leaves the dialog's own.
struct FontDialogRequest {
    std::optional<FontDialogChoice> initial;
    Color initialColor{};
};
using FontHook = std::function<std::optional<FontDialogChoice>(const FontDialogRequest& request)>;
// The chosen font and colour, or nothing when the user cancels.
std::optional<FontDialogChoice> fontDialog(const FontDialogRequest& request);
FontHook setFontHook(FontHook hook);

// Opens a document (or a web address) with the desktop's application for it;
// false when that could not be started. The hook receives the file's path or
// the address.
using OpenHook = std::function<bool(const std::string& target)>;
bool openDocument(const std::filesystem::path& file);
bool openUrl(const std::string& url);
OpenHook setOpenHook(OpenHook hook);

} // namespace platform::ui
