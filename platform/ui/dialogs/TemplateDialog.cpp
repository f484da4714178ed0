/*
 * Runs dialogs described by a template, keeping their state apart from the widgets that show it.
 * The state of each control with an id lives in m_controls; setters change it and call changed(),
 * which copies it into whichever views exist. A View builds the widgets and sends clicks, typing
 * and choices back through the same methods that code can call without a window. run() uses a
 * temporary modal view, while createModeless and createChild keep one for show and hide. Handlers,
 * window makers and the Tab handler belong before the view is built, at the latest in the init
 * handler.
 */
#include "platform/ui/dialogs/TemplateDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/buttons/CheckBox.h"
#include "platform/ui/lists/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Widget.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>

#include <algorithm>
#include <charconv>
#include <climits>
#include <iterator>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>

namespace platform::ui {

namespace {

// Empty means that run() opens the real window.
DialogHook g_templateDialogHook;

// The sunken frame of a list view, on each side.
constexpr int kListViewFramePixels = 2;

int unitsToPixels(int units, int baseUnit, int unitsPerBase)
{
    // Rounded to the nearest pixel, halves away from zero, as integers so
    // that the result is the same everywhere.
    const long long scaled = static_cast<long long>(units) * baseUnit;
    const long long half = unitsPerBase / 2;
    // Integer division drops the fraction, so half a divisor is added first, and negative values
    // are mirrored to round the same way. With a base of 6 and 4 units per base, 3 units scale to
    // 18, then (18 + 2) / 4 gives 5 for the exact 4.5; -3 units give -5.
    return static_cast<int>(scaled >= 0 ? (scaled + half) / unitsPerBase : -((-scaled + half) / unitsPerBase));
}

} // namespace

// Each of the four values is rounded by itself, so left plus width can differ by a pixel from the
// rounded right edge. With a base of 6 and 4 units per base, x 1 and width 1 both become 2, ending
// at 4, while 2 units alone make 3.
PixelBounds toPixels(const DialogUnits& units)
{
    return {unitsToPixels(units.x, kDialogBaseUnitX, kDialogUnitsPerBaseX),
            unitsToPixels(units.y, kDialogBaseUnitY, kDialogUnitsPerBaseY),
            unitsToPixels(units.width, kDialogBaseUnitX, kDialogUnitsPerBaseX),
            unitsToPixels(units.height, kDialogBaseUnitY, kDialogUnitsPerBaseY)};
}

// Sees Tab and Shift+Tab pressed in one dialog's area before a control
// moves the focus on, and swallows those the dialog keeps. Outside the
// anonymous namespace, as the dialog's view holds one.
class TemplateDialogTabFilter : public QObject {
public:
    TemplateDialogTabFilter(QWidget* area, std::function<bool()> movesFocus)
        : m_area(area), m_movesFocus(std::move(movesFocus))
    {
    }

protected:
    // Installed on the application, so it is offered the events of other windows as well and must
    // let through whatever is not a Tab key in its own area. Returning true swallows the event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt usually reports Shift+Tab as Key_Backtab, hence the two keys. Combinations with Ctrl
        // or Alt are left to others.
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !m_area || (widget != m_area && !m_area->isAncestorOf(widget)))
            return false;
        // The handler answers whether the focus may move, the opposite of what Qt wants to know
        // here.
        return !m_movesFocus();
    }

private:
    // Becomes null when Qt destroys the area, after which the filter lets everything pass.
    QPointer<QWidget> m_area;
    std::function<bool()> m_movesFocus;
};

DialogHook setDialogHook(DialogHook hook)
{
    // Leaves the previous hook in the parameter, so a caller can put it back later.
    std::swap(g_templateDialogHook, hook);
    return hook;
}

// The window a person sees: built from the template, it forwards clicks and
// choices to the dialog and shows the dialog's state after each of them. A
// dialog of its own is a form; a child dialog is a panel inside a pane.
struct TemplateDialog::View {
    // Without a parent the view owns a form with key shortcuts; with one it owns a panel and binds
    // no Enter or Escape keys. The callbacks made here capture this view's address, so a view must
    // stay where it was built and must not outlive its dialog.
    explicit View(TemplateDialog& dialog, Widget* parent = nullptr) : owner(dialog)
    {
        const PixelBounds client = toPixels({0, 0, dialog.m_template.width, dialog.m_template.height});
        if (parent) {
            panel = std::make_unique<Panel>(*parent);
            panel->setBounds(0, 0, client.width, client.height);
            container = panel.get();
        } else {
            form = std::make_unique<Form>(dialog.m_template.title, Form::Border::Dialog);
            form->setClientSize(client.width, client.height);
            // Return is Qt's name for the main key and Enter for the one on the keypad, so both
            // are bound.
            form->addShortcut("Return", [this] { pressKeyShown(DialogKey::Enter); });
            form->addShortcut("Enter", [this] { pressKeyShown(DialogKey::Enter); });
            form->addShortcut("Escape", [this] { pressKeyShown(DialogKey::Escape); });
            if (!dialog.m_bigIcon.empty() || !dialog.m_smallIcon.empty())
                form->setIcons(dialog.m_bigIcon, dialog.m_smallIcon);
            container = form.get();
        }
        // Made in the template's order, which is the order of the Tab key.
        for (const DialogControlTemplate& source : dialog.m_template.controls) {
            std::unique_ptr<Widget> widget;
            Widget* placed = nullptr;
            const int id = source.id;
            switch (source.kind) {
            case DialogControlKind::Label:
                widget = std::make_unique<Label>(*container, source.text);
                break;
            case DialogControlKind::Button: {
                auto button = std::make_unique<Button>(*container, source.text);
                button->setDefault(source.defaultButton);
                button->onClick([this, id] {
                    takeTyping();
                    owner.click(id);
                });
                widget = std::move(button);
                break;
            }
            case DialogControlKind::DropDownList: {
                auto list = std::make_unique<ComboBox>(*container, false);
                list->onChange([this, id](int index) { owner.choose(id, index); });
                widget = std::move(list);
                break;
            }
            case DialogControlKind::Edit: {
                auto edit = std::make_unique<LineEdit>(*container);
                edit->setDigitsOnly(source.digitsOnly);
                // The dialog holds what is typed at once, so a handler run
                // by any control (a spin button, say) reads it.
                if (id != kDialogIdStatic)
                    edit->onEdit([this, id](const std::string& text) {
                        // Writes the state directly instead of calling setText, which would sync
                        // the views in the middle of a keystroke. The state has to be current
                        // before editChanged runs the handler.
                        owner.control(id).text = text;
                        owner.editChanged(id);
                    });
                widget = std::move(edit);
                break;
            }
            case DialogControlKind::ListView: {
                auto list = std::make_unique<ListView>(*container);
                list->setSingleSelection(source.singleSelection);
                // The unique_ptr is moved away below, but the list itself stays at the same
                // address, so the callback can keep this pointer.
                ListView* shown = list.get();
                list->onSelectionChange([this, id, shown] { owner.selectRows(id, shown->selectedRows()); });
                widget = std::move(list);
                break;
            }
            case DialogControlKind::ProgressBar:
                // A starting range only; sync() replaces it with the control's own minimum and
                // maximum when the bar has an id.
                widget = std::make_unique<ProgressBar>(*container, 0, 100);
                break;
            case DialogControlKind::GroupBox:
                widget = std::make_unique<GroupBox>(*container, source.text);
                break;
            case DialogControlKind::CheckBox: {
                auto box = std::make_unique<CheckBox>(*container, source.text);
                box->onClick([this, id](bool) {
                    takeTyping();
                    owner.click(id);
                });
                widget = std::move(box);
                break;
            }
            case DialogControlKind::Window:
                // The caller supplies this control. With no maker, or one that returns nothing, no
                // widget is placed and the area stays blank. The maker is read while the view is
                // being built, so setting it later has no effect on this view.
                if (id != kDialogIdStatic && owner.control(id).windowMaker) {
                    auto made = owner.control(id).windowMaker(*container);
                    if (made) {
                        placed = &made->widget();
                        madeById[id] = placed;
                        madeControls[id] = made.get();
                        madeByOwner.push_back(std::move(made));
                    }
                }
                break;
            }
            if (widget)
                placed = widget.get();
            if (!placed)
                continue;
            const PixelBounds bounds = toPixels(source.bounds);
            // A combo box's height in a template is how far its list drops
            // open; the closed field keeps the height its font needs, or
            // it would cover the controls below it.
            const auto* combo = dynamic_cast<const ComboBox*>(placed);
            placed->setBounds(bounds.left, bounds.top, bounds.width, combo ? combo->closedHeight() : bounds.height);
            // Controls with the static id have no entry in m_controls, so they stay out of the map
            // that sync() walks; looking them up there would throw. They keep the text the
            // template gave them.
            if (id != kDialogIdStatic && widget)
                byId[id] = widget.get();
            if (widget)
                widgets.push_back(std::move(widget));
        }
        // Otherwise the form goes over the window the person works in when
        // it first shows.
        if (form && dialog.m_screenPosition)
            form->moveTo(dialog.m_screenPosition->x, dialog.m_screenPosition->y);
        // The filter is made only if a handler exists by now, so onTabKey has to come before the
        // view. A handler replaced later is picked up, because the lambda reads m_tabHandler at
        // each key press.
        if (dialog.m_tabHandler) {
            tabFilter = std::make_unique<TemplateDialogTabFilter>(container->impl().container(),
                                                                  [this] { return owner.m_tabHandler(); });
            qApp->installEventFilter(tabFilter.get());
        }
    }

    ~View()
    {
        if (tabFilter)
            qApp->removeEventFilter(tabFilter.get());
        // The owner's controls sit in the container: they go first.
        madeByOwner.clear();
        widgets.clear();
    }

    // Given before the window shows, the focus arrives with it.
    void focusInitialControl()
    {
        // Zero stands for no choice, and the focus is left to the toolkit.
        if (owner.m_initialFocus == 0)
            return;
        // Built-in widgets are searched first, then the caller's own controls. An id that has no
        // widget in this view is passed over quietly.
        const auto found = byId.find(owner.m_initialFocus);
        Widget* target = found != byId.end() ? found->second : nullptr;
        if (!target) {
            const auto made = madeById.find(owner.m_initialFocus);
            target = made != madeById.end() ? made->second : nullptr;
        }
        if (!target)
            return;
        target->setFocus();
        if (auto* edit = dynamic_cast<LineEdit*>(target))
            edit->selectAll();
    }

    // The edits are read first, because a key handler or the default button's handler may ask for
    // their text.
    void pressKeyShown(DialogKey key)
    {
        takeTyping();
        owner.pressKey(key);
    }

    // Copies state one way, from the dialog to the widgets. It runs after nearly every setter, so
    // texts, items, columns and rows are compared first and left alone when equal; an edit that
    // already shows its text is not rewritten under the person's cursor.
    void sync()
    {
        for (auto& [id, made] : madeControls) {
            const Control& state = owner.control(id);
            made->showEnabled(state.enabled);
            made->showText(state.text);
            // Until setVisible has been called, the control's visibility is not touched.
            if (state.visibilitySet)
                made->widget().setVisible(state.visible);
        }
        for (auto& [id, widget] : byId) {
            const Control& state = owner.control(id);
            widget->setEnabled(state.enabled);
            if (state.visibilitySet)
                widget->setVisible(state.visible);
            if (auto* list = dynamic_cast<ComboBox*>(widget)) {
                // Items go in before the selection, which is an index into them.
                if (list->items() != state.items)
                    list->setItems(state.items);
                list->setSelectedIndex(state.selection);
            } else if (auto* edit = dynamic_cast<LineEdit*>(widget)) {
                if (edit->text() != state.text)
                    edit->setText(state.text);
            } else if (auto* view = dynamic_cast<ListView*>(widget)) {
                syncListView(*view, state);
            } else if (auto* bar = dynamic_cast<ProgressBar*>(widget)) {
                bar->setRange(state.minimum, state.maximum);
                bar->setPosition(state.position);
            } else if (auto* box = dynamic_cast<CheckBox*>(widget)) {
                box->setChecked(state.checked);
            } else if (auto* label = dynamic_cast<Label*>(widget)) {
                if (label->text() != state.text)
                    label->setText(state.text);
            }
        }
    }

    // Columns come first, then rows, then the selection, which refers to the rows by index.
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
        // Turns the flag per row into a list of indices: false, true, true becomes 1, 2.
        std::vector<int> selected;
        for (std::size_t i = 0; i < state.rowSelected.size(); ++i)
            if (state.rowSelected[i])
                selected.push_back(static_cast<int>(i));
        view.setSelectedRows(selected);
    }

    // What the person typed into the edits reaches the dialog before a
    // click is handled, as the handlers read the edits then.
    void takeTyping()
    {
        for (auto& [id, widget] : byId)
            if (auto* edit = dynamic_cast<LineEdit*>(widget))
                owner.control(id).text = edit->text();
    }

    void repaintNow()
    {
        if (form) {
            form->repaintNow();
            return;
        }
        // A panel has no form to repaint, so only its progress bars are brought up to date at
        // once.
        for (auto& [id, widget] : byId)
            if (auto* bar = dynamic_cast<ProgressBar*>(widget))
                bar->repaintNow();
    }

    TemplateDialog& owner;
    std::unique_ptr<Form> form;
    std::unique_ptr<Panel> panel;
    // Points at the form or the panel, whichever was made; it owns nothing.
    Widget* container = nullptr;
    std::vector<std::unique_ptr<Widget>> widgets;
    std::vector<std::unique_ptr<DialogWindowControl>> madeByOwner;
    // The caller's controls are kept apart from byId because sync() treats them differently: they
    // receive text and enabled state through DialogWindowControl instead of being cast to a known
    // widget type. The maps hold plain pointers into the owning vectors.
    std::map<int, Widget*> madeById;
    std::map<int, DialogWindowControl*> madeControls;
    std::map<int, Widget*> byId;
    std::unique_ptr<TemplateDialogTabFilter> tabFilter;
};

TemplateDialog::TemplateDialog(DialogTemplate dialogTemplate) : m_template(std::move(dialogTemplate))
{
    // Controls with the static id get no state, so asking for one by that id throws. If two
    // controls share an id they share one entry, and the later one's source and text stand.
    for (const DialogControlTemplate& source : m_template.controls)
        if (source.id != kDialogIdStatic) {
            m_controls[source.id].source = source;
            m_controls[source.id].text = source.text;
        }
}

TemplateDialog::~TemplateDialog() = default;

void TemplateDialog::setTitle(std::string title)
{
    m_template.title = std::move(title);
    // m_view is the view of a running modal call or a temporary offscreen one, and m_keptView
    // belongs to a modeless or child dialog. Either may be null, and a child's view has no form,
    // hence no caption. The stored title serves views built later.
    for (View* view : {m_view, m_keptView.get()})
        if (view && view->form)
            view->form->setCaption(m_template.title);
}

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
    // The same slot that onClick fills, so for one control the later call replaces the earlier.
    control(controlId).handler = std::move(handler);
}

bool TemplateDialog::hasControl(int controlId) const
{
    return m_controls.count(controlId) != 0;
}

// The single lookup behind the accessors: an unknown id throws instead of quietly creating an
// entry, as operator[] on the map would.
TemplateDialog::Control& TemplateDialog::control(int controlId)
{
    const auto found = m_controls.find(controlId);
    if (found == m_controls.end())
        throw std::out_of_range("dialog " + std::to_string(m_template.id) + " has no control " + std::to_string(controlId));
    return found->second;
}

const TemplateDialog::Control& TemplateDialog::control(int controlId) const
{
    // The cast only shares the lookup; that overload changes nothing, and the result is const
    // again for the caller.
    return const_cast<TemplateDialog*>(this)->control(controlId);
}

// Has to follow each change of state that should be seen. Without a view it does nothing, and the
// next view picks the state up in its first sync().
void TemplateDialog::changed()
{
    if (m_view)
        m_view->sync();
    if (m_keptView)
        m_keptView->sync();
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

void TemplateDialog::setVisible(int controlId, bool visible)
{
    Control& shown = control(controlId);
    shown.visible = visible;
    // From here on sync() applies the visibility; before, it leaves the widget as it was made.
    shown.visibilitySet = true;
    changed();
}

bool TemplateDialog::isVisible(int controlId) const
{
    return control(controlId).visible;
}

std::string TemplateDialog::text(int controlId) const
{
    return control(controlId).text;
}

void TemplateDialog::setText(int controlId, std::string text)
{
    Control& edit = control(controlId);
    // For other kinds the call is ignored, so a button, check box or group box keeps its template
    // text.
    if (edit.source.kind != DialogControlKind::Edit && edit.source.kind != DialogControlKind::Label &&
        edit.source.kind != DialogControlKind::Window)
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
    // An index outside the list is pulled to the nearest end: with 3 rows, 10 appends at 3 and -1
    // inserts at 0.
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.rows.size())));
    list.rows.insert(list.rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(cells));
    // rows and rowSelected must stay the same length and order. Inserting here moves the flags of
    // later rows along with them, and the new row starts unselected.
    list.rowSelected.insert(list.rowSelected.begin() + static_cast<std::ptrdiff_t>(at), false);
    changed();
}

void TemplateDialog::deleteRow(int controlId, int index)
{
    Control& list = control(controlId);
    if (index < 0 || index >= static_cast<int>(list.rows.size()))
        return;
    list.rows.erase(list.rows.begin() + index);
    // Removing the flag with its row keeps the selection on the same rows: deleting row 0 while
    // row 2 is selected leaves row 1 selected. An index out of range was ignored above.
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

// Worked out from the template, so it needs no window and does not follow a later resize. A list
// 200 pixels wide gives 200 - 2 * 2 = 196; one narrower than its frame gives 0.
int TemplateDialog::clientWidth(int controlId) const
{
    return std::max(0, toPixels(control(controlId).source.bounds).width - 2 * kListViewFramePixels);
}

void TemplateDialog::setRange(int controlId, int minimum, int maximum)
{
    Control& bar = control(controlId);
    bar.minimum = minimum;
    bar.maximum = maximum;
    // The old position may lie outside the new range, so it is clamped again here.
    bar.position = clampProgressPosition(bar.position, minimum, maximum);
    changed();
}

std::pair<int, int> TemplateDialog::range(int controlId) const
{
    const Control& bar = control(controlId);
    return {bar.minimum, bar.maximum};
}

void TemplateDialog::setPosition(int controlId, int position)
{
    Control& bar = control(controlId);
    bar.position = clampProgressPosition(position, bar.minimum, bar.maximum);
    changed();
}

void TemplateDialog::repaintNow()
{
    if (m_view)
        m_view->repaintNow();
    if (m_keptView)
        m_keptView->repaintNow();
}

void TemplateDialog::setIcons(const Image& big, const Image& small)
{
    // Kept as well as applied, so that a form built later starts with them.
    m_bigIcon = big;
    m_smallIcon = small;
    for (View* view : {m_view, m_keptView.get()})
        if (view && view->form)
            view->form->setIcons(big, small);
}

void TemplateDialog::setScreenPosition(ScreenPosition position)
{
    m_screenPosition = position;
    for (View* view : {m_view, m_keptView.get()})
        if (view && view->form)
            view->form->moveTo(position.x, position.y);
}

void TemplateDialog::onWindowMade(std::function<void()> handler)
{
    m_windowMade = std::move(handler);
}

void TemplateDialog::setInitialFocus(int controlId)
{
    // Called only for its exception: an unknown id fails here and not silently when the window
    // opens.
    control(controlId);
    m_initialFocus = controlId;
}

void TemplateDialog::onKey(DialogKey key, std::function<void()> handler)
{
    m_keyHandlers[key] = std::move(handler);
}

void TemplateDialog::onTabKey(std::function<bool()> movesFocus)
{
    m_tabHandler = std::move(movesFocus);
}

void TemplateDialog::onCreateWindow(int controlId, DialogWindowMaker maker)
{
    control(controlId).windowMaker = std::move(maker);
}

// A handler set for the key replaces the default action entirely. Otherwise Escape clicks Cancel,
// or ends the dialog with the Cancel result if there is no such control. Enter clicks the first
// default button that has an id, and does nothing without one. Since both go through click(), a
// disabled button blocks the key too.
void TemplateDialog::pressKey(DialogKey key)
{
    const auto own = m_keyHandlers.find(key);
    if (own != m_keyHandlers.end() && own->second) {
        own->second();
        changed();
        return;
    }
    if (key == DialogKey::Escape) {
        if (hasControl(kDialogIdCancel))
            click(kDialogIdCancel);
        else
            end(kDialogIdCancel);
        return;
    }
    for (const DialogControlTemplate& source : m_template.controls)
        if (source.kind == DialogControlKind::Button && source.defaultButton && source.id != kDialogIdStatic) {
            click(source.id);
            return;
        }
}

// Accepts a whole decimal int and gives 0 for anything else: empty text, "12a", or a number too
// large for int. "+5" gives 5, but "+-5" keeps its plus sign and so gives 0. A result of 0
// therefore does not tell a typed zero from unusable text.
int TemplateDialog::number(int controlId) const
{
    const std::string& shown = control(controlId).text;
    const char* first = shown.data();
    const char* last = first + shown.size();
    // from_chars takes no "+"; the edit's text may carry one.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The end check rejects trailing characters, which from_chars would otherwise leave unread
    // after a good number.
    return error == std::errc() && end == last ? value : 0;
}

void TemplateDialog::setNumber(int controlId, int value)
{
    setText(controlId, std::to_string(value));
}

void TemplateDialog::setChecked(int controlId, bool checked)
{
    control(controlId).checked = checked;
    changed();
}

bool TemplateDialog::isChecked(int controlId) const
{
    return control(controlId).checked;
}

int TemplateDialog::position(int controlId) const
{
    return control(controlId).position;
}

// Stands in for a person typing: a disabled edit takes nothing, and the edit handler runs once the
// text is stored. In a digits-only edit "12a3" is stored as "123".
void TemplateDialog::typeText(int controlId, const std::string& text)
{
    const Control& edit = control(controlId);
    if (!edit.enabled)
        return;
    if (!edit.source.digitsOnly) {
        setText(controlId, text);
    } else {
        std::string digits;
        std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char c) { return c >= '0' && c <= '9'; });
        setText(controlId, digits);
    }
    editChanged(controlId);
}

void TemplateDialog::onEditChange(int controlId, std::function<void()> handler)
{
    control(controlId).editHandler = std::move(handler);
}

void TemplateDialog::editChanged(int controlId)
{
    // A copy: the handler may replace itself.
    if (const std::function<void()> handler = control(controlId).editHandler)
        handler();
}

// The given rows replace the whole selection, and indices beyond the list are ignored. The flags
// are set before the handler runs, so it reads the new selection, and it runs even if nothing
// changed.
void TemplateDialog::selectRows(int controlId, const std::vector<int>& rows)
{
    Control& list = control(controlId);
    if (!list.enabled)
        return;
    for (std::size_t i = 0; i < list.rowSelected.size(); ++i)
        list.rowSelected[i] = std::find(rows.begin(), rows.end(), static_cast<int>(i)) != rows.end();
    if (list.source.singleSelection) {
        // The lowest row asked for stays selected alone.
        const auto first = std::find(list.rowSelected.begin(), list.rowSelected.end(), true);
        if (first != list.rowSelected.end())
            std::fill(first + 1, list.rowSelected.end(), false);
    }
    if (list.handler)
        list.handler();
    changed();
}

void TemplateDialog::setItems(int controlId, std::vector<std::string> items)
{
    Control& list = control(controlId);
    list.items = std::move(items);
    // An index into the old items would point at an unrelated new one, so the selection is
    // dropped.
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
    // An index outside the items clears the selection.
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
    // The index needs no upper check, because setItems, setSelection and choose leave the
    // selection at -1 or inside the items.
    return list.selection >= 0 ? list.items[static_cast<std::size_t>(list.selection)] : std::string();
}

// The person's choice, unlike setSelection: it runs the handler, is refused on a disabled list,
// and cannot clear the selection, as -1 is ignored.
void TemplateDialog::choose(int controlId, int index)
{
    Control& list = control(controlId);
    if (!list.enabled || index < 0 || index >= static_cast<int>(list.items.size()))
        return;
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
    // Toggled before the handler, which then sees the new state.
    if (button.source.kind == DialogControlKind::CheckBox)
        button.checked = !button.checked;
    // A handler on OK or Cancel takes over completely, so it must call end() itself if the dialog
    // is to finish. Other controls without a handler do nothing beyond a check box's toggle.
    if (button.handler)
        button.handler();
    else if (controlId == kDialogIdOk || controlId == kDialogIdCancel)
        end(controlId);
    changed();
}

// Works without a window too: the init handler or a hook may call it, and run() then reads m_ended
// and the result. Only a form in m_view is closed here; the kept view of a modeless or child
// dialog stays until hide().
void TemplateDialog::end(int result)
{
    m_ended = true;
    m_result = result;
    if (m_view && m_view->form)
        m_view->form->endModal(result);
}

const Widget* TemplateDialog::window() const
{
    // A modal or offscreen view takes precedence over the kept one.
    if (m_view)
        return m_view->container;
    return m_keptView ? m_keptView->container : nullptr;
}

Widget* TemplateDialog::window()
{
    return const_cast<Widget*>(std::as_const(*this).window());
}

Widget* TemplateDialog::shownControl(int controlId)
{
    // Throws for an unknown id, so null is left to mean that no view exists or that this view has
    // no widget for the control.
    control(controlId);
    View* view = m_view ? m_view : m_keptView.get();
    if (!view)
        return nullptr;
    for (const std::map<int, Widget*>* shown : {&view->byId, &view->madeById}) {
        const auto found = shown->find(controlId);
        if (found != shown->end())
            return found->second;
    }
    return nullptr;
}

// Builds a second, complete set of widgets from the current state and lends it to the callback
// without calling show() on it. No parent is passed, so there is always a form, even for a child
// dialog; render() and unreadableTexts() rely on that.
void TemplateDialog::withOffscreenView(const std::function<void(View& view)>& use)
{
    View view(*this);
    view.sync();
    if (m_windowMade) {
        // The offscreen window stands in for the shown one meanwhile.
        View* shown = m_view;
        m_view = &view;
        // Puts the former view back at the end of this block, also when the handler throws;
        // otherwise m_view would be left pointing at a local object.
        struct Restore {
            TemplateDialog& dialog;
            View* shown;
            ~Restore() { dialog.m_view = shown; }
        } restore{*this, shown};
        m_windowMade();
    }
    use(view);
}

Image TemplateDialog::render()
{
    Image picture;
    withOffscreenView([&picture](View& view) { picture = view.form->render(); });
    return picture;
}

std::vector<std::string> TemplateDialog::unreadableTexts()
{
    std::vector<std::string> found;
    withOffscreenView([&found](View& view) { found = view.form->unreadableTexts(); });
    return found;
}

// The init handler runs before any view exists, so what it sets shows in the first sync(). If it
// ends the dialog, no window opens and no hook is asked. A hook drives the dialog through its
// public methods, and one that returns without ending it counts as Cancel.
int TemplateDialog::run()
{
    // Cleared on each run, so an earlier answer cannot leak into this one.
    m_ended = false;
    m_result = kDialogIdCancel;
    if (m_init)
        m_init();
    if (m_ended)
        return m_result;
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
    // Declared after the view and so destroyed before it: m_view is null again by the time the
    // widgets go, even if a handler throws.
    struct Detach {
        TemplateDialog& dialog;
        ~Detach() { dialog.m_view = nullptr; }
    } detach{*this};
    view.sync();
    // Comes after the sync, so the handler finds the widgets already filled in, and before the
    // modal loop, which does not return until the window closes.
    if (m_windowMade)
        m_windowMade();
    view.focusInitialControl();
    view.form->runModal();
    // Closed by the window's frame rather than a button: Cancel.
    return m_ended ? m_result : kDialogIdCancel;
}

bool TemplateDialog::createModeless()
{
    // A dialog is created once, as modeless or as a child; a second call returns false and leaves
    // everything as it is.
    if (m_created)
        return false;
    m_created = true;
    if (m_init)
        m_init();
    // Without an application the dialog still counts as created and its state can be used; there
    // is simply no view to show it.
    if (Application::instance()) {
        m_keptView = std::make_unique<View>(*this);
        m_keptView->sync();
        if (m_windowMade)
            m_windowMade();
    }
    return true;
}

bool TemplateDialog::createChild(Widget& parent)
{
    if (m_created)
        return false;
    m_created = true;
    if (m_init)
        m_init();
    m_keptView = std::make_unique<View>(*this, &parent);
    m_keptView->sync();
    // Hidden until show(), so the pane does not display the child as soon as it is made.
    m_keptView->container->setVisible(false);
    if (m_windowMade)
        m_windowMade();
    return true;
}

void TemplateDialog::show()
{
    // Ignored before createModeless or createChild.
    if (!m_created)
        return;
    // Recorded even when there is no view, so shown() answers the same with or without a window
    // system.
    m_shown = true;
    if (!m_keptView)
        return;
    m_keptView->sync();
    if (m_keptView->form) {
        // Set just before showing, so the value current at this moment applies.
        m_keptView->form->setBlocksOtherWindows(m_blocksOtherWindows);
        m_keptView->form->show();
    }
    else
        m_keptView->container->setVisible(true);
}

void TemplateDialog::hide()
{
    // Only the flag changes when there is no view.
    m_shown = false;
    if (!m_keptView)
        return;
    // What the person typed stays with the dialog while it is hidden.
    m_keptView->takeTyping();
    if (m_keptView->form)
        m_keptView->form->hide();
    else
        m_keptView->container->setVisible(false);
}

bool TemplateDialog::shown() const
{
    // Reports the last show() or hide(); the window itself is not asked.
    return m_shown;
}

} // namespace platform::ui
