#include "platform/ui/TemplateDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Widget.h"

#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>

namespace platform::ui {

namespace {

DialogHook g_templateDialogHook;

int unitsToPixels(int units, int baseUnit, int unitsPerBase)
{
    // Rounded to the nearest pixel, halves away from zero, as integers so
    // that the result is the same everywhere.
    const long long scaled = static_cast<long long>(units) * baseUnit;
    const long long half = unitsPerBase / 2;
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
                button->onClick([this, id] { owner.click(id); });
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
            }
            const PixelBounds bounds = toPixels(source.bounds);
            widget->setBounds(bounds.left, bounds.top, bounds.width, bounds.height);
            if (source.id != kDialogIdStatic)
                byId[source.id] = widget.get();
            widgets.push_back(std::move(widget));
        }
        form.centre();
    }

    void sync()
    {
        for (auto& [id, widget] : byId) {
            const Control& state = owner.control(id);
            widget->setEnabled(state.enabled);
            if (auto* list = dynamic_cast<ComboBox*>(widget)) {
                if (list->items() != state.items)
                    list->setItems(state.items);
                list->setSelectedIndex(state.selection);
            }
        }
    }

    TemplateDialog& owner;
    Form form;
    std::vector<std::unique_ptr<Widget>> widgets;
    std::map<int, Widget*> byId;
};

TemplateDialog::TemplateDialog(DialogTemplate dialogTemplate) : m_template(std::move(dialogTemplate))
{
    for (const DialogControlTemplate& source : m_template.controls)
        if (source.id != kDialogIdStatic)
            m_controls[source.id].source = source;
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
    control(controlId).handler = std::move(handler);
}

bool TemplateDialog::hasControl(int controlId) const
{
    return m_controls.count(controlId) != 0;
}

TemplateDialog::Control& TemplateDialog::control(int controlId)
{
    const auto found = m_controls.find(controlId);
    if (found == m_controls.end())
        throw std::out_of_range("dialog " + std::to_string(m_template.id) + " has no control " + std::to_string(controlId));
    return found->second;
}

const TemplateDialog::Control& TemplateDialog::control(int controlId) const
{
    return const_cast<TemplateDialog*>(this)->control(controlId);
}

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
    return control(controlId).source.text;
}

void TemplateDialog::setItems(int controlId, std::vector<std::string> items)
{
    Control& list = control(controlId);
    list.items = std::move(items);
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
    if (button.handler)
        button.handler();
    else if (controlId == kDialogIdOk || controlId == kDialogIdCancel)
        end(controlId);
    changed();
}

void TemplateDialog::end(int result)
{
    m_ended = true;
    m_result = result;
    if (m_view)
        m_view->form.endModal(result);
}

int TemplateDialog::run()
{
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
