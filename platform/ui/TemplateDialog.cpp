/*
 * Runs a dialog described by a template, keeping the state of its controls in the dialog object so
 * that the program can work with them whether or not a window exists. Methods that change this
 * state end in changed(), which copies it into the View while one is attached. In the other
 * direction, the View's widgets call click, choose and selectRows to apply what the person did.
 * run() calls the init handler, then hands the dialog to the hook if one is set, and otherwise
 * shows a modal window until end() or the window's frame closes it.
 */
#include "platform/ui/TemplateDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/LineEdit.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Widget.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>

namespace platform::ui {

namespace {

DialogHook g_templateDialogHook;

// The sunken frame of a list view, on each side.
constexpr int kListViewFramePixels = 2;

int unitsToPixels(int units, int baseUnit, int unitsPerBase)
{
    // Rounded to the nearest pixel, halves away from zero, as integers so
    // that the result is the same everywhere.
    const long long scaled = static_cast<long long>(units) * baseUnit;
    const long long half = unitsPerBase / 2;
    // The sign comes off before dividing, as integer division cuts toward zero. With a base unit
    // of 6 and 4 units per base, 5 units are (30 + 2) / 4 = 8 pixels, and -5 units are -8.
    return static_cast<int>(scaled >= 0 ? (scaled + half) / unitsPerBase : -((-scaled + half) / unitsPerBase));
}

} // namespace

PixelBounds toPixels(const DialogUnits& units)
{
    return {unitsToPixels(units.x, kDialogBaseUnitX, kDialogUnitsPerBaseX),
            unitsToPixels(units.y, kDialogBaseUnitY, kDialogUnitsPerBaseY),
            unitsToPixels(units.width, kDialogBaseUnitX, kDialogUnitsPerBaseX),
            unitsToPixels(units.height, kDialogBaseUnitY, kDialogUnitsPerBaseY)};
}

DialogHook setDialogHook(DialogHook hook)
{
    // After the swap `hook` holds the previous hook, so a caller can restore it. An empty one
    // makes run() open windows again.
    std::swap(g_templateDialogHook, hook);
    return hook;
}

// The window a person sees: built from the template, it forwards clicks and
// choices to the dialog and shows the dialog's state after each of them.
struct TemplateDialog::View {
    explicit View(TemplateDialog& dialog)
        : owner(dialog), form(dialog.m_template.title, Form::Border::Dialog)
    {
        const PixelBounds client = toPixels({0, 0, dialog.m_template.width, dialog.m_template.height});
        form.setClientSize(client.width, client.height);
        for (const DialogControlTemplate& source : dialog.m_template.controls) {
            std::unique_ptr<Widget> widget;
            switch (source.kind) {
            case DialogControlKind::Label:
                widget = std::make_unique<Label>(form, source.text);
                break;
            case DialogControlKind::Button: {
                auto button = std::make_unique<Button>(form, source.text);
                button->setDefault(source.defaultButton);
                const int id = source.id;
                button->onClick([this, id] {
                    // Without this, the sync that ends click() would put the old text back over
                    // what was typed.
                    takeTyping();
                    owner.click(id);
                });
                widget = std::move(button);
                break;
            }
            case DialogControlKind::DropDownList: {
                auto list = std::make_unique<ComboBox>(form, false);
                const int id = source.id;
                list->onChange([this, id](int index) { owner.choose(id, index); });
                widget = std::move(list);
                break;
            }
            case DialogControlKind::Edit:
                widget = std::make_unique<LineEdit>(form);
                break;
            case DialogControlKind::ListView: {
                auto list = std::make_unique<ListView>(form);
                const int id = source.id;
                // A plain pointer for the lambda, as the unique_ptr is moved away below; the list
                // itself stays put and lives as long as the View.
                ListView* shown = list.get();
                list->onSelectionChange([this, id, shown] { owner.selectRows(id, shown->selectedRows()); });
                widget = std::move(list);
                break;
            }
            case DialogControlKind::ProgressBar:
                widget = std::make_unique<ProgressBar>(form, 0, 100);
                break;
            case DialogControlKind::GroupBox:
                widget = std::make_unique<GroupBox>(form, source.text);
                break;
            }
            const PixelBounds bounds = toPixels(source.bounds);
            widget->setBounds(bounds.left, bounds.top, bounds.width, bounds.height);
            // Controls with the static id are shown but cannot be looked up, so several may share
            // it. If another id is used twice, the later control takes the entry.
            if (source.id != kDialogIdStatic)
                byId[source.id] = widget.get();
            widgets.push_back(std::move(widget));
        }
        form.centre();
    }

    // Brings the widgets in line with the dialog's state. Items, texts, columns and rows are
    // compared first and replaced only when they differ, as this runs after every small change.
    // Buttons and other widgets outside the branches below follow only the enabled flag.
    void sync()
    {
        for (auto& [id, widget] : byId) {
            const Control& state = owner.control(id);
            widget->setEnabled(state.enabled);
            if (auto* list = dynamic_cast<ComboBox*>(widget)) {
                if (list->items() != state.items)
                    list->setItems(state.items);
                list->setSelectedIndex(state.selection);
            } else if (auto* edit = dynamic_cast<LineEdit*>(widget)) {
                if (edit->text() != state.text)
                    edit->setText(state.text);
            } else if (auto* view = dynamic_cast<ListView*>(widget)) {
                syncListView(*view, state);
            } else if (auto* bar = dynamic_cast<ProgressBar*>(widget)) {
                // The range goes first, as the bar clamps a position to the range it has then:
                // with 0 to 100 still set, a position of 150 meant for 0 to 200 would stop at 100.
                bar->setRange(state.minimum, state.maximum);
                bar->setPosition(state.position);
            }
        }
    }

    static void syncListView(ListView& view, const Control& state)
    {
        std::vector<ListView::Column> columns;
        for (const DialogListColumn& column : state.columns)
            columns.push_back({column.title, column.width});
        const std::vector<ListView::Column> shownColumns = view.columns();
        const bool sameColumns = std::equal(
            columns.begin(), columns.end(), shownColumns.begin(), shownColumns.end(),
            [](const ListView::Column& a, const ListView::Column& b) { return a.title == b.title && a.width == b.width; });
        if (!sameColumns)
            view.setColumns(columns);
        if (view.rows() != state.rows)
            view.setRows(state.rows);
        std::vector<int> selected;
        for (std::size_t i = 0; i < state.rowSelected.size(); ++i)
            if (state.rowSelected[i])
                selected.push_back(static_cast<int>(i));
        // Comes last, as the indexes refer to the rows set above: flags {false, true, true} select
        // rows 1 and 2.
        view.setSelectedRows(selected);
    }

    // What the person typed into the edits reaches the dialog before a
    // click is handled, as the handlers read the edits then.
    void takeTyping()
    {
        // Stores each text directly rather than through setText, whose sync would put the old text
        // back into the edits not read yet.
        for (auto& [id, widget] : byId)
            if (auto* edit = dynamic_cast<LineEdit*>(widget))
                owner.control(id).text = edit->text();
    }

    TemplateDialog& owner;
    Form form;
    // Declared after the form, so that the widgets are destroyed before the form they lie on.
    std::vector<std::unique_ptr<Widget>> widgets;
    std::map<int, Widget*> byId;
};

TemplateDialog::TemplateDialog(DialogTemplate dialogTemplate) : m_template(std::move(dialogTemplate))
{
    for (const DialogControlTemplate& source : m_template.controls)
        if (source.id != kDialogIdStatic) {
            m_controls[source.id].source = source;
            m_controls[source.id].text = source.text;
        }
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::onInit(std::function<void()> handler)
{
    m_init = std::move(handler);
}

void TemplateDialog::onClick(int controlId, std::function<void()> handler)
{
    control(controlId).handler = std::move(handler);
}

void TemplateDialog::onSelectionChange(int controlId, std::function<void()> handler)
{
    // This is the field onClick fills too: a control has one handler, and the later call replaces
    // the earlier.
    control(controlId).handler = std::move(handler);
}

bool TemplateDialog::hasControl(int controlId) const
{
    return m_controls.count(controlId) != 0;
}

TemplateDialog::Control& TemplateDialog::control(int controlId)
{
    const auto found = m_controls.find(controlId);
    // The other methods that take a control id look it up here, hasControl aside, so an unknown id
    // throws. The static id is unknown too, as the constructor skips it.
    if (found == m_controls.end())
        throw std::out_of_range("dialog " + std::to_string(m_template.id) + " has no control " + std::to_string(controlId));
    return found->second;
}

const TemplateDialog::Control& TemplateDialog::control(int controlId) const
{
    // Casting const away is sound here, as the lookup modifies nothing and the result is const
    // again.
    return const_cast<TemplateDialog*>(this)->control(controlId);
}

// The view is attached only while run() shows its window. At other times, as in the init handler
// or under a hook, the state alone changes, and the first sync of a later window shows it.
void TemplateDialog::changed()
{
    if (m_view)
        m_view->sync();
}

void TemplateDialog::setEnabled(int controlId, bool enabled)
{
    control(controlId).enabled = enabled;
    changed();
}

bool TemplateDialog::isEnabled(int controlId) const
{
    return control(controlId).enabled;
}

std::string TemplateDialog::text(int controlId) const
{
    return control(controlId).text;
}

void TemplateDialog::setText(int controlId, std::string text)
{
    Control& edit = control(controlId);
    // Other kinds keep the template's text, as sync passes text on to edits only.
    if (edit.source.kind != DialogControlKind::Edit)
        return;
    edit.text = std::move(text);
    changed();
}

void TemplateDialog::setColumns(int controlId, std::vector<DialogListColumn> columns)
{
    control(controlId).columns = std::move(columns);
    changed();
}

std::vector<DialogListColumn> TemplateDialog::columns(int controlId) const
{
    return control(controlId).columns;
}

void TemplateDialog::insertRow(int controlId, int index, std::vector<std::string> cells)
{
    Control& list = control(controlId);
    // An index outside the rows goes to the nearest end: with 3 rows, -1 inserts at 0 and 99
    // appends at 3.
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.rows.size())));
    list.rows.insert(list.rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(cells));
    // rowSelected must stay as long as rows, since the other methods use one index for both.
    // Inserting here also keeps the marks on their rows: with row 1 selected, an insertion at 0
    // leaves row 2 selected.
    list.rowSelected.insert(list.rowSelected.begin() + static_cast<std::ptrdiff_t>(at), false);
    changed();
}

void TemplateDialog::deleteRow(int controlId, int index)
{
    Control& list = control(controlId);
    if (index < 0 || index >= static_cast<int>(list.rows.size()))
        return;
    list.rows.erase(list.rows.begin() + index);
    list.rowSelected.erase(list.rowSelected.begin() + index);
    changed();
}

void TemplateDialog::deleteAllRows(int controlId)
{
    Control& list = control(controlId);
    list.rows.clear();
    list.rowSelected.clear();
    changed();
}

std::vector<std::vector<std::string>> TemplateDialog::rows(int controlId) const
{
    return control(controlId).rows;
}

void TemplateDialog::setRowSelected(int controlId, int index, bool selected)
{
    Control& list = control(controlId);
    if (index < 0 || index >= static_cast<int>(list.rows.size()))
        return;
    list.rowSelected[static_cast<std::size_t>(index)] = selected;
    changed();
}

std::vector<int> TemplateDialog::selectedRows(int controlId) const
{
    const Control& list = control(controlId);
    std::vector<int> result;
    for (std::size_t i = 0; i < list.rowSelected.size(); ++i)
        if (list.rowSelected[i])
            result.push_back(static_cast<int>(i));
    return result;
}

int TemplateDialog::clientWidth(int controlId) const
{
    // Worked out from the template, so it needs no window: a list 100 pixels wide has 96 inside
    // its frame.
    return std::max(0, toPixels(control(controlId).source.bounds).width - 2 * kListViewFramePixels);
}

void TemplateDialog::setRange(int controlId, int minimum, int maximum)
{
    Control& bar = control(controlId);
    bar.minimum = minimum;
    bar.maximum = maximum;
    changed();
}

std::pair<int, int> TemplateDialog::range(int controlId) const
{
    const Control& bar = control(controlId);
    return {bar.minimum, bar.maximum};
}

void TemplateDialog::setPosition(int controlId, int position)
{
    // Stored as given; only the bar clamps. In a range of 0 to 100, 150 shows as 100 while
    // position() still returns 150.
    control(controlId).position = position;
    changed();
}

int TemplateDialog::position(int controlId) const
{
    return control(controlId).position;
}

void TemplateDialog::typeText(int controlId, const std::string& text)
{
    if (control(controlId).enabled)
        setText(controlId, text);
}

void TemplateDialog::selectRows(int controlId, const std::vector<int>& rows)
{
    Control& list = control(controlId);
    if (!list.enabled)
        return;
    // Replaces the whole selection. Repeated indexes do no harm and those outside the rows are
    // ignored: {1, 1, 9} with 3 rows selects row 1.
    for (std::size_t i = 0; i < list.rowSelected.size(); ++i)
        list.rowSelected[i] = std::find(rows.begin(), rows.end(), static_cast<int>(i)) != rows.end();
    changed();
}

void TemplateDialog::setItems(int controlId, std::vector<std::string> items)
{
    Control& list = control(controlId);
    list.items = std::move(items);
    // The old index could lie past the end of the new items, and selectedText reads the item
    // without checking that.
    list.selection = -1;
    changed();
}

std::vector<std::string> TemplateDialog::items(int controlId) const
{
    return control(controlId).items;
}

void TemplateDialog::setSelection(int controlId, int index)
{
    Control& list = control(controlId);
    // An index outside the items clears the selection, whereas choose() ignores it. No handler
    // runs here.
    list.selection = index >= 0 && index < static_cast<int>(list.items.size()) ? index : -1;
    changed();
}

int TemplateDialog::selection(int controlId) const
{
    return control(controlId).selection;
}

std::string TemplateDialog::selectedText(int controlId) const
{
    const Control& list = control(controlId);
    return list.selection >= 0 ? list.items[static_cast<std::size_t>(list.selection)] : std::string();
}

void TemplateDialog::choose(int controlId, int index)
{
    Control& list = control(controlId);
    if (!list.enabled || index < 0 || index >= static_cast<int>(list.items.size()))
        return;
    // Stored before the handler runs, so that it reads the new choice; changed() follows to show
    // what the handler did.
    list.selection = index;
    if (list.handler)
        list.handler();
    changed();
}

void TemplateDialog::click(int controlId)
{
    Control& button = control(controlId);
    if (!button.enabled)
        return;
    // A handler takes the place of the built-in closing, so one set on OK or Cancel must call
    // end() itself to close the dialog.
    if (button.handler)
        button.handler();
    else if (controlId == kDialogIdOk || controlId == kDialogIdCancel)
        end(controlId);
    changed();
}

void TemplateDialog::end(int result)
{
    // Recorded in the dialog as well as passed to the form, so that ending works under a hook,
    // where there is no window.
    m_ended = true;
    m_result = result;
    if (m_view)
        m_view->form.endModal(result);
}

const Widget* TemplateDialog::window() const
{
    return m_view ? &m_view->form : nullptr;
}

Image TemplateDialog::render()
{
    // A View of its own, never stored in m_view, so a window being shown is left alone. The init
    // handler does not run.
    View view(*this);
    view.sync();
    return view.form.render();
}

int TemplateDialog::run()
{
    // Clears the outcome of an earlier run; the controls keep their state from it, and the init
    // handler runs again.
    m_ended = false;
    m_result = kDialogIdCancel;
    if (m_init)
        m_init();
    if (g_templateDialogHook) {
        g_templateDialogHook(*this);
        return m_ended ? m_result : kDialogIdCancel;
    }
    if (!Application::instance()) {
        std::cerr << m_template.title << ": no window system to ask the user\n";
        return kDialogIdCancel;
    }
    View view(*this);
    m_view = &view;
    // Declared after the view and so destroyed before it: m_view is null again before the View
    // goes, even when an exception leaves run().
    struct Detach {
        TemplateDialog& dialog;
        ~Detach() { dialog.m_view = nullptr; }
    } detach{*this};
    view.sync();
    view.form.runModal();
    // Closed by the window's frame rather than a button: Cancel.
    return m_ended ? m_result : kDialogIdCancel;
}

} // namespace platform::ui
