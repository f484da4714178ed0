/*
 * Puts menus, dockable bars, a scrolling drawing and a status bar around a CMainFrame, which keeps
 * the state. Commands, field edits and mouse clicks go to the frame or its view, and refresh()
 * then reads everything shown back from there; pointer moves repaint the drawing alone.
 * m_refreshing stops refresh() from entering itself and keeps the values it writes into fields
 * from being taken for edits. Construction builds the bars before docking them, as docking
 * measures their controls, and the dock layout must exist before layOut() or refresh() runs.
 */
#include "pelmorra/gui/MainWindow.h"

#include "pelmorra/gui/AboutWindow.h"
#include "pelmorra/gui/NumberDialog.h"
#include "pelmorra/gui/PreviewWindow.h"

#include "pelmorra/PelmorraCommands.h"
#include "pelmorra/Screentone.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Font.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/ApplicationProfile.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

using namespace platform::ui;
namespace Cmd = PelmorraCommand;

namespace {

// Shared by all controls of a bar. barSize() and arrange() both count with it, so a control of
// another height would need a change in both.
constexpr int kButtonHeight = 24;
constexpr int kFieldWidth = 58;
constexpr int kSeparatorWidth = 6;
// Space around a bar's controls inside its pane.
constexpr int kBarPadding = 3;

// The bars' panes, by their toolbar resources.
constexpr int kToolboxBar = 128;
constexpr int kArtBar = 130;
constexpr int kPlayBar = 139;
constexpr int kRangeBar = 141;
constexpr int kFrameControlBar = 143;
constexpr int kScreentoneBar = 145;

// The classic caption gradient of the bars' panes.
constexpr Color kActiveCaptionStart{0, 0, 128};
constexpr Color kActiveCaptionEnd{16, 132, 208};
constexpr Color kInactiveCaptionStart{128, 128, 128};
constexpr Color kInactiveCaptionEnd{192, 192, 192};
// The window's own face behind the bars' controls, against which the
// pressed tool buttons show.
constexpr Color kBarFace{239, 239, 239};
// Handed to the dock layout as the bottom bar's height, and used again in layOut() to place the
// two labels inside it.
constexpr int kStatusHeight = 22;
constexpr int kCounterWidth = 90;

// One row of the prompt table. The text points at a string literal, so rows need no ownership.
// Commands may lack a row, as kNeighbourMerge does; their prompt is then empty and the status bar
// shows its idle text.
struct PromptText {
    int id;
    const char* text;
};

// Status text, then the tooltip after the line break.
const PromptText kPrompts[] = {
    {Cmd::kFileNew, "Create a new document\nNew"},
    {Cmd::kFileOpen, "Open an existing document\nOpen"},
    {Cmd::kFileSave, "Save the active document\nSave"},
    {Cmd::kExportGif, "Exports active document as an animated GIF.\nExport As GIF"},
    {Cmd::kPreviousFrame, "Changes active frame to the previous frame.\nPrevious Frame"},
    {Cmd::kNextFrame, "Changes active frame to the next frame.\nNext Frame"},
    {Cmd::kDeleteFrame, "Deletes active frame.\nDelete frame"},
    {Cmd::kInsertFrame, "Insert frame from clipboard.\nInsert frame"},
    {Cmd::kClearFrame, "Clears contents of active frame.\nClear frame"},
    {Cmd::kViewArtBar, "Shows or hides the bottom toolbar.\nToggle bottom toolbar on/off."},
    {Cmd::kZoomDialog, "Zooms the picture.\nZoom"},
    {Cmd::kTimeInterval, "Sets the time interval between pictures.\nTime Delay"},
    {Cmd::kPreview, "Displays a preview of the finished animation.\nPreview"},
    {Cmd::kDelayField, "Adjusts the active frame's time delay.\nTime delay"},
    {Cmd::kSelect, "Selects a rectangular part of the picture to move, copy, or edit.\nSelect"},
    {Cmd::kPencil, "Draws a free-form line with desired width.\nPencil"},
    {Cmd::kFill, "Flood-fills an area with desired color.\nFlood-fill"},
    {Cmd::kLine, "Draws a straight line.\nLine"},
    {Cmd::kPolygon, "Draws a Polygon.\nPolygon"},
    {Cmd::kRectangle, "Draws a rectangle.\nRectangle."},
    {Cmd::kSolidRectangle, "Draws a solid-fill rectangle.\nSolid-Fill Rectangle"},
    {Cmd::kEllipse, "Draws an elipse.\nElipse"},
    {Cmd::kSolidEllipse, "Draws a solid-fill elipse.\nSolid-Fill Elipse"},
    {Cmd::kBrushWidth, "Adjusts the brush width in pixels.\nBrush width"},
    {Cmd::kExportBmp, "Export As BMP\nExport As BMP"},
    {Cmd::kTracePrevious, "Displays low-opacity image of previous frame.\nTrace Previous"},
    {Cmd::kTraceNext, "Displays low-opacity image of the next frame.\nTrace Next"},
    {Cmd::kReverse, "Reverses the colors assigned.\nReverse"},
    {Cmd::kZoomField, "Zooms image to selected amount.\nZoom"},
    {Cmd::kPreviewToFrame, "Previews the animation to selected frame.\nPreview to Frame"},
    {Cmd::kModeScale, "拡大縮小\n拡大縮小"},
    {Cmd::kModeProportionalScale, "等比拡大縮小\n等比拡大縮小"},
    {Cmd::kModeRotate, "回転\n回転"},
    {Cmd::kModeFree, "自由変形\n自由変形"},
    {Cmd::kBackTen, "10 コマ戻る\n10 コマ戻る"},
    {Cmd::kBackOne, "1 コマ戻る\n1 コマ戻る"},
    {Cmd::kForwardOne, "1 コマ進む\n1 コマ進む"},
    {Cmd::kForwardTen, "10 コマ進む\n10 コマ進む"},
    {Cmd::kFirstFrame, "最初に移動\n最初に移動"},
    {Cmd::kLastFrame, "最後に行く\n最後に行く"},
    {Cmd::kScreentone0, "塗り潰しパターン1\n塗り潰しパターン1"},
    {Cmd::kScreentone0 + 1, "塗り潰しパターン2\n塗り潰しパターン2"},
    {Cmd::kScreentone0 + 2, "塗り潰しパターン3\n塗り潰しパターン3"},
    {Cmd::kScreentone0 + 3, "塗り潰しパターン4\n塗り潰しパターン4"},
    {Cmd::kScreentone0 + 4, "塗り潰しパターン5\n塗り潰しパターン5"},
    {Cmd::kScreentone0 + 5, "塗り潰しパターン6\n塗り潰しパターン6"},
    {Cmd::kScreentone0 + 6, "塗り潰しパターン7\n塗り潰しパターン7"},
    {Cmd::kScreentone7, "塗り潰しパターン8\n塗り潰しパターン8"},
    {Cmd::kWidthSpin, "Adjusts the brush width by 1 pixel.\nBrush width"},
    {Cmd::kDelaySpin, "Adjusts active frame's time delay by 1 millisecond.\nTime delay"},
    {Cmd::kCopy, "Copies the selection and puts it on the clipboard.\nCopy"},
    {Cmd::kCut, "Cuts the selection and puts it on the clipboard.\nCut"},
    {Cmd::kPaste, "Inserts the contents of the clipboard.\nPaste"},
    {Cmd::kUndo, "Undoes the last action.\nUndo"},
    {Cmd::kRedo, "Redoes the previously undone action.\nRedo"},
    {Cmd::kHelpContents, "Shows pelmorra help.\nContents"},
};

// Commands whose buttons show a pressed state.
bool IsCheckable(int id)
{
    // The range tests rely on the tools, the selection modes and the screentones each having
    // consecutive command numbers, such as 32787 to 32795 for the tools. A new tool numbered
    // outside its range would never show as pressed.
    return (id >= Cmd::kSelect && id <= Cmd::kSolidEllipse) || (id >= Cmd::kModeScale && id <= Cmd::kModeFree) ||
        (id >= Cmd::kScreentone0 && id <= Cmd::kScreentone7) || id == Cmd::kReverse || id == Cmd::kTracePrevious ||
        id == Cmd::kTraceNext;
}

// Text width of a caption: Latin letters are narrow, Japanese ones wide.
int TextWidth(const std::string& text)
{
    // An estimate that needs no font. Bytes of the form 10xxxxxx continue a UTF-8 character and
    // add nothing, so "New" counts 3 * 8 = 24 and "回転", six bytes long, counts 2 * 13 = 26.
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            width += 8;
        else if ((c & 0xC0) != 0x80)
            width += 13; // the first byte of a wide character
    }
    return width;
}

// Exclusive-or of one pixel, for the selection's outline and handles.
void Invert(Image& image, int x, int y)
{
    // Outline and handle points may lie outside the part of the drawing in sight, so callers pass
    // them unchecked and they are dropped here.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    // Inverting twice restores the colour, which is why the outline stays visible as a line of
    // original pixels where it crosses a handle.
    const Color c = image.pixel(x, y);
    image.setPixel(x, y, Color{static_cast<std::uint8_t>(255 - c.red), static_cast<std::uint8_t>(255 - c.green),
                               static_cast<std::uint8_t>(255 - c.blue)});
}

void InvertLine(Image& image, ImagePoint a, ImagePoint b)
{
    // The same error stepping as FramePainter's lines, with both ends drawn. `a` is a copy and
    // serves as the moving position.
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Invert(image, a.x, a.y);
        if (a.x == b.x && a.y == b.y)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            a.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            a.y += sy;
        }
    }
}

// Holds the window's refreshing flag for one refresh, and clears it on
// every way out, so that a failure never leaves the window unrefreshed.
class RefreshScope {
public:
    // The flag is set and later cleared outright, not put back to an earlier value, so scopes must
    // not be nested; refresh() tests the flag before it opens one.
    explicit RefreshScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RefreshScope() { m_flag = false; }
    // A copy would clear the flag when it died, while the first scope was still running.
    RefreshScope(const RefreshScope&) = delete;
    RefreshScope& operator=(const RefreshScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

std::string MainWindow::Prompt(int id)
{
    // The first row with the id wins. An unknown id is no error and gives an empty string, which
    // callers must be ready for.
    for (const PromptText& p : kPrompts)
        if (p.id == id)
            return p.text;
    return {};
}

std::string MainWindow::Tooltip(int id)
{
    const std::string prompt = Prompt(id);
    const size_t at = prompt.find('\n');
    // Takes what follows the line break: "Zooms the picture.\nZoom" gives "Zoom". A prompt without
    // a break serves whole, as both texts.
    return at == std::string::npos ? prompt : prompt.substr(at + 1);
}

std::string MainWindow::StatusText(int id)
{
    const std::string prompt = Prompt(id);
    // Without a line break find() returns npos, and substr() then keeps the whole prompt.
    return prompt.substr(0, prompt.find('\n'));
}

MainWindow::MainWindow(CMainFrame& frame, std::filesystem::path folder)
    : m_frame(frame), m_folder(std::move(folder)), m_form("pelmorra"), m_viewBox(m_form), m_view(m_viewBox),
      m_status(m_form), m_statusMessage(m_status, kIdleText), m_statusCounter(m_status, "000/000")
{
    m_form.setClientSize(kClientWidth, kClientHeight);
    // The menus and bars fill the item, button and field maps that refresh() walks, so both are
    // built before anything is shown.
    buildMenus();
    buildBars();

    // Translates the widget's buttons into the view's, so the view needs no widget types. Whatever
    // is not the left button counts as the right one.
    const auto button = [](ImageView::MouseButton b) {
        return b == ImageView::MouseButton::Left ? CPelmorraView::Button::Left : CPelmorraView::Button::Right;
    };
    m_view.onButtonDown([this, button](ImageView::MouseButton b, int x, int y) {
        // A click can change far more than the picture, such as which commands are enabled or the
        // field values, hence the full refresh after it.
        m_frame.GetView().OnButtonDown(button(b), x, y);
        refresh();
    });
    m_view.onButtonUp([this, button](ImageView::MouseButton b, int x, int y) {
        m_frame.GetView().OnButtonUp(button(b), x, y);
        refresh();
    });
    m_view.onDoubleClick([this, button](ImageView::MouseButton b, int x, int y) {
        m_frame.GetView().OnButtonDblClk(button(b), x, y);
        refresh();
    });
    m_view.onPointerMove([this](int x, int y) {
        CPelmorraView& view = m_frame.GetView();
        // The cursor is chosen from the view's state before the move is handled. Unchanged leaves
        // the present shape alone.
        switch (view.CursorAt(x, y)) {
        case CPelmorraView::Cursor::Drawing:
            setCursor(m_view, CursorShape::Cross);
            break;
        case CPelmorraView::Cursor::Default:
            setCursor(m_view, CursorShape::Arrow);
            break;
        case CPelmorraView::Cursor::Unchanged:
            break;
        }
        view.OnMouseMove(x, y);
        // Moves come in quick succession, so only the drawing is brought up to date here; menus,
        // fields and the frame counter wait for the next refresh().
        paintView();
    });
    // The picture covers only the part in sight, so scrolling or resizing the box needs a new one.
    m_viewBox.onViewChange([this] { paintView(); });

    // The frame decides about closing; its answer goes straight back to the form.
    m_form.onClose([this] { return m_frame.OnClose(); });
    // Creates m_layout, which layOut() uses without a check, so it comes before the resize handler
    // is installed and before the first layOut().
    dockBars();
    m_form.onFilesDropped([this](const std::vector<std::filesystem::path>& files) {
        m_frame.OnDropFiles(files);
        refresh();
    });
    // After the dock layout's own handler, which this one calls.
    m_form.onResize([this](int, int) { layOut(); });
    installDialogs();
    if (Application* app = Application::instance())
        m_previousExceptionHandler = app->setExceptionHandler([](std::exception_ptr error) {
            // An exception_ptr cannot be read directly; throwing it again is how the handler gets
            // at the message. The error is reported in a box and the application carries on.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                messageBox({CMainFrame::kAppName, e.what(), MessageIcon::Error, MessageButtons::Ok});
            }
        });
    layOut();
    refresh();
}

MainWindow::~MainWindow()
{
    // Gives the application back the handler that was in place before this window, so errors after
    // its end are handled as they were before.
    if (Application* app = Application::instance())
        app->setExceptionHandler(std::move(m_previousExceptionHandler));
    // Saved while the panes still exist; dockBars() reads the same section of the same profile at
    // the next start.
    m_layout->saveState(platform::ui::ApplicationProfile(CMainFrame::kRegistryKey, CMainFrame::kProfileName),
                        kBarStateSection);
    // Some of the installed dialogs hold `this`, and the frame is only referenced here and can
    // live longer, so they are taken away before the window goes.
    m_frame.SetDialogs({});
}

std::unique_ptr<NumberDialog> MainWindow::newDialog(int width, int height)
{
    // The order of the fields is the order of the answers: installDialogs() reads the width from
    // index 0 and the height from index 1.
    return std::make_unique<NumberDialog>(
        "New", "Dimensions",
        std::vector<NumberDialog::Field>{{"&Width", CPelmorraDoc::kMinNewSize, CPelmorraDoc::kMaxSize, width},
                                         {"&Height", CPelmorraDoc::kMinNewSize, CPelmorraDoc::kMaxSize, height}});
}

std::unique_ptr<NumberDialog> MainWindow::zoomDialog(int zoom)
{
    return std::make_unique<NumberDialog>("Zoom Image", "", std::vector<NumberDialog::Field>{{"&Zoom :", 1, 10, zoom}});
}

std::unique_ptr<NumberDialog> MainWindow::timeIntervalDialog(int delay)
{
    return std::make_unique<NumberDialog>("Time Interval", "",
                                          std::vector<NumberDialog::Field>{{"Set &Time Interval :", 1, 65535, delay}});
}

void MainWindow::installDialogs()
{
    // The frame asks its questions through these functions and so needs no knowledge of dialog
    // widgets. Those that ask for values report Cancel as false or an empty optional.
    CMainFrame::Dialogs d;
    d.newDocument = [](int& width, int& height) {
        const auto dialog = newDialog(width, height);
        const auto values = dialog->ask();
        // On Cancel the caller's width and height stay as they were; they are written only once
        // both answers are there.
        if (!values)
            return false;
        width = (*values)[0];
        height = (*values)[1];
        return true;
    };
    d.zoom = [](int zoom) -> std::optional<int> {
        const auto values = zoomDialog(zoom)->ask();
        return values ? std::optional<int>((*values)[0]) : std::nullopt;
    };
    d.timeInterval = [](int delay) -> std::optional<int> {
        const auto values = timeIntervalDialog(delay)->ask();
        return values ? std::optional<int>((*values)[0]) : std::nullopt;
    };
    d.preview = [](CPreviewDialog& preview) {
        // The window lives just for this call and borrows the preview object, which stays with the
        // caller.
        PreviewWindow window(preview);
        window.showModal();
    };
    d.about = [this] {
        AboutWindow about(m_frame.Readme(), m_folder);
        about.showModal();
    };
    d.exit = [this] { m_form.close(); };
    m_frame.SetDialogs(std::move(d));
}

void MainWindow::showPrompt(Widget& control, int id)
{
    // As the status bar's fly-by help: the prompt while the pointer is over
    // the control, the idle text again once it leaves.
    control.onHover([this, id](bool inside) {
        // Leaving the control and entering one whose id has no prompt both end in an empty text,
        // so one test brings back the idle text.
        const std::string text = inside ? StatusText(id) : std::string();
        m_statusMessage.setText(text.empty() ? kIdleText : text);
    });
}

void MainWindow::nextPane(bool forward)
{
    // The panes are the drawing and each bar that is shown; a bar takes the
    // focus at its first control that can be used.
    struct Pane {
        Widget* target;
        std::vector<Widget*> controls;
    };
    // The drawing comes first, so it is index 0 and there is always at least one pane to go to.
    std::vector<Pane> panes{{&m_view, {&m_view}}};
    for (Bar& bar : m_bars) {
        if (!bar.pane->visible())
            continue;
        Pane pane{nullptr, {}};
        for (const auto& item : bar.items) {
            // Labels share the item list with the usable controls but cannot take part in focus,
            // so they are passed over.
            if (dynamic_cast<Label*>(item.get()))
                continue;
            // Disabled controls are listed too, since the list is used to find the focus; only the
            // target has to be enabled.
            pane.controls.push_back(item.get());
            if (!pane.target && item->enabled())
                pane.target = item.get();
        }
        // A bar whose controls are all disabled is left out, which keeps every target below
        // non-null.
        if (pane.target)
            panes.push_back(std::move(pane));
    }
    const auto holdsFocus = [](const Pane& pane) {
        return std::any_of(pane.controls.begin(), pane.controls.end(), [](Widget* w) { return w->hasFocus(); });
    };
    const auto count = static_cast<std::ptrdiff_t>(panes.size());
    const auto at = std::find_if(panes.begin(), panes.end(), holdsFocus) - panes.begin();
    std::ptrdiff_t next;
    // With the focus in no pane, forward starts at the first and backward at the last. Otherwise
    // the step wraps: with 4 panes, backward from 0 gives (0 + 3) % 4 = 3, and adding count - 1
    // avoids a negative remainder.
    if (at == count)
        next = forward ? 0 : count - 1;
    else
        next = (at + (forward ? 1 : count - 1)) % count;
    panes[static_cast<std::size_t>(next)].target->setFocus();
}

void MainWindow::command(int id)
{
    // Menu items, buttons and command shortcuts all come through here, so a command behaves the
    // same however it is given and the window is brought up to date after each one.
    m_frame.OnCommand(id);
    refresh();
}

// --- menus -----------------------------------------------------------------------

void MainWindow::buildMenus()
{
    Menu& bar = m_form.menuBar();
    const auto item = [this](Menu& menu, const std::string& caption, int id) {
        MenuItem& added = menu.addItem(caption, [this, id] { command(id); });
        // The status bar shows the highlighted item's prompt while the menu
        // is open, and the idle text again once it closes.
        added.onHighlight([this, id] {
            const std::string text = StatusText(id);
            m_statusMessage.setText(text.empty() ? kIdleText : text);
        });
        // refresh() reaches the item through this map to enable or check it. The map holds one
        // item per id, so a second menu item with the same command would displace the first.
        m_menuItems[id] = &added;
    };
    const auto menu = [this, &bar](const std::string& caption) -> Menu& {
        Menu& added = bar.addSubmenu(caption);
        added.onHide([this] { m_statusMessage.setText(kIdleText); });
        return added;
    };
    Menu& file = menu("&File");
    item(file, "&New\tCtrl+N", Cmd::kFileNew);
    item(file, "&Open...\tCtrl+O", Cmd::kFileOpen);
    item(file, "&Save\tCtrl+S", Cmd::kFileSave);
    item(file, "Save &As...", Cmd::kFileSaveAs);
    file.addSeparator();
    item(file.addSubmenu("Import"), "pmr", Cmd::kImport);
    Menu& exportMenu = file.addSubmenu("Export");
    item(exportMenu, "As &GIF...", Cmd::kExportGif);
    item(exportMenu, "As BMP", Cmd::kExportBmp);
    file.addSeparator();
    Menu& recent = file.addSubmenu("Recently Opened Files");
    // The captions are placeholders that refresh() replaces with file names. Position i here must
    // match entry i of the recent list, and item() has to run first, because the pointer is
    // fetched from the map it fills.
    for (size_t i = 0; i < CMainFrame::kRecentFiles; ++i) {
        const int id = Cmd::kRecentFile1 + static_cast<int>(i);
        item(recent, "Recent File", id);
        m_recentItems.push_back(m_menuItems[id]);
    }
    file.addSeparator();
    item(file, "&Exit", Cmd::kAppExit);

    Menu& edit = menu("&Edit");
    item(edit, "&Undo\tCtrl+Z", Cmd::kUndo);
    item(edit, "&Redo", Cmd::kRedo);
    edit.addSeparator();
    item(edit, "&Cut\tCtrl+X", Cmd::kCut);
    item(edit, "&Copy\tCtrl+C", Cmd::kCopy);
    item(edit, "&Paste\tCtrl+V", Cmd::kPaste);
    item(edit, "Insert Bitmap", Cmd::kInsertBitmap);

    Menu& frames = menu("&Frames");
    item(frames, "&Previous Frame\tCtrl+left", Cmd::kPreviousFrame);
    item(frames, "&Next Frame\tCtrl+right", Cmd::kNextFrame);
    frames.addSeparator();
    item(frames, "&Insert Frame\tCtrl+I", Cmd::kInsertFrame);
    item(frames, "&Delete Frame\tCtrl+D", Cmd::kDeleteFrame);
    item(frames, "&Clear Frame\tCtrl+L", Cmd::kClearFrame);

    Menu& view = menu("&View");
    item(view, "&Top Toolbar", Cmd::kViewToolbar);
    item(view, "&Bottom Toolbar", Cmd::kViewArtBar);
    item(view, "&Status Bar", Cmd::kViewStatusBar);
    view.addSeparator();
    item(view, "&Zoom...", Cmd::kZoomDialog);
    item(view, "&Time Interval...", Cmd::kTimeInterval);
    item(view, "&Preview...", Cmd::kPreview);

    Menu& help = menu("&Help");
    item(help, "&About...", Cmd::kAppAbout);
    item(help, "&Contents...", Cmd::kHelpContents);

    // The key names in the captions above are separate text, so a changed shortcut has to be
    // changed in both places. Several keys may lead to one command, as Ctrl+Z and Alt+Backspace do
    // for undo.
    const std::pair<const char*, int> accelerators[] = {
        {"Ctrl+N", Cmd::kFileNew},          {"Ctrl+O", Cmd::kFileOpen},         {"Ctrl+S", Cmd::kFileSave},
        {"Ctrl+Z", Cmd::kUndo},             {"Alt+Backspace", Cmd::kUndo},      {"Ctrl+X", Cmd::kCut},
        {"Shift+Del", Cmd::kCut},           {"Ctrl+C", Cmd::kCopy},             {"Ctrl+Ins", Cmd::kCopy},
        {"Ctrl+V", Cmd::kPaste},            {"Shift+Ins", Cmd::kPaste},         {"Ctrl+I", Cmd::kInsertFrame},
        {"Ctrl+D", Cmd::kDeleteFrame},      {"Ctrl+L", Cmd::kClearFrame},       {"Ctrl+Left", Cmd::kPreviousFrame},
        {"Ctrl+Right", Cmd::kNextFrame},
    };
    // The init capture copies the number out of the structured binding, so the stored handler does
    // not depend on the loop.
    for (const auto& [keys, id] : accelerators)
        m_form.addShortcut(keys, [this, id = id] { command(id); });
    // Moving the focus is the window's own affair, so these keys bypass command() and cause no
    // refresh.
    m_form.addShortcut("F6", [this] { nextPane(true); });
    m_form.addShortcut("Shift+F6", [this] { nextPane(false); });
}

// --- bars ----------------------------------------------------------------------------

MainWindow::Bar& MainWindow::addBar(const std::string& caption, int id, int toggle)
{
    Bar bar;
    // The command that shows or hides the bar; 0 means there is none, and layOut() then keeps the
    // bar shown.
    bar.toggle = toggle;
    bar.pane = std::make_unique<DockPane>(m_form, caption, id);
    bar.pane->setCaptionColors({kActiveCaptionStart, kActiveCaptionEnd, kInactiveCaptionStart, kInactiveCaptionEnd,
                                SystemColors::get(SystemColors::kButtonShadow), Color::white()});
    bar.pane->setBackgroundColor(kBarFace);
    // The controls get this panel as their parent, not the pane, so arrange() can place them by
    // coordinates of the panel alone.
    bar.content = std::make_unique<Panel>(*bar.pane);
    bar.pane->setChild(*bar.content);
    m_bars.push_back(std::move(bar));
    // By index: the list grows while the bars are built.
    const std::size_t index = m_bars.size() - 1;
    // A client area taller than wide means the bar stands at a side or was dragged narrow, and its
    // controls are then stacked in a column.
    m_bars.back().pane->onClientResize(
        [this, index](int width, int height) { arrange(m_bars[index], height > width); });
    // The reference is good only until the next addBar(), as the growing list may move its bars.
    // buildBars() therefore finishes one bar before it starts another.
    return m_bars.back();
}

void MainWindow::addButton(Bar& bar, int id, const std::string& caption)
{
    auto b = std::make_unique<Button>(*bar.content, caption);
    // At least 26 wide, which is what the captionless screentone buttons get. "New" gives 24 + 14
    // = 38.
    const int width = std::max(26, TextWidth(caption) + 14);
    b->setHint(Tooltip(id));
    b->onClick([this, id] { command(id); });
    showPrompt(*b, id);
    if (IsCheckable(id))
        b->setChecked(false);
    // slots and widths run in parallel, one entry each per control or separator, and hold the
    // layout; items owns the widgets. The raw pointers are taken before the move at the end
    // empties `b`.
    bar.slots.push_back(b.get());
    bar.widths.push_back(width);
    m_buttons.emplace(id, b.get());
    bar.items.push_back(std::move(b));
}

void MainWindow::addSeparator(Bar& bar)
{
    // A null slot stands for a gap. Loops over the slots must test for it before using the
    // control.
    bar.slots.push_back(nullptr);
    bar.widths.push_back(kSeparatorWidth);
}

void MainWindow::addField(Bar& bar, const std::string& label, int id, int minimum, int maximum)
{
    // The label takes a slot of its own before the edit, so in a column it sits above the field.
    // An empty label takes no slot at all.
    if (!label.empty()) {
        auto text = std::make_unique<Label>(*bar.content, label);
        bar.slots.push_back(text.get());
        bar.widths.push_back(TextWidth(label) + 4);
        bar.items.push_back(std::move(text));
    }
    auto edit = std::make_unique<SpinEdit>(*bar.content, minimum, maximum, 0);
    edit->setHint(Tooltip(id));
    edit->setFont(Font::fromHeight("", -kFieldFontHeight));
    edit->setRightAligned(true);
    showPrompt(*edit, id);
    edit->onChange([this, id](std::optional<int> value) {
        // Values written by refresh() also arrive here and must not go back to the frame as edits.
        // An empty value means the field holds nothing usable, and the frame keeps its old number.
        if (m_refreshing || !value)
            return;
        m_frame.OnFieldChange(id, *value);
        refresh();
    });
    bar.slots.push_back(edit.get());
    bar.widths.push_back(kFieldWidth + 2);
    m_fields[id] = edit.get();
    bar.items.push_back(std::move(edit));
}

DockLayout::BarSize MainWindow::barSize(const Bar& bar, bool column)
{
    // Must add up the same way arrange() places things. Two 38-wide buttons with a separator
    // between them give 82 + 6 = 88 by 24 + 6 = 30 plus caption as a row, and 38 + 6 = 44 by 54 +
    // 6 = 60 plus caption as a column.
    int length = 0, thickness = 0;
    for (std::size_t i = 0; i < bar.slots.size(); ++i) {
        if (column) {
            length += bar.slots[i] ? kButtonHeight : kSeparatorWidth;
            thickness = std::max(thickness, bar.widths[i]);
        } else {
            length += bar.widths[i];
        }
    }
    if (!column)
        thickness = kButtonHeight;
    const int caption = bar.pane->captionHeight();
    return column ? DockLayout::BarSize{thickness + 2 * kBarPadding, caption + length + 2 * kBarPadding}
                  : DockLayout::BarSize{length + 2 * kBarPadding, caption + thickness + 2 * kBarPadding};
}

void MainWindow::arrange(Bar& bar, bool column)
{
    // Positions count from the content panel, so the caption height that barSize() adds plays no
    // part here.
    int at = kBarPadding;
    for (std::size_t i = 0; i < bar.slots.size(); ++i) {
        Widget* control = bar.slots[i];
        if (!control) {
            at += kSeparatorWidth;
            continue;
        }
        if (column) {
            // A control keeps its own width in a column, so narrow ones line up at the left and
            // the widest sets the bar's thickness.
            control->setBounds(kBarPadding, at, bar.widths[i], kButtonHeight);
            at += kButtonHeight;
        } else {
            control->setBounds(at, kBarPadding, bar.widths[i], kButtonHeight);
            at += bar.widths[i];
        }
    }
}

void MainWindow::dockBars()
{
    m_layout = std::make_unique<DockLayout>(m_form);
    m_layout->setCentral(&m_viewBox);
    m_layout->setBottomBar(&m_status, kStatusHeight);
    for (Bar& bar : m_bars) {
        // Each bar starts at the top and may go to any side. Both sizes are measured now because
        // the user can later turn a row into a column by docking it elsewhere.
        DockLayout::PaneOptions options;
        options.side = DockSide::Top;
        options.allowedSides = DockSides::kAny;
        options.toolBar = true;
        options.rowSize = barSize(bar, false);
        options.columnSize = barSize(bar, true);
        m_layout->addPane(*bar.pane, options);
    }
    const platform::ui::ApplicationProfile profile(CMainFrame::kRegistryKey, CMainFrame::kProfileName);
    // The saved state is checked against the panes just added, so all bars have to be in the
    // layout by now. If the check fails, the default arrangement stays.
    if (m_layout->verifyState(profile, kBarStateSection))
        m_layout->loadState(profile, kBarStateSection);
    // Tells the frame which bars the loaded state shows. layOut() makes the panes follow the
    // frame, so without this step its first run would undo what was loaded.
    for (const Bar& bar : m_bars)
        if (bar.toggle)
            m_frame.SetBarVisible(bar.toggle, m_layout->paneShown(*bar.pane));
}

void MainWindow::buildBars()
{
    Bar& toolbox = addBar("Toolbox", kToolboxBar, Cmd::kViewToolbar);
    addButton(toolbox, Cmd::kFileNew, "New");
    addButton(toolbox, Cmd::kFileOpen, "Open");
    addButton(toolbox, Cmd::kFileSave, "Save");
    addButton(toolbox, Cmd::kExportGif, "GIF");
    addSeparator(toolbox);
    addButton(toolbox, Cmd::kCut, "Cut");
    addButton(toolbox, Cmd::kCopy, "Copy");
    addButton(toolbox, Cmd::kPaste, "Paste");
    addSeparator(toolbox);
    addButton(toolbox, Cmd::kUndo, "Undo");
    addButton(toolbox, Cmd::kRedo, "Redo");
    addSeparator(toolbox);
    addButton(toolbox, Cmd::kPreviousFrame, "<");
    addButton(toolbox, Cmd::kNextFrame, ">");
    addSeparator(toolbox);
    addButton(toolbox, Cmd::kPreview, "Preview");
    addSeparator(toolbox);
    addButton(toolbox, Cmd::kInsertFrame, "Ins");
    addButton(toolbox, Cmd::kDeleteFrame, "Del");
    addButton(toolbox, Cmd::kClearFrame, "Clr");
    addSeparator(toolbox);
    addField(toolbox, "Intervl", Cmd::kDelayField, 0, 32767);
    addSeparator(toolbox);
    addButton(toolbox, Cmd::kTracePrevious, "Trace<");
    addButton(toolbox, Cmd::kTraceNext, "Trace>");
    addSeparator(toolbox);
    addField(toolbox, "Zoom x", Cmd::kZoomField, 1, 32);

    Bar& art = addBar("Art", kArtBar, Cmd::kViewArtBar);
    // Button i gets the command kSelect + i, so this order has to follow the command numbers:
    // "Fill", at index 2, is 32789, which is kFill.
    const char* tools[] = {"Sel", "Pen", "Fill", "Line", "Poly", "Rect", "FRect", "Ell", "FEll"};
    for (int i = 0; i < 9; ++i)
        addButton(art, Cmd::kSelect + i, tools[i]);
    addSeparator(art);
    addField(art, "Width", Cmd::kWidthField, 1, 10);
    addSeparator(art);
    addField(art, "Width (2) ", Cmd::kWidth2Field, 1, 64);
    addSeparator(art);
    addButton(art, Cmd::kReverse, "Rev");
    addButton(art, Cmd::kNeighbourMerge, "Merge");

    Bar& play = addBar("Play", kPlayBar, 0);
    addButton(play, Cmd::kPreview, "Preview");
    addSeparator(play);
    addField(play, "Appt. Frame", Cmd::kPreviewFirstField, 1, CMainFrame::kPreviewFieldMax);
    addButton(play, Cmd::kPreviewToFrame, "To Frame");
    addField(play, "", Cmd::kPreviewLastField, 1, CMainFrame::kPreviewFieldMax);

    Bar& range = addBar("範囲指定", kRangeBar, 0);
    // In the order of the mode commands from kModeScale on, for the same reason as the tools.
    const char* modes[] = {"拡大縮小", "等比拡大縮小", "回転", "自由変形"};
    for (int i = 0; i < 4; ++i)
        addButton(range, Cmd::kModeScale + i, modes[i]);

    Bar& frames = addBar("FrameControl", kFrameControlBar, 0);
    // Spelled out as pairs because the order on the bar, from first frame to last, differs from
    // the order of the command numbers.
    const std::pair<int, const char*> steps[] = {{Cmd::kFirstFrame, "|<"}, {Cmd::kBackTen, "<<10"},
                                                 {Cmd::kBackOne, "<1"},    {Cmd::kForwardOne, "1>"},
                                                 {Cmd::kForwardTen, "10>>"}, {Cmd::kLastFrame, ">|"}};
    for (const auto& [id, caption] : steps)
        addButton(frames, id, caption);

    Bar& tones = addBar("Screentone Tools", kScreentoneBar, 0);
    const Image picture = Screentone::MakeBarImage();
    // Cuts the bar's picture into one image per button; tone 3 takes columns 48 to 63. The button
    // must have been added before button() can find it.
    for (int i = 0; i < Screentone::kCount; ++i) {
        addButton(tones, Cmd::kScreentone0 + i, "");
        Image cell(Screentone::kCellWidth, Screentone::kCellHeight);
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                cell.setPixel(x, y, picture.pixel(i * Screentone::kCellWidth + x, y));
        button(Cmd::kScreentone0 + i).setImage(cell);
    }
}

void MainWindow::layOut()
{
    for (Bar& bar : m_bars) {
        const bool visible = bar.toggle == 0 || m_frame.IsBarVisible(bar.toggle);
        // Only panes whose state differs are touched, as this runs on every refresh and every
        // resize.
        if (m_layout->paneShown(*bar.pane) != visible)
            m_layout->showPane(*bar.pane, visible, false);
    }
    const int clientWidth = m_form.clientWidth();
    m_status.setVisible(m_frame.IsBarVisible(Cmd::kViewStatusBar));
    // In a client area 640 wide the message gets 640 - 90 - 12 = 538 and ends at 542, and the
    // counter starts at 546. In a very narrow window the message shrinks to 0 rather than below.
    m_statusMessage.setBounds(4, 2, std::max(0, clientWidth - kCounterWidth - 12), kStatusHeight - 4);
    m_statusCounter.setBounds(clientWidth - kCounterWidth - 4, 2, kCounterWidth, kStatusHeight - 4);
    // Comes last so that the layout counts with the bars and the status bar as they are now shown.
    m_layout->recalcLayout();
}

// --- showing the state ----------------------------------------------------------------

void MainWindow::paintView()
{
    // Only the part in sight is drawn: the whole scroll size at a large
    // zoom is far beyond what one picture may hold, and drawing it on every
    // pointer move would cost more the larger the zoom.
    const CPelmorraView& view = m_frame.GetView();
    const ImagePoint size = view.GetScrollSize();
    // The scroll size changes with the zoom or the picture's size; when it has not changed, the
    // scroll box is left alone.
    if (m_viewBox.contentWidth() != size.x || m_viewBox.contentHeight() != size.y) {
        m_viewBox.setContentSize(size.x, size.y);
        m_view.setBounds(0, 0, size.x, size.y);
    }
    // The scroll position may still belong to a larger picture, so it is held within the new size.
    const int left = std::clamp(m_viewBox.scrollX(), 0, size.x);
    const int top = std::clamp(m_viewBox.scrollY(), 0, size.y);
    // The box's own size holds the part in sight (and its scroll bars) also
    // before the window first shows.
    const int width = std::clamp(m_viewBox.width(), 1, std::max(size.x - left, 1));
    // No larger than what is left below the scroll position and never under 1. A box 500 high
    // scrolled to 200 of 640 gives 440. The inner max() keeps the upper limit from falling below
    // the lower one.
    const int height = std::clamp(m_viewBox.height(), 1, std::max(size.y - top, 1));
    Image picture(width, height);
    picture.fill(Color::white());
    const Image composed = view.Compose();
    // Both corners of the image are turned into window positions and the stretch fills the space
    // between them, so the zoom is known to the view alone.
    const ImagePoint origin = view.WindowFromImage({0, 0});
    const ImagePoint end = view.WindowFromImage({composed.width(), composed.height()});
    Canvas(picture).stretchDraw(origin.x - left, origin.y - top, end.x - left, end.y - top, composed);
    // From image pixels to the picture being drawn: first the view's zoom and offset, then the
    // scroll position taken off.
    const auto shown = [&](ImagePoint p) {
        const ImagePoint w = view.WindowFromImage(p);
        return ImagePoint{w.x - left, w.y - top};
    };
    const FloatingSelection::Overlay overlay = view.GetOverlay();
    // The modulo joins the last corner to the first. With nothing selected the outline is empty
    // and the loop does not run.
    for (size_t i = 0; i < overlay.outline.size(); ++i)
        InvertLine(picture, shown(overlay.outline[i]), shown(overlay.outline[(i + 1) % overlay.outline.size()]));
    for (const ImagePoint& h : overlay.handles) {
        const ImagePoint c = shown(h);
        // A 5 x 5 square around the handle's point, counted in window pixels so that it keeps its
        // size at every zoom.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                Invert(picture, c.x + dx, c.y + dy);
    }
    // The position goes along with the picture so that it lands on the part in sight; shownPixel()
    // uses it to convert back.
    m_view.setImage(picture, left, top);
}

std::optional<Color> MainWindow::shownPixel(int x, int y) const
{
    const Image& picture = m_view.image();
    // Window coordinates become picture coordinates: with the picture at 200, x = 210 is column
    // 10. Points beyond the part last painted have no value.
    const int px = x - m_view.imageLeft(), py = y - m_view.imageTop();
    if (px < 0 || py < 0 || px >= picture.width() || py >= picture.height())
        return std::nullopt;
    return picture.pixel(px, py);
}

void MainWindow::refresh()
{
    // Setting captions, fields and panes below can raise events whose handlers call refresh()
    // again; those calls end here.
    if (m_refreshing)
        return;
    // Whatever fails below, the next refresh runs again.
    const RefreshScope scope(m_refreshing);
    m_form.setCaption(m_frame.GetWindowTitle());
    for (auto& [id, item] : m_menuItems) {
        item->setEnabled(m_frame.IsCommandEnabled(id));
        // In the menus only the three show-or-hide items carry a check mark; the other checkable
        // commands show their state on the buttons.
        if (id == Cmd::kViewToolbar || id == Cmd::kViewArtBar || id == Cmd::kViewStatusBar)
            item->setChecked(m_frame.IsCommandChecked(id));
    }
    const auto& recent = m_frame.GetRecentFiles();
    // Entries beyond the end of the recent list fall back to the placeholder, so GetMenuText() is
    // asked only for files that exist in the list.
    for (size_t i = 0; i < m_recentItems.size(); ++i)
        m_recentItems[i]->setCaption(i < recent.GetFiles().size() ? recent.GetMenuText(i) : "Recent File");
    for (auto& [id, b] : m_buttons) {
        b->setEnabled(m_frame.IsCommandEnabled(id));
        if (IsCheckable(id))
            b->setChecked(m_frame.IsCommandChecked(id));
    }
    const CMainFrame::Fields& f = m_frame.GetFields();
    const std::pair<int, int> values[] = {
        {Cmd::kDelayField, f.delay},          {Cmd::kZoomField, f.zoom},
        {Cmd::kWidthField, f.leftWidth},      {Cmd::kWidth2Field, f.rightWidth},
        {Cmd::kPreviewFirstField, f.previewFirst}, {Cmd::kPreviewLastField, f.previewLast},
    };
    for (const auto& [id, value] : values) {
        SpinEdit& edit = *m_fields.at(id);
        // Written only when different, so a field the user is typing in is not set again to the
        // number it already holds.
        if (edit.currentValue() != value)
            edit.setValue(value);
    }
    m_statusCounter.setText(m_frame.GetFrameCounter());
    // Before the painting, because showing or hiding a bar changes the size of the scroll box and
    // with it the part in sight.
    layOut();
    paintView();
}

// --- access for tests ------------------------------------------------------------------

DockPane& MainWindow::bar(const std::string& caption)
{
    // Compares with the caption given in buildBars(), so renaming a bar there makes lookups by the
    // old name throw.
    for (Bar& b : m_bars)
        if (b.pane->caption() == caption)
            return *b.pane;
    throw std::out_of_range("no bar " + caption);
}

Button& MainWindow::button(int id)
{
    const auto it = m_buttons.find(id);
    if (it == m_buttons.end())
        throw std::out_of_range("no button " + std::to_string(id));
    return *it->second;
}

SpinEdit& MainWindow::field(int id)
{
    // at() throws std::out_of_range for an id that has no field, as button() does for a missing
    // button.
    return *m_fields.at(id);
}

MenuItem& MainWindow::menuItem(int id)
{
    return *m_menuItems.at(id);
}

std::string MainWindow::statusMessage() const
{
    return m_statusMessage.text();
}

std::string MainWindow::frameCounter() const
{
    return m_statusCounter.text();
}
