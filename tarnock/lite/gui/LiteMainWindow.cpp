/*
 * Builds the controls around a TMainForm and keeps them in step with it. Events go from a
 * control's handler into the controller, and state comes back when refresh() reads the controller
 * and sets the controls. The controller reaches the window through its links, which the
 * constructor fills with lambdas holding `this` and the destructor clears. The constructor leaves
 * the window fully wired and laid out but not shown; start() shows it.
 */
#include "tarnock/lite/gui/LiteMainWindow.h"

#include "tarnock/lite/gui/PreviewWindow.h"

#include "tarnock/gui/AboutWindow.h"
#include "tarnock/gui/GifOptionsWindow.h"
#include "tarnock/gui/OptionsWindow.h"
#include "tarnock/gui/ProgressWindow.h"

#include <algorithm>
#include <stdexcept>

using namespace platform::ui;

namespace tarnocklite {

LiteMainWindow::LiteMainWindow(TMainForm& controller)
    : MainWindowBase(controller),
      m_nextFrame(m_panel, "Next Frame"),
      m_previewButton(m_panel, "Preview"),
      m_addFigure(m_panel, "Add Figure"),
      m_stickmanGroup(m_panel, "Current Stickman"),
      m_size(m_stickmanGroup, true, 0, 100, kDefaultSize),
      m_delete(m_stickmanGroup, "Delete"),
      m_center(m_stickmanGroup, "Center"),
      m_drawingBox(m_form),
      m_editImage(m_drawingBox),
      m_strip(
          m_timeline, m_frameMenu, [this](int frame) { m_popupFrame = frame; },
          [this](int frame) {
              m_controller.FrameClick(frame);
              refresh();
          })
{
    // The column is stacked with 6 pixels between its parts: the first button ends at 32 and the
    // next starts at 38, and the group at 106 ends at 296, inside the panel's 300.
    m_panel.setBounds(kPanelLeft, kPanelTop, 121, 300);
    m_nextFrame.setBounds(0, 0, 121, 32);
    m_previewButton.setBounds(0, 38, 121, 28);
    m_addFigure.setBounds(0, 72, 121, 28);
    m_stickmanGroup.setBounds(0, 106, 121, 190);
    m_size.setBounds(10, 20, 17, 160);
    m_delete.setBounds(34, 20, 78, 26);
    m_center.setBounds(34, 52, 78, 26);
    m_size.setHint("Size");
    m_bevel.setVisible(false);

    m_preview = std::make_unique<PreviewWindow>();
    m_options = std::make_unique<OptionsWindow>(m_controller, [this] { refresh(); });
    m_about = std::make_unique<AboutWindow>("Version 1.3", "29 / 1 / 2004");
    m_progress = std::make_unique<ProgressWindow>();
    m_gifOptions = std::make_unique<GifOptionsWindow>(m_controller);

    m_nextFrame.onClick(run([this] { m_controller.NextFrameButtonClick(); }));
    m_previewButton.onClick(run([this] { m_preview->open(m_controller); }));
    m_addFigure.onClick(run([this] { m_controller.AddFigureButtonClick(); }));
    m_delete.onClick(run([this] { m_controller.DeleteButtonClick(); }));
    m_center.onClick(run([this] { m_controller.CenterButtonClick(); }));
    m_size.onChange([this](int position) {
        m_controller.ScrollBar1Change(position);
        refresh();
    });

    // Either button poses.
    m_editImage.onButtonDown([this](ImageView::MouseButton, int x, int y) {
        // The window tracks no drag of its own: press, moves and release go to the controller as
        // they come. The release carries no position, so the last move decides where a drag ends.
        m_controller.ImageMouseDown({x, y});
        refresh();
    });
    m_editImage.onMouseMove([this](int x, int y) {
        m_controller.ImageMouseMove({x, y});
        refresh();
    });
    m_editImage.onButtonUp([this](ImageView::MouseButton, int, int) {
        m_controller.ImageMouseUp();
        refresh();
    });

    m_frameMenu.addItem("Insert", run([this] { m_controller.Insert1Click(m_popupFrame); }));
    m_frameMenu.addItem("Delete", run([this] { m_controller.Delete1Click(m_popupFrame); }));

    buildMenus();
    m_form.onWheel([this](int delta) {
        // The controller gets only a direction, true for a negative delta. A delta of 0 would pass
        // as false, the same as a positive one, so it is left out.
        if (delta != 0)
            m_controller.MouseWheel(delta < 0);
        refresh();
    });
    m_form.onResize([this](int w, int h) { layOut(w, h); });
    m_form.onClose([this] {
        // The preview and options windows are forms of their own, so they are hidden here rather
        // than left on the screen after the main window closes.
        m_preview->form().hide();
        m_options->form().hide();
        return true;
    });

    TMainForm::Links& links = m_controller.links();
    links.ShowOptions = [this] { m_options->show(); };
    links.ShowAbout = [this] { m_about->showModal(); };
    links.Close = [this] { m_form.close(); };
    links.ShowGifOptions = [this](const std::string&) { m_gifOptions->showModal(); };
    // This build's exports do not let window messages run between frames.
    links.Progress.Show = [this] { m_progress->show(); };
    links.Progress.SetPosition = [this](int p) { m_progress->bar().setPosition(p); };
    links.Progress.Hide = [this] { m_progress->hide(); };

    m_form.setClientSize(kClientWidth, kClientHeight);
    layOut(m_form.clientWidth(), m_form.clientHeight());
    refresh();
}

LiteMainWindow::~LiteMainWindow()
{
    // The links hold `this`, and the controller, held only by reference, can outlive the window;
    // without this reset it could call into a destroyed window.
    m_controller.links() = {};
}

void LiteMainWindow::buildMenus()
{
    Menu& bar = m_form.menuBar();
    Menu& file = bar.addSubmenu("File");
    file.addItem("New", run([this] { m_controller.New1Click(); }));
    file.addItem("Open Animation", run([this] { m_controller.Open1Click(); }));
    file.addItem("Save Animation", run([this] { m_controller.SaveAnimation1Click(); }));
    file.addSeparator();
    // The item's address is kept so that refresh() can switch the command on and off with the
    // controller's state.
    m_loadBackground = &file.addItem("Load Background", run([this] { m_controller.LoadBackground1Click(); }));
    file.addItem("Load prop", {}); // an item without a command
    file.addSeparator();
    file.addItem("Exit", run([this] { m_controller.Exit1Click(); }));
    bar.addItem("Options", run([this] { m_controller.Options1Click(); }));
    Menu& help = bar.addSubmenu("Help");
    help.addItem("About", run([this] { m_controller.About1Click(); }));
}

void LiteMainWindow::layOut(int clientWidth, int clientHeight)
{
    // The limit of 0 keeps a very small window from giving a negative size: a client width of 10
    // would make the timeline -6 wide, and it becomes 0.
    m_timeline.setBounds(kTimelineLeft, kTimelineTop, std::max(clientWidth - 16, 0), TMainForm::kTimelineHeight);
    m_drawingBox.setBounds(kDrawingLeft, kDrawingTop, std::max(clientWidth - kDrawingLeft - 8, 0),
                           std::max(clientHeight - kDrawingTop - 8, 0));
}

Button& LiteMainWindow::button(const std::string& caption)
{
    // Only the five push buttons are searched, so "Delete" finds the stickman button and not the
    // frame menu's item of the same caption.
    for (Button* b : {&m_nextFrame, &m_previewButton, &m_addFigure, &m_delete, &m_center})
        if (b->caption() == caption)
            return *b;
    throw std::out_of_range("no button " + caption);
}

void LiteMainWindow::start()
{
    refresh();
    m_form.centre();
    m_form.show();
    m_form.activate();
}

void LiteMainWindow::refresh()
{
    const bool figures = m_controller.FigureControlsEnabled();
    m_delete.setEnabled(figures);
    m_center.setEnabled(figures);
    m_size.setEnabled(figures);
    // The bar is set only when it differs from the controller, so a refresh that follows the
    // person's own move of the bar leaves it alone.
    if (m_size.position() != m_controller.SizeBarPosition())
        m_size.setPosition(m_controller.SizeBarPosition());
    // The null checks let refresh() run before the menu item and the options window exist.
    if (m_loadBackground)
        m_loadBackground->setEnabled(m_controller.BackgroundCommandsEnabled());
    if (m_options)
        m_options->refreshEnabled();

    showDrawingAndTimeline(m_editImage, m_drawingBox, m_strip);
}

} // namespace tarnocklite
