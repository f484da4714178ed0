/*
 * Builds the editor's main window and keeps it in step with its controller. Control, menu,
 * shortcut and timer events call a controller command and then refresh(), which copies the
 * resulting state to the controls. In the other direction the controller opens the secondary
 * windows, shows progress and closes the form through links that the constructor fills in and the
 * destructor clears. The constructor does not refresh, so start() has to be called to create the
 * state and show it.
 */
#include "tarnock/gui/MainWindow.h"

#include "tarnock/gui/AboutWindow.h"
#include "tarnock/gui/FigureBuilderWindow.h"
#include "tarnock/gui/GifOptionsWindow.h"
#include "tarnock/gui/ProgressWindow.h"
#include "tarnock/gui/OptionsWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cursor.h"
#include "tarnock/FrameDrawing.h"

#include <algorithm>
#include <stdexcept>

using namespace platform::ui;

MainWindow::MainWindow(TMainForm& controller)
    : MainWindowBase(controller),
      m_playback(m_panel, ""),
      m_play(m_playback, "&Play"),
      m_stop(m_playback, "&Stop"),
      m_repeat(m_playback, "Repeat"),
      m_frameRate(m_playback, true, 1, 100, 50),
      m_types(m_panel, false),
      m_addFigure(m_panel, "&Add Figure"),
      m_figureGroup(m_panel, "Current Figure"),
      m_delete(m_figureGroup, "&Delete"),
      m_edit(m_figureGroup, "&Edit"),
      m_center(m_figureGroup, "&Center"),
      m_flip(m_figureGroup, "F&lip"),
      m_colour(m_figureGroup, "Colour"),
      m_scale(m_figureGroup, 0, TMainForm::kMaxScaleEdit, 100),
      m_front(m_figureGroup, "&Front"),
      m_back(m_figureGroup, "&Back"),
      m_nextFrame(m_panel, "&Next Frame"),
      m_drawingBox(m_form),
      m_editImage(m_drawingBox),
      m_playTimer(TMainForm::kDefaultTimerInterval),
      m_strip(
          m_timeline, m_frameMenu, [this](int frame) { m_controller.FramePopup(frame); },
          [this](int frame) {
              // A click is followed by a refresh, while the popup callback above only tells the
              // controller which frame was hit; the menu's own commands refresh once one is
              // chosen.
              m_controller.FrameClick(frame);
              refresh();
          })
{
    // Created in the body, when all the controls exist, because its callback runs refresh(), which
    // touches nearly all of them.
    m_options = std::make_unique<OptionsWindow>(m_controller, [this] { refresh(); });
    m_about = std::make_unique<AboutWindow>();

    // Placement inside the left panel, top to bottom.
    m_panel.setBounds(kPanelLeft, kPanelTop, 121, 425);
    // Bounds are relative to the parent. The Delete button at y 20 in a group placed at y 180 is
    // thus about 200 down the panel, and moving a group moves its buttons along.
    m_playback.setBounds(0, 0, 121, 110);
    m_play.setBounds(6, 16, 60, 26);
    m_stop.setBounds(6, 46, 60, 26);
    m_repeat.setBounds(6, 78, 80, 22);
    m_frameRate.setBounds(96, 14, 17, 88);
    m_types.setBounds(0, 116, 121, 26);
    m_addFigure.setBounds(0, 146, 121, 28);
    m_figureGroup.setBounds(0, 180, 121, 200);
    m_delete.setBounds(6, 20, 52, 26);
    m_edit.setBounds(62, 20, 52, 26);
    m_center.setBounds(6, 50, 52, 26);
    m_flip.setBounds(62, 50, 52, 26);
    m_colour.setBounds(6, 80, 108, 26);
    m_scale.setBounds(6, 110, 108, 26);
    m_front.setBounds(6, 140, 52, 26);
    m_back.setBounds(62, 140, 52, 26);
    m_nextFrame.setBounds(0, 390, 121, 32);

    m_play.setHint("play animation");
    m_stop.setHint("stop animation");
    m_frameRate.setHint("frame rate");
    m_types.setHint("figure types");
    m_scale.setHint("Scale");
    // Only the starting look: each refresh() overwrites it with the controller's Repeat().
    m_repeat.setChecked(true);
    // Stays hidden until a refresh finds that the controller wants it shown and gives it its
    // bounds.
    m_bevel.setVisible(false);

    // Events to the controller.
    m_play.onClick(run([this] { m_controller.PlayButtonClick(); }));
    m_stop.onClick(run([this] { m_controller.StopButtonClick(); }));
    m_repeat.onClick([this](bool checked) {
        m_controller.RepeatCheckBoxClick(checked);
        refresh();
    });
    m_frameRate.onChange([this](int position) {
        m_controller.FrameRateScrollBarChange(position);
        refresh();
    });
    m_types.onChange([this](int item) {
        m_controller.FigureTypeListChange(item);
        refresh();
    });
    m_addFigure.onClick(run([this] { m_controller.AddFigureButtonClick(); }));
    m_delete.onClick(run([this] { m_controller.DeleteButtonClick(); }));
    m_edit.onClick(run([this] { m_controller.EditButtonClick(); }));
    m_center.onClick(run([this] { m_controller.CenterButtonClick(); }));
    m_flip.onClick(run([this] { m_controller.FlipButtonClick(); }));
    m_colour.onClick(run([this] { m_controller.ColourButtonClick(); }));
    // The optional is passed on unchanged, so the controller also hears of a box without a value
    // and has to handle that case.
    m_scale.onChange([this](std::optional<int> value) {
        m_controller.ScaleEditChange(value);
        refresh();
    });
    m_front.onClick(run([this] { m_controller.FrontButtonClick(); }));
    m_back.onClick(run([this] { m_controller.BackButtonClick(); }));
    m_nextFrame.onClick(run([this] { m_controller.NextFrameButtonClick(); }));

    m_editImage.onMouseDown([this](int x, int y) {
        m_controller.EditImageMouseDown(x, y);
        refresh();
    });
    m_editImage.onMouseMove([this](int x, int y) {
        m_controller.EditImageMouseMove(x, y);
        refresh();
    });
    m_editImage.onMouseUp([this](int x, int y) {
        m_controller.EditImageMouseUp(x, y);
        refresh();
    });

    m_frameMenu.addItem("Insert", run([this] { m_controller.Insert1Click(); }));
    m_frameMenu.addItem("Delete", run([this] { m_controller.Delete1Click(); }));

    // As each tick ends in refresh(), a command that stops playback or changes the rate also stops
    // or retimes the timer.
    m_playTimer.onTick(run([this] { m_controller.PlayTimerTimer(); }));

    buildMenus();
    m_form.addShortcut("Alt+K", run([this] { m_controller.SaveAnimation1Click(); }));
    m_form.addShortcut("Alt+V", run([this] { m_controller.LoadBackground1Click(); }));
    m_form.addShortcut("Alt+M", run([this] { m_controller.LoadFigure1Click(); }));
    m_form.addShortcut("Alt+T", run([this] { m_controller.CreateFigureType1Click(); }));
    m_form.addShortcut("Alt+R", run([this] { m_controller.Options1Click(); }));
    m_form.addShortcut("Alt+O", run([this] { m_controller.OpenAnimation1Click(); }));

    // The refresh comes before the answer is used, so the window is up to date even when closing
    // is refused. The options form is hidden only when the close goes ahead.
    m_form.onClose([this] {
        const bool close = m_controller.FormClose();
        refresh();
        if (close)
            m_options->form().hide();
        return close;
    });
    m_form.onActivate(run([this] { m_controller.FormActivate(); }));
    m_form.onWheel([this](int delta) {
        m_controller.FormMouseWheel(delta);
        refresh();
    });
    m_form.onResize([this](int w, int h) { layOut(w, h); });

    // These closures are stored in the controller, which this window does not own, and they
    // capture this; the destructor has to take them out again.
    TMainForm::Links& links = m_controller.links();
    links.ShowOptions = [this] { m_options->show(); };
    links.ShowAbout = [this] { m_about->showModal(); };
    // Goes through the form's close, so the command meets the same onClose question as the close
    // button.
    links.Close = [this] { m_form.close(); };
    links.SetBusy = [](bool busy) { setBusyCursor(busy); };
    m_progress = std::make_unique<ProgressWindow>();
    m_gifOptions = std::make_unique<GifOptionsWindow>(m_controller);
    links.Progress.Show = [this] { m_progress->show(); };
    links.Progress.SetPosition = [this](int p) { m_progress->bar().setPosition(p); };
    links.Progress.Hide = [this] { m_progress->hide(); };
    // Lets the interface work during a long job, and does nothing when there is no application
    // object. Events handled here can call back into this window's handlers before the job has
    // returned, so the controller must cope with being entered again.
    links.Progress.ProcessMessages = [] {
        if (Application* app = Application::instance())
            app->processEvents();
    };
    // The string argument is not used; the dialog already has its controller.
    links.ShowGifOptions = [this](const std::string&) { m_gifOptions->showModal(); };
    // The builder changes the types held by the main controller, so its callback refreshes this
    // window to bring the type list up to date.
    m_builder = std::make_unique<FigureBuilderWindow>(m_controller, [this] { refresh(); });
    links.ShowFigureBuilder = [this] {
        m_builder->controller().ShowBuilder();
        m_builder->refresh();
    };
    links.EditFigureType = [this] {
        m_builder->controller().EditFigureType();
        m_builder->refresh();
    };
    // The builder is shown only if the file was opened, but refreshed in both cases so that its
    // controls match whatever state the attempt left.
    links.OpenFigureInBuilder = [this](const std::filesystem::path& file) {
        if (m_builder->controller().OpenFigure(file))
            m_builder->controller().ShowBuilder();
        m_builder->refresh();
    };

    m_form.setClientSize(kClientWidth, kClientHeight);
    // Called directly so that the first placement does not depend on setClientSize() raising a
    // resize event.
    layOut(m_form.clientWidth(), m_form.clientHeight());
}

// The controller may outlive the window, and its links would then point to a destroyed object. The
// body runs before the members are destroyed, so the windows named in the links still exist while
// they are cleared.
MainWindow::~MainWindow()
{
    m_controller.links() = {};
}

void MainWindow::buildMenus()
{
    Menu& bar = m_form.menuBar();
    Menu& file = bar.addSubmenu("File");
    file.addItem("&New", run([this] { m_controller.New1Click(); }));
    file.addItem("Open Animation", run([this] { m_controller.OpenAnimation1Click(); }));
    file.addItem("Save Animation", run([this] { m_controller.SaveAnimation1Click(); }));
    file.addSeparator();
    file.addItem("Load Background", run([this] { m_controller.LoadBackground1Click(); }));
    // Kept because refresh() enables the item by the controller's state; that code checks for
    // null, so it also works before the menus are built.
    m_clearBackground = &file.addItem("Clear Background", run([this] { m_controller.ClearBackground1Click(); }));
    m_clearBackground->setEnabled(false);
    file.addSeparator();
    file.addItem("Load Figure Type", run([this] { m_controller.LoadFigure1Click(); }));
    file.addItem("Create Figure Type", run([this] { m_controller.CreateFigureType1Click(); }));
    file.addSeparator();
    file.addItem("Exit", run([this] { m_controller.Exit1Click(); }));
    bar.addItem("Options", run([this] { m_controller.Options1Click(); }));
    Menu& help = bar.addSubmenu("Help");
    help.addItem("View ReadMe File", run([this] { m_controller.ViewReadMe1Click(); }));
    help.addItem("About", run([this] { m_controller.About1Click(); }));
}

// Only the timeline and the drawing area follow the form's size; the command panel keeps its fixed
// bounds. The designed 664 by 549 gives a drawing area of 664 - 136 - 8 = 520 by 549 - 92 - 8 =
// 449. A width of 100 would give -44, which is raised to 0.
void MainWindow::layOut(int clientWidth, int clientHeight)
{
    m_timeline.setBounds(kTimelineLeft, kTimelineTop, std::max(clientWidth - 16, 0), kTimelineHeight);
    m_drawingBox.setBounds(kDrawingLeft, kDrawingTop, std::max(clientWidth - kDrawingLeft - 8, 0),
                           std::max(clientHeight - kDrawingTop - 8, 0));
}

// Needs an exact match with what caption() returns and throws when there is none. A button added
// to the window has to be added to this list to be found.
platform::ui::Button& MainWindow::button(const std::string& caption)
{
    for (Button* b : {&m_play, &m_stop, &m_addFigure, &m_delete, &m_edit, &m_center, &m_flip, &m_colour, &m_front,
                      &m_back, &m_nextFrame})
        if (b->caption() == caption)
            return *b;
    throw std::out_of_range("no button " + caption);
}

void MainWindow::start()
{
    m_controller.FormCreate();
    refresh();
    // The form is shown only after the refresh, so it first appears with its controls already
    // filled.
    m_form.centre();
    m_form.show();
    m_form.activate();
}

// Runs after almost every event, so it must be cheap and safe to repeat. Controls the user types
// or chooses in are compared first and written only on a difference, which avoids disturbing an
// edit in progress and sending the same value round again.
void MainWindow::refresh()
{
    const bool figures = m_controller.FigureControlsEnabled();
    for (Widget* w : std::initializer_list<Widget*>{&m_delete, &m_edit, &m_center, &m_flip, &m_colour, &m_scale,
                                                    &m_front, &m_back})
        w->setEnabled(figures);
    const bool editing = m_controller.EditingEnabled();
    m_addFigure.setEnabled(editing);
    m_nextFrame.setEnabled(editing);
    m_editImage.setEnabled(editing);
    if (m_clearBackground)
        m_clearBackground->setEnabled(m_controller.ClearBackgroundEnabled());

    // An empty box the user is typing in stays empty.
    if (const auto shown = m_scale.currentValue(); shown && *shown != m_controller.ScaleEditValue())
        m_scale.setValue(m_controller.ScaleEditValue());
    // The items go before the selection, because an index means something only against the current
    // list; the comparison that follows also repairs a selection lost when the items were
    // replaced.
    const auto names = m_controller.FigureTypeNames();
    if (m_types.items() != names)
        m_types.setItems(names);
    if (m_types.selectedIndex() != m_controller.FigureTypeItem())
        m_types.setSelectedIndex(m_controller.FigureTypeItem());
    m_repeat.setChecked(m_controller.Repeat());

    // Shared base class code; it also consumes the controller's request to scroll the timeline, so
    // a request is acted on once.
    showDrawingAndTimeline(m_editImage, m_drawingBox, m_strip);

    // The interval is set before the timer is enabled, so that playback starts at the controller's
    // rate.
    m_playTimer.setInterval(m_controller.TimerInterval());
    m_playTimer.setEnabled(m_controller.Playing());
}
