/*
 * Ties the figure builder's controls to its controller in both directions. An event calls one
 * controller command, and refresh() then copies the controller's state back to the controls, so
 * the widgets hold no editing state of their own. What needs a real window (showing, hiding,
 * asking for a name, moving the pointer) the controller asks for through its links. Resizing runs
 * through the controller too, since its picture decides how large the drawing area is.
 */
#include "tarnock/gui/FigureBuilderWindow.h"

#include "platform/ui/Cursor.h"

#include <stdexcept>

using namespace platform::ui;

// The order of the body matters: the menu has to be built before layOut() is called at the end,
// because layOut() refreshes and refresh() uses m_undo and m_editMode, which are null until then.
FigureBuilderWindow::FigureBuilderWindow(TMainForm& main, std::function<void()> typesChanged)
    : m_controller(main),
      m_typesChanged(std::move(typesChanged)),
      m_form(TFigureBuilderForm::kCaption),
      m_addLine(m_form, "/"),
      m_addCircle(m_form, "O"),
      m_toggleKind(m_form, "/O"),
      m_thickness(m_form, 0, TSegment::kMaxThickness, 5),
      m_duplicate(m_form, "+"),
      m_static(m_form, "S"),
      m_delete(m_form, "X"),
      m_area(m_form),
      m_statusPanel(m_form),
      m_status(m_statusPanel, "")
{
    m_addLine.setHint("add line");
    m_addCircle.setHint("add circle");
    m_toggleKind.setHint("toggle segment kind");
    m_thickness.setHint("change segment thickness");
    m_duplicate.setHint("duplicate segment");
    m_static.setHint("static / dynamic segment");
    m_delete.setHint("delete segment");

    m_addLine.onClick(run([this] { m_controller.AddLineClick(); }));
    m_addCircle.onClick(run([this] { m_controller.AddCircleClick(); }));
    m_toggleKind.onClick(run([this] { m_controller.ToggleKindClick(); }));
    // Handlers that receive a value are written out, since the callable made by run() takes no
    // arguments.
    m_thickness.onChange([this](int position) {
        m_controller.ThicknessClick(position);
        refresh();
    });
    m_duplicate.onClick(run([this] { m_controller.DuplicateClick(); }));
    m_static.onClick(run([this] { m_controller.StaticClick(); }));
    m_delete.onClick(run([this] { m_controller.DeleteClick(); }));
    m_area.onMouseDown([this](int x, int y) {
        m_controller.MouseDown(x, y);
        refresh();
    });
    // Every move, button held or not: the rubber band and the duplicate
    // preview follow the pointer while it merely hovers.
    m_area.onPointerMove([this](int x, int y) {
        m_controller.MouseMove(x, y);
        refresh();
    });
    m_area.onMouseUp([this](int x, int y) {
        m_controller.MouseUp(x, y);
        refresh();
    });

    Menu& bar = m_form.menuBar();
    Menu& file = bar.addSubmenu("File");
    file.addItem("New", run([this] { m_controller.New1Click(); }));
    file.addSeparator();
    file.addItem("Open", run([this] { m_controller.Open1Click(); }));
    file.addItem("Save", run([this] { m_controller.Save1Click(); }));
    file.addItem("Save As", run([this] { m_controller.SaveAs1Click(); }));
    file.addItem("Add To Animation", run([this] { m_controller.AddToAnimation1Click(); }));
    file.addSeparator();
    file.addItem("Close", run([this] { m_controller.Close1Click(); }));
    Menu& options = bar.addSubmenu("Options");
    // The item's address is kept because refresh() rewrites its caption and state, so this entry
    // has to stay in the menu as long as the window lives.
    m_undo = &options.addItem("Undo", run([this] { m_controller.Undo1Click(); }));
    m_editMode = &options.addItem("Edit Mode", run([this] { m_controller.EditMode1Click(); }));

    // The accelerators of the hidden buttons.
    const struct {
        const char* keys;
        void (TFigureBuilderForm::*command)();
    } keys[] = {{"Alt+L", &TFigureBuilderForm::AddLineClick},   {"Alt+C", &TFigureBuilderForm::AddCircleClick},
                {"Alt+T", &TFigureBuilderForm::ToggleKindClick}, {"Alt+D", &TFigureBuilderForm::DuplicateClick},
                {"Alt+W", &TFigureBuilderForm::StaticClick},     {"Alt+F", &TFigureBuilderForm::DeleteClick},
                {"Alt+E", &TFigureBuilderForm::EditMode1Click},  {"Alt+N", &TFigureBuilderForm::New1Click},
                {"Alt+O", &TFigureBuilderForm::Open1Click},      {"Alt+S", &TFigureBuilderForm::Save1Click},
                {"Alt+G", &TFigureBuilderForm::SaveAs1Click},    {"Alt+A", &TFigureBuilderForm::AddToAnimation1Click}};
    for (const auto& k : keys) {
        // Copied so that the handler holds the member pointer by value; the table is local and is
        // gone by the time a key is pressed.
        auto command = k.command;
        m_form.addShortcut(k.keys, run([this, command] { (m_controller.*command)(); }));
    }

    // A reference, so the assignments below change the controller's own links. They capture this
    // window, which must therefore stay at its address.
    TFigureBuilderForm::Links& links = m_controller.links();
    links.ShowNameForm = [this](TNameForm& name) { m_name.showModal(name); };
    // The controller names a point of the drawing area (a handle); the
    // pointer lands exactly on it.
    links.SetMousePos = [this](int x, int y) { warpPointer(m_area, x, y); };
    links.Show = [this] {
        m_form.show();
        m_form.activate();
    };
    // The callback follows each hide the controller asks for, not just one that added a type, so
    // it must be harmless to call when nothing changed. An empty function is skipped.
    links.Hide = [this] {
        m_form.hide();
        if (m_typesChanged)
            m_typesChanged();
    };
    // The close button runs the same command as the Close menu item; the result is true whatever
    // that command did.
    m_form.onClose([this] {
        m_controller.Close1Click();
        return true;
    });
    m_form.onResize([this](int w, int h) { layOut(w, h); });

    m_form.setClientSize(kClientWidth, kClientHeight);
    layOut(m_form.clientWidth(), m_form.clientHeight());
    m_form.centre();
}

void FigureBuilderWindow::layOut(int clientWidth, int clientHeight)
{
    // Rows of the six buttons, 34 pixels apart. Row 3 is left out for the thickness control, so
    // the duplicate button in row 4 starts at 8 + 4 * 34 = 144.
    const int buttons[] = {0, 1, 2, 4, 5, 6};
    Button* tools[] = {&m_addLine, &m_addCircle, &m_toggleKind, &m_duplicate, &m_static, &m_delete};
    for (int i = 0; i < 6; ++i)
        tools[i]->setBounds(8, 8 + buttons[i] * 34, 40, 30);
    m_thickness.setBounds(8, 8 + 3 * 34, 40, 30);
    // The controller has to hear of the new size before its picture is measured: the drawing area
    // and the status panel are placed by the picture's size, not by the client area directly.
    m_controller.FormResize(clientWidth, clientHeight);
    const int areaWidth = m_controller.DrawingImage().width();
    const int areaHeight = m_controller.DrawingImage().height();
    m_area.setBounds(56, 8, areaWidth, areaHeight);
    // The area's top is at 8, so areaHeight + 16 leaves a gap of 8 pixels beneath it.
    m_statusPanel.setBounds(4, areaHeight + 16, clientWidth - 8, 24);
    m_status.setBounds(4, 2, clientWidth - 16, 20);
    refresh();
}

// Looks a tool button up by its exact hint text and throws when none matches. The thickness
// control is not a Button and cannot be found this way.
Button& FigureBuilderWindow::button(const std::string& hint)
{
    for (Button* b : {&m_addLine, &m_addCircle, &m_toggleKind, &m_duplicate, &m_static, &m_delete})
        if (b->hint() == hint)
            return *b;
    throw std::out_of_range("no builder button with the hint " + hint);
}

void FigureBuilderWindow::refresh()
{
    // The picture is handed over only when its revision has moved, because this runs on each
    // pointer move and most of the other state is cheap to copy. A controller change that leaves
    // the revision alone would not show.
    if (m_revision != m_controller.Revision()) {
        m_area.setImage(m_controller.DrawingImage());
        m_revision = m_controller.Revision();
    }
    m_status.setText(m_controller.Status());
    const bool enabled = m_controller.SegmentButtonsEnabled();
    for (Widget* w : std::initializer_list<Widget*>{&m_toggleKind, &m_delete, &m_duplicate, &m_thickness, &m_static})
        w->setEnabled(enabled);
    // Writing only on a difference keeps a refresh made from the control's own onChange from
    // setting it again once the controller has taken the value.
    if (m_thickness.position() != m_controller.ThicknessPosition())
        m_thickness.setPosition(m_controller.ThicknessPosition());
    m_undo->setCaption(m_controller.UndoCaption());
    m_undo->setEnabled(m_controller.UndoEnabled());
    m_editMode->setChecked(m_controller.EditMode());
    // Compared with the current cursor first, so that hovering does not set the same shape over
    // and over.
    const CursorShape cursor = m_controller.CrossCursor() ? CursorShape::Cross : CursorShape::Arrow;
    if (cursorOf(m_area) != cursor)
        setCursor(m_area, cursor);
}
