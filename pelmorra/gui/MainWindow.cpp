#include "pelmorra/gui/MainWindow.h"

#include "pelmorra/gui/AboutWindow.h"
#include "pelmorra/gui/NumberDialog.h"
#include "pelmorra/gui/PreviewWindow.h"

#include "pelmorra/PelmorraCommands.h"
#include "pelmorra/Screentone.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Cursor.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

using namespace platform::ui;
namespace Cmd = PelmorraCommand;

namespace {

constexpr int kBarHeight = 52;
constexpr int kButtonHeight = 24;
constexpr int kStatusHeight = 22;
constexpr int kCounterWidth = 90;

struct PromptText {
    int id;
    const char* text;
};

// Status text, then the tooltip after the line break.
const PromptText kPrompts[] = {
    {Cmd::FileNew, "Create a new document\nNew"},
    {Cmd::FileOpen, "Open an existing document\nOpen"},
    {Cmd::FileSave, "Save the active document\nSave"},
    {Cmd::ExportGif, "Exports active document as an animated GIF.\nExport As GIF"},
    {Cmd::PreviousFrame, "Changes active frame to the previous frame.\nPrevious Frame"},
    {Cmd::NextFrame, "Changes active frame to the next frame.\nNext Frame"},
    {Cmd::DeleteFrame, "Deletes active frame.\nDelete frame"},
    {Cmd::InsertFrame, "Insert frame from clipboard.\nInsert frame"},
    {Cmd::ClearFrame, "Clears contents of active frame.\nClear frame"},
    {Cmd::ViewArtBar, "Shows or hides the bottom toolbar.\nToggle bottom toolbar on/off."},
    {Cmd::ZoomDialog, "Zooms the picture.\nZoom"},
    {Cmd::TimeInterval, "Sets the time interval between pictures.\nTime Delay"},
    {Cmd::Preview, "Displays a preview of the finished animation.\nPreview"},
    {Cmd::DelayField, "Adjusts the active frame's time delay.\nTime delay"},
    {Cmd::Select, "Selects a rectangular part of the picture to move, copy, or edit.\nSelect"},
    {Cmd::Pencil, "Draws a free-form line with desired width.\nPencil"},
    {Cmd::Fill, "Flood-fills an area with desired color.\nFlood-fill"},
    {Cmd::Line, "Draws a straight line.\nLine"},
    {Cmd::Polygon, "Draws a Polygon.\nPolygon"},
    {Cmd::Rectangle, "Draws a rectangle.\nRectangle."},
    {Cmd::SolidRectangle, "Draws a solid-fill rectangle.\nSolid-Fill Rectangle"},
    {Cmd::Ellipse, "Draws an elipse.\nElipse"},
    {Cmd::SolidEllipse, "Draws a solid-fill elipse.\nSolid-Fill Elipse"},
    {Cmd::BrushWidth, "Adjusts the brush width in pixels.\nBrush width"},
    {Cmd::ExportBmp, "Export As BMP\nExport As BMP"},
    {Cmd::TracePrevious, "Displays low-opacity image of previous frame.\nTrace Previous"},
    {Cmd::TraceNext, "Displays low-opacity image of the next frame.\nTrace Next"},
    {Cmd::Reverse, "Reverses the colors assigned.\nReverse"},
    {Cmd::ZoomField, "Zooms image to selected amount.\nZoom"},
    {Cmd::PreviewToFrame, "Previews the animation to selected frame.\nPreview to Frame"},
    {Cmd::ModeScale, "拡大縮小\n拡大縮小"},
    {Cmd::ModeProportionalScale, "等比拡大縮小\n等比拡大縮小"},
    {Cmd::ModeRotate, "回転\n回転"},
    {Cmd::ModeFree, "自由変形\n自由変形"},
    {Cmd::BackTen, "10 コマ戻る\n10 コマ戻る"},
    {Cmd::BackOne, "1 コマ戻る\n1 コマ戻る"},
    {Cmd::ForwardOne, "1 コマ進む\n1 コマ進む"},
    {Cmd::ForwardTen, "10 コマ進む\n10 コマ進む"},
    {Cmd::FirstFrame, "最初に移動\n最初に移動"},
    {Cmd::LastFrame, "最後に行く\n最後に行く"},
    {Cmd::Screentone0, "塗り潰しパターン1\n塗り潰しパターン1"},
    {Cmd::Screentone0 + 1, "塗り潰しパターン2\n塗り潰しパターン2"},
    {Cmd::Screentone0 + 2, "塗り潰しパターン3\n塗り潰しパターン3"},
    {Cmd::Screentone0 + 3, "塗り潰しパターン4\n塗り潰しパターン4"},
    {Cmd::Screentone0 + 4, "塗り潰しパターン5\n塗り潰しパターン5"},
    {Cmd::Screentone0 + 5, "塗り潰しパターン6\n塗り潰しパターン6"},
    {Cmd::Screentone0 + 6, "塗り潰しパターン7\n塗り潰しパターン7"},
    {Cmd::Screentone7, "塗り潰しパターン8\n塗り潰しパターン8"},
    {Cmd::WidthSpin, "Adjusts the brush width by 1 pixel.\nBrush width"},
    {Cmd::DelaySpin, "Adjusts active frame's time delay by 1 millisecond.\nTime delay"},
    {Cmd::Copy, "Copies the selection and puts it on the clipboard.\nCopy"},
    {Cmd::Cut, "Cuts the selection and puts it on the clipboard.\nCut"},
    {Cmd::Paste, "Inserts the contents of the clipboard.\nPaste"},
    {Cmd::Undo, "Undoes the last action.\nUndo"},
    {Cmd::Redo, "Redoes the previously undone action.\nRedo"},
    {Cmd::HelpContents, "Shows pelmorra help.\nContents"},
};

// Commands whose buttons show a pressed state.
bool IsCheckable(int id)
{
    return (id >= Cmd::Select && id <= Cmd::SolidEllipse) || (id >= Cmd::ModeScale && id <= Cmd::ModeFree) ||
        (id >= Cmd::Screentone0 && id <= Cmd::Screentone7) || id == Cmd::Reverse || id == Cmd::TracePrevious ||
        id == Cmd::TraceNext;
}

// Text width of a caption: Latin letters are narrow, Japanese ones wide.
int TextWidth(const std::string& text)
{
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
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    const Color c = image.pixel(x, y);
    image.setPixel(x, y, Color{static_cast<std::uint8_t>(255 - c.red), static_cast<std::uint8_t>(255 - c.green),
                               static_cast<std::uint8_t>(255 - c.blue)});
}

void InvertLine(Image& image, ImagePoint a, ImagePoint b)
{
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

} // namespace

std::string MainWindow::Prompt(int id)
{
    for (const PromptText& p : kPrompts)
        if (p.id == id)
            return p.text;
    return {};
}

std::string MainWindow::Tooltip(int id)
{
    const std::string prompt = Prompt(id);
    const size_t at = prompt.find('\n');
    return at == std::string::npos ? prompt : prompt.substr(at + 1);
}

MainWindow::MainWindow(CMainFrame& frame, std::filesystem::path folder)
    : m_frame(frame), m_folder(std::move(folder)), m_form("pelmorra"), m_viewBox(m_form), m_view(m_viewBox),
      m_status(m_form), m_statusMessage(m_status, "Ready"), m_statusCounter(m_status, "000/000")
{
    m_form.setClientSize(ClientWidth, ClientHeight);
    buildMenus();
    buildBars();

    const auto button = [](ImageView::MouseButton b) {
        return b == ImageView::MouseButton::Left ? CPelmorraView::Button::Left : CPelmorraView::Button::Right;
    };
    m_view.onButtonDown([this, button](ImageView::MouseButton b, int x, int y) {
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
        paintView();
    });

    m_form.onClose([this] { return m_frame.OnClose(); });
    m_form.onResize([this](int, int) { layOut(); });
    installDialogs();
    layOut();
    refresh();
}

MainWindow::~MainWindow()
{
    m_frame.SetDialogs({});
}

std::unique_ptr<NumberDialog> MainWindow::newDialog(int width, int height)
{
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
    CMainFrame::Dialogs d;
    d.newDocument = [](int& width, int& height) {
        const auto dialog = newDialog(width, height);
        const auto values = dialog->ask();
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

void MainWindow::command(int id)
{
    m_frame.OnCommand(id);
    refresh();
}

// --- menus -----------------------------------------------------------------------

void MainWindow::buildMenus()
{
    Menu& bar = m_form.menuBar();
    const auto item = [this](Menu& menu, const std::string& caption, int id) {
        MenuItem& added = menu.addItem(caption, [this, id] { command(id); });
        m_menuItems[id] = &added;
    };
    Menu& file = bar.addSubmenu("&File");
    item(file, "&New\tCtrl+N", Cmd::FileNew);
    item(file, "&Open...\tCtrl+O", Cmd::FileOpen);
    item(file, "&Save\tCtrl+S", Cmd::FileSave);
    item(file, "Save &As...", Cmd::FileSaveAs);
    file.addSeparator();
    item(file.addSubmenu("Import"), "pmr", Cmd::Import);
    Menu& exportMenu = file.addSubmenu("Export");
    item(exportMenu, "As &GIF...", Cmd::ExportGif);
    item(exportMenu, "As BMP", Cmd::ExportBmp);
    file.addSeparator();
    Menu& recent = file.addSubmenu("Recently Opened Files");
    for (size_t i = 0; i < CMainFrame::kRecentFiles; ++i) {
        const int id = Cmd::RecentFile1 + static_cast<int>(i);
        item(recent, "Recent File", id);
        m_recentItems.push_back(m_menuItems[id]);
    }
    file.addSeparator();
    item(file, "&Exit", Cmd::AppExit);

    Menu& edit = bar.addSubmenu("&Edit");
    item(edit, "&Undo\tCtrl+Z", Cmd::Undo);
    item(edit, "&Redo", Cmd::Redo);
    edit.addSeparator();
    item(edit, "&Cut\tCtrl+X", Cmd::Cut);
    item(edit, "&Copy\tCtrl+C", Cmd::Copy);
    item(edit, "&Paste\tCtrl+V", Cmd::Paste);
    item(edit, "Insert Bitmap", Cmd::InsertBitmap);

    Menu& frames = bar.addSubmenu("&Frames");
    item(frames, "&Previous Frame\tCtrl+left", Cmd::PreviousFrame);
    item(frames, "&Next Frame\tCtrl+right", Cmd::NextFrame);
    frames.addSeparator();
    item(frames, "&Insert Frame\tCtrl+I", Cmd::InsertFrame);
    item(frames, "&Delete Frame\tCtrl+D", Cmd::DeleteFrame);
    item(frames, "&Clear Frame\tCtrl+L", Cmd::ClearFrame);

    Menu& view = bar.addSubmenu("&View");
    item(view, "&Top Toolbar", Cmd::ViewToolbar);
    item(view, "&Bottom Toolbar", Cmd::ViewArtBar);
    item(view, "&Status Bar", Cmd::ViewStatusBar);
    view.addSeparator();
    item(view, "&Zoom...", Cmd::ZoomDialog);
    item(view, "&Time Interval...", Cmd::TimeInterval);
    item(view, "&Preview...", Cmd::Preview);

    Menu& help = bar.addSubmenu("&Help");
    item(help, "&About...", Cmd::AppAbout);
    item(help, "&Contents...", Cmd::HelpContents);

    const std::pair<const char*, int> accelerators[] = {
        {"Ctrl+N", Cmd::FileNew},          {"Ctrl+O", Cmd::FileOpen},         {"Ctrl+S", Cmd::FileSave},
        {"Ctrl+Z", Cmd::Undo},             {"Alt+Backspace", Cmd::Undo},      {"Ctrl+X", Cmd::Cut},
        {"Shift+Del", Cmd::Cut},           {"Ctrl+C", Cmd::Copy},             {"Ctrl+Ins", Cmd::Copy},
        {"Ctrl+V", Cmd::Paste},            {"Shift+Ins", Cmd::Paste},         {"Ctrl+I", Cmd::InsertFrame},
        {"Ctrl+D", Cmd::DeleteFrame},      {"Ctrl+L", Cmd::ClearFrame},       {"Ctrl+Left", Cmd::PreviousFrame},
        {"Ctrl+Right", Cmd::NextFrame},
    };
    for (const auto& [keys, id] : accelerators)
        m_form.addShortcut(keys, [this, id = id] { command(id); });
}

// --- bars ----------------------------------------------------------------------------

MainWindow::Bar& MainWindow::addBar(const std::string& caption, int toggle)
{
    Bar bar;
    bar.toggle = toggle;
    bar.box = std::make_unique<GroupBox>(m_form, caption);
    bar.width = 6;
    m_bars.push_back(std::move(bar));
    return m_bars.back();
}

void MainWindow::addButton(Bar& bar, int id, const std::string& caption)
{
    auto b = std::make_unique<Button>(*bar.box, caption);
    const int width = std::max(26, TextWidth(caption) + 14);
    b->setBounds(bar.width, 20, width, kButtonHeight);
    b->setHint(Tooltip(id));
    b->onClick([this, id] { command(id); });
    if (IsCheckable(id))
        b->setChecked(false);
    bar.width += width;
    m_buttons.emplace(id, b.get());
    bar.items.push_back(std::move(b));
}

void MainWindow::addSeparator(Bar& bar)
{
    bar.width += 6;
}

void MainWindow::addField(Bar& bar, const std::string& label, int id, int minimum, int maximum)
{
    if (!label.empty()) {
        auto text = std::make_unique<Label>(*bar.box, label);
        const int width = TextWidth(label) + 4;
        text->setBounds(bar.width, 24, width, 18);
        bar.width += width;
        bar.items.push_back(std::move(text));
    }
    auto edit = std::make_unique<SpinEdit>(*bar.box, minimum, maximum, 0);
    edit->setBounds(bar.width, 20, 58, kButtonHeight);
    edit->setHint(Tooltip(id));
    edit->onChange([this, id](std::optional<int> value) {
        if (m_refreshing || !value)
            return;
        m_frame.OnFieldChange(id, *value);
        refresh();
    });
    bar.width += 60;
    m_fields[id] = edit.get();
    bar.items.push_back(std::move(edit));
}

void MainWindow::buildBars()
{
    Bar& toolbox = addBar("Toolbox", Cmd::ViewToolbar);
    addButton(toolbox, Cmd::FileNew, "New");
    addButton(toolbox, Cmd::FileOpen, "Open");
    addButton(toolbox, Cmd::FileSave, "Save");
    addButton(toolbox, Cmd::ExportGif, "GIF");
    addSeparator(toolbox);
    addButton(toolbox, Cmd::Cut, "Cut");
    addButton(toolbox, Cmd::Copy, "Copy");
    addButton(toolbox, Cmd::Paste, "Paste");
    addSeparator(toolbox);
    addButton(toolbox, Cmd::Undo, "Undo");
    addButton(toolbox, Cmd::Redo, "Redo");
    addSeparator(toolbox);
    addButton(toolbox, Cmd::PreviousFrame, "<");
    addButton(toolbox, Cmd::NextFrame, ">");
    addSeparator(toolbox);
    addButton(toolbox, Cmd::Preview, "Preview");
    addSeparator(toolbox);
    addButton(toolbox, Cmd::InsertFrame, "Ins");
    addButton(toolbox, Cmd::DeleteFrame, "Del");
    addButton(toolbox, Cmd::ClearFrame, "Clr");
    addSeparator(toolbox);
    addField(toolbox, "Intervl", Cmd::DelayField, 0, 32767);
    addSeparator(toolbox);
    addButton(toolbox, Cmd::TracePrevious, "Trace<");
    addButton(toolbox, Cmd::TraceNext, "Trace>");
    addSeparator(toolbox);
    addField(toolbox, "Zoom x", Cmd::ZoomField, 1, 32);

    Bar& art = addBar("Art", Cmd::ViewArtBar);
    const char* tools[] = {"Sel", "Pen", "Fill", "Line", "Poly", "Rect", "FRect", "Ell", "FEll"};
    for (int i = 0; i < 9; ++i)
        addButton(art, Cmd::Select + i, tools[i]);
    addSeparator(art);
    addField(art, "Width", Cmd::WidthField, 1, 10);
    addSeparator(art);
    addField(art, "Width (2) ", Cmd::Width2Field, 1, 64);
    addSeparator(art);
    addButton(art, Cmd::Reverse, "Rev");
    addButton(art, Cmd::NeighbourMerge, "Merge");

    Bar& play = addBar("Play", 0);
    addButton(play, Cmd::Preview, "Preview");
    addSeparator(play);
    addField(play, "Appt. Frame", Cmd::PreviewFirstField, 1, CMainFrame::kPreviewFieldMax);
    addButton(play, Cmd::PreviewToFrame, "To Frame");
    addField(play, "", Cmd::PreviewLastField, 1, CMainFrame::kPreviewFieldMax);

    Bar& range = addBar("範囲指定", 0);
    const char* modes[] = {"拡大縮小", "等比拡大縮小", "回転", "自由変形"};
    for (int i = 0; i < 4; ++i)
        addButton(range, Cmd::ModeScale + i, modes[i]);

    Bar& frames = addBar("FrameControl", 0);
    const std::pair<int, const char*> steps[] = {{Cmd::FirstFrame, "|<"}, {Cmd::BackTen, "<<10"},
                                                 {Cmd::BackOne, "<1"},    {Cmd::ForwardOne, "1>"},
                                                 {Cmd::ForwardTen, "10>>"}, {Cmd::LastFrame, ">|"}};
    for (const auto& [id, caption] : steps)
        addButton(frames, id, caption);

    Bar& tones = addBar("Screentone Tools", 0);
    const Image picture = Screentone::MakeBarImage();
    for (int i = 0; i < Screentone::kCount; ++i) {
        addButton(tones, Cmd::Screentone0 + i, "");
        Image cell(Screentone::kCellWidth, Screentone::kCellHeight);
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                cell.setPixel(x, y, picture.pixel(i * Screentone::kCellWidth + x, y));
        button(Cmd::Screentone0 + i).setImage(cell);
    }

    for (Bar& bar : m_bars)
        bar.width += 6;
}

void MainWindow::layOut()
{
    const int clientWidth = m_form.clientWidth();
    const int clientHeight = m_form.clientHeight();
    int x = 2, y = 2, rowHeight = 0;
    for (Bar& bar : m_bars) {
        const bool visible = bar.toggle == 0 || m_frame.IsBarVisible(bar.toggle);
        bar.box->setVisible(visible);
        if (!visible)
            continue;
        if (x > 2 && x + bar.width > clientWidth) {
            x = 2;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        bar.box->setBounds(x, y, bar.width, kBarHeight);
        x += bar.width + 2;
        rowHeight = kBarHeight;
    }
    const int barsBottom = y + rowHeight + 2;
    const bool statusVisible = m_frame.IsBarVisible(Cmd::ViewStatusBar);
    m_status.setVisible(statusVisible);
    const int statusTop = statusVisible ? clientHeight - kStatusHeight : clientHeight;
    m_status.setBounds(0, statusTop, clientWidth, kStatusHeight);
    m_statusMessage.setBounds(4, 2, std::max(0, clientWidth - kCounterWidth - 12), kStatusHeight - 4);
    m_statusCounter.setBounds(clientWidth - kCounterWidth - 4, 2, kCounterWidth, kStatusHeight - 4);
    m_viewBox.setBounds(0, barsBottom, clientWidth, std::max(0, statusTop - barsBottom));
}

// --- showing the state ----------------------------------------------------------------

void MainWindow::paintView()
{
    const CPelmorraView& view = m_frame.GetView();
    const ImagePoint size = view.GetScrollSize();
    Image picture(std::max(size.x, 1), std::max(size.y, 1));
    picture.fill(Color::white());
    const Image composed = view.Compose();
    const ImagePoint origin = view.WindowFromImage({0, 0});
    const ImagePoint end = view.WindowFromImage({composed.width(), composed.height()});
    Canvas(picture).stretchDraw(origin.x, origin.y, end.x, end.y, composed);
    const FloatingSelection::Overlay overlay = view.GetOverlay();
    for (size_t i = 0; i < overlay.outline.size(); ++i)
        InvertLine(picture, view.WindowFromImage(overlay.outline[i]),
                   view.WindowFromImage(overlay.outline[(i + 1) % overlay.outline.size()]));
    for (const ImagePoint& h : overlay.handles) {
        const ImagePoint c = view.WindowFromImage(h);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                Invert(picture, c.x + dx, c.y + dy);
    }
    m_viewBox.setContentSize(picture.width(), picture.height());
    m_view.setBounds(0, 0, picture.width(), picture.height());
    m_view.setImage(picture);
}

void MainWindow::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_form.setCaption(m_frame.GetWindowTitle());
    for (auto& [id, item] : m_menuItems) {
        item->setEnabled(m_frame.IsCommandEnabled(id));
        if (id == Cmd::ViewToolbar || id == Cmd::ViewArtBar || id == Cmd::ViewStatusBar)
            item->setChecked(m_frame.IsCommandChecked(id));
    }
    const auto& recent = m_frame.GetRecentFiles();
    for (size_t i = 0; i < m_recentItems.size(); ++i)
        m_recentItems[i]->setCaption(i < recent.GetFiles().size() ? recent.GetMenuText(i) : "Recent File");
    for (auto& [id, b] : m_buttons) {
        b->setEnabled(m_frame.IsCommandEnabled(id));
        if (IsCheckable(id))
            b->setChecked(m_frame.IsCommandChecked(id));
    }
    const CMainFrame::Fields& f = m_frame.GetFields();
    const std::pair<int, int> values[] = {
        {Cmd::DelayField, f.delay},          {Cmd::ZoomField, f.zoom},
        {Cmd::WidthField, f.leftWidth},      {Cmd::Width2Field, f.rightWidth},
        {Cmd::PreviewFirstField, f.previewFirst}, {Cmd::PreviewLastField, f.previewLast},
    };
    for (const auto& [id, value] : values) {
        SpinEdit& edit = *m_fields.at(id);
        if (edit.currentValue() != value)
            edit.setValue(value);
    }
    m_statusCounter.setText(m_frame.GetFrameCounter());
    layOut();
    paintView();
    m_refreshing = false;
}

// --- access for tests ------------------------------------------------------------------

GroupBox& MainWindow::bar(const std::string& caption)
{
    for (Bar& b : m_bars)
        if (b.box->caption() == caption)
            return *b.box;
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
