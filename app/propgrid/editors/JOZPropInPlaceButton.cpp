#include "app/propgrid/editors/JOZPropInPlaceButton.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/autocomplete/QXCAutoCompleteEdit.h"
#include "app/propgrid/editors/EmbeddedEditMessages.h"
#include "app/propgrid/editors/InPlaceColors.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "app/propgrid/editors/QXCMultilineEditDlg.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/editing/FrameControls.h"
#include "platform/ui/popups/HideNotice.h"
#include "platform/ui/popups/PopupPane.h"

#include <algorithm>

using platform::ui::MessageWord;
using platform::ui::Rect;
namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

// Destroying the dialog takes its focus away, which would finish it again:
// one guard for the whole program, as only one dialog finishes at a time.
bool g_buttonMultilineDoneRunning = false;

// Sets the flag for as long as it lives.
class ButtonDoneGuard {
public:
    ButtonDoneGuard() { g_buttonMultilineDoneRunning = true; }
    ~ButtonDoneGuard() { g_buttonMultilineDoneRunning = false; }
    ButtonDoneGuard(const ButtonDoneGuard&) = delete;
    ButtonDoneGuard& operator=(const ButtonDoneGuard&) = delete;
};

bool buttonRectContains(const Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The first line of a text, marked when more followed.
std::string buttonFirstLine(const std::string& text)
{
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos)
        return text;
    return text.substr(0, end) + JOZPropInPlaceButton::kCutLineMark;
}

} // namespace

JOZPropInPlaceButton::JOZPropInPlaceButton(platform::ui::Widget& parent, unsigned controlId, bool editable,
                                           bool popup, bool multiLine)
    : ChildWindow(parent), m_controlId(controlId), m_editable(editable), m_multiLine(multiLine), m_popup(popup),
      m_face(1, 1)
{
    if (m_editable) {
        platform::ui::TextEditField::Options options;
        options.autoHorizontalScroll = true;
        m_edit = std::make_unique<JOZPropInPlaceEdit>(*this, *this, kEditId, options);
        m_edit->setBounds(0, 0, 0, 0);
        if (m_multiLine)
            m_edit->setReadOnly(true);
    }
    onPaint([this] { return paintFace(); });
    onButtonDown([this](const PointerEvent& event) { onLButtonDown(event); });
    onButtonUp([this](const PointerEvent& event) { onLButtonUp(event); });
    onCaptureLost([this] { onCaptureChanged(); });
    onFocusIn([this](platform::ui::Widget* from) { onSetFocus(from); });
    onFocusOut([this](platform::ui::Widget*) { onKillFocus(); });
    onPreTranslate([this](const InputMessage& message) { return preTranslate(message); });
    onResize([this](int, int) { layoutEdit(); });
    // A row put away while its dialog is open keeps what was typed, before
    // the row itself can go.
    platform::ui::HideNotice::onHidden(*this, [this] {
        if (m_dialog)
            m_dialog->finishEdit();
    });

    forwardEmbeddedEditMessages(*this, m_item, 0);
}

JOZPropInPlaceButton::~JOZPropInPlaceButton()
{
    platform::ui::HideNotice::onHidden(*this, nullptr);
    m_dialog.reset();
    m_edit.reset();
}

JOZPropertiesCtrl* JOZPropInPlaceButton::grid() const
{
    return m_item ? m_item->getGrid() : nullptr;
}

void JOZPropInPlaceButton::focusGrid()
{
    JOZPropertiesCtrl* owner = grid();
    if (owner && owner->getWindow())
        owner->getWindow()->setFocus();
}

const platform::ui::Font& JOZPropInPlaceButton::editorFont() const
{
    static const platform::ui::Font stock = platform::ui::Font::stockGuiFont();
    return m_font ? *m_font : stock;
}

void JOZPropInPlaceButton::setFont(const platform::ui::Font& font)
{
    m_font = font;
    if (m_edit)
        m_edit->setFont(font);
    invalidate();
}

void JOZPropInPlaceButton::setCaption(const std::string& caption)
{
    m_caption = caption;
    layoutEdit();
    invalidate();
}

Rect JOZPropInPlaceButton::getButtonRect() const
{
    const int w = width();
    const int buttonWidth =
        m_popup ? kPopupButtonWidth : editorFont().textExtent(m_caption).width + kCaptionPadding;
    return {std::max(0, w - buttonWidth), 0, w, height()};
}

Rect JOZPropInPlaceButton::getValueRect() const
{
    return {0, 0, getButtonRect().left, height()};
}

void JOZPropInPlaceButton::setItem(JOZPropertyItem* item)
{
    m_item = item;
    if (m_edit) {
        m_edit->setItem(item);
        const JOZPropertyValue* value = item ? item->getValue() : nullptr;
        const std::string text = value ? value->getText() : std::string();
        m_edit->setTextQuietly(m_multiLine ? buttonFirstLine(text) : text);
        layoutEdit();
    }
    invalidate();
}

void JOZPropInPlaceButton::layoutEdit()
{
    if (!m_edit)
        return;
    JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
    int x = 0;
    if (value) {
        platform::ui::Image scratch(1, 1);
        platform::ui::Canvas dc(scratch);
        x = value->getTextRect(dc, &editorFont(), {0, 0, width(), height()}).left;
    }
    const int y = (height() - editorFont().textExtent(kLineMeasureText).height - 1) / 2 + 1;
    m_edit->setBounds(x, y, std::max(0, getButtonRect().left - 1 - x), std::max(0, height() - y));
}

void JOZPropInPlaceButton::setAutoCompleteSupplier(QXCAutoCompleteSupplier* supplier, JOZPropertyItem* item)
{
    m_supplier = supplier;
    m_supplierItem = item;
    if (m_dialog)
        m_dialog->setAutoCompleteSupplier(supplier, item);
}

const platform::ui::Image* JOZPropInPlaceButton::paintFace()
{
    JOZPropertiesCtrl* owner = grid();
    const int w = std::max(width(), 1);
    const int h = std::max(height(), 1);
    m_face = platform::ui::Image(w, h);
    m_face.fill(InPlaceColors::background(owner));
    platform::ui::Canvas canvas(m_face);
    canvas.setFont(editorFont());
    canvas.setTransparentTextBackground();
    const Rect button = getButtonRect();
    if (m_popup) {
        platform::ui::FrameControls::drawScrollDownArrow(canvas, {w - kPopupButtonWidth, 0, w, h}, m_pressed);
    } else if (!m_caption.empty()) {
        platform::ui::FrameControls::drawPushButton(canvas, button, m_pressed);
        canvas.setTextColor(platform::ui::SystemColors::get(platform::ui::SystemColors::kButtonText));
        platform::ui::Font::TextFormat format;
        format.centreVertically = true;
        const int captionWidth = editorFont().textExtent(m_caption).width;
        const int left = button.left + (button.width() - captionWidth) / 2;
        canvas.drawText({left, button.top, button.right, button.bottom}, m_caption, format);
    }
    Rect area{0, 0, button.left, h + 1};
    canvas.setBrushColor(InPlaceColors::background(owner));
    canvas.setPenColor(InPlaceColors::background(owner));
    canvas.fillRect(area.left, area.top, area.right, area.bottom);
    area.right -= 1;
    if (JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr; value && owner) {
        canvas.setTextColor(platform::ui::Color::fromBgr(owner->getTextColour()));
        value->setTextColor(owner->getTextColour());
        value->draw(canvas, area, m_item->isSelected(), m_item->isEnabled());
    }
    return &m_face;
}

void JOZPropInPlaceButton::onLButtonDown(const PointerEvent& event)
{
    if (event.button != MouseButton::Left || !buttonRectContains(getButtonRect(), event.x, event.y))
        return;
    m_pressed = true;
    captureMouse();
    invalidate();
}

void JOZPropInPlaceButton::onLButtonUp(const PointerEvent& event)
{
    if (event.button != MouseButton::Left || !m_pressed)
        return;
    if (buttonRectContains(getButtonRect(), event.x, event.y))
        onButtonClicked();
    releaseMouse();
    m_pressed = false;
    invalidate();
}

void JOZPropInPlaceButton::onCaptureChanged()
{
    // While the row's action runs the button stays down.
    if (!m_pressed || (m_item && m_item->isBusy()))
        return;
    m_pressed = false;
    invalidate();
}

void JOZPropInPlaceButton::onSetFocus(platform::ui::Widget* from)
{
    JOZPropertiesCtrl* owner = grid();
    if (!m_editable) {
        if (!m_multiLine)
            focusGrid();
        return;
    }
    if (m_multiLine) {
        m_edit->setFocus();
        return;
    }
    if (owner && from && from == owner->getWindow()) {
        m_edit->setFocus();
        m_edit->setSelection(0, platform::ui::TextEditField::kToEnd);
        m_edit->scrollCaretIntoView();
    } else {
        focusGrid();
    }
}

void JOZPropInPlaceButton::onKillFocus()
{
    if (!m_edit)
        return;
    m_edit->setSelection(0, 0);
    m_edit->scrollCaretIntoView();
}

platform::ui::ChildWindow::PreTranslation JOZPropInPlaceButton::preTranslate(const InputMessage& message)
{
    using Verdict = PreTranslation::Verdict;
    if (message.kind != InputKind::KeyDown)
        return {};
    const int key = static_cast<int>(message.virtualKey);
    if (m_multiLine) {
        // The dialog's own keys are the dialog's.
        if (m_dialog && m_dialog->window() && message.target &&
            (message.target == m_dialog->window() || message.target->isChildOf(*m_dialog->window())))
            return {};
        // The grid's own first look, next in the chain, moves to another row.
        if (key == VirtualKeys::kUp || key == VirtualKeys::kDown || key == VirtualKeys::kTab)
            return {};
        onButtonClicked();
        if (m_dialog && m_dialog->edit())
            return {Verdict::Retarget, m_dialog->edit()};
        return {};
    }
    if (key == VirtualKeys::kEscape || key == VirtualKeys::kEnter) {
        // The embedded edit keeps its own: it hands the focus to the grid.
        if (m_edit && message.target == m_edit.get())
            return {};
        return {Verdict::Consume, nullptr};
    }
    if (m_edit && message.target != m_edit.get())
        return {Verdict::Retarget, m_edit.get()};
    return {};
}

void JOZPropInPlaceButton::onButtonClicked()
{
    JOZPropertiesCtrl* owner = grid();
    JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
    if (!owner || !value)
        return;
    m_item->setBusy(true);
    const unsigned generation = owner->getGeneration();
    const std::uint32_t id = value->getID();

    if (m_multiLine) {
        if (m_dialog)
            return;
        m_dialog = std::make_unique<QXCMultilineEditDlg>(nullptr);
        m_dialog->setOwner(this);
        m_dialog->setText(value->getText());
        m_dialog->setInitialText(value->getText());
        if (m_edit) {
            const platform::ui::TextEditField::Selection selected = m_edit->selection();
            m_dialog->setSelection(QXCMultilineEditDlg::packSelection(selected.start, selected.end));
        }
        m_dialog->setAutoCompleteSupplier(m_supplier, m_item);
        m_dialog->create(*this);
        m_dialog->placeAt(screenRect());
        m_dialog->showAndFocus();
        m_item->setBusy(false);
        return;
    }

    const MessageWord result =
        owner->send(GridMessages::get().propertyButtonClicked, MessageWord::number(id), MessageWord::number(0));
    // An owner that cleared the grid took the row and its value with it.
    const bool rowKept = owner->getGeneration() == generation;
    if (result.toNumber() != 0) {
        owner->repaint();
        if (m_edit && rowKept)
            m_edit->setTextQuietly(value->getText());
        owner->send(GridMessages::get().propertyChanged, MessageWord::number(id), MessageWord::number(0));
    }
    if (owner->getGeneration() == generation) {
        m_item->setBusy(false);
        focusGrid();
    }
}

void JOZPropInPlaceButton::onMultilineEditDone(QXCMultilineEditDlg& dialog)
{
    if (&dialog != m_dialog.get() || g_buttonMultilineDoneRunning)
        return;
    JOZPropertiesCtrl* owner = grid();
    JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
    unsigned generation = 0;
    {
        ButtonDoneGuard guard;
        if (m_item)
            m_item->setBusy(true);
        const std::string text = dialog.getText();
        generation = owner ? owner->getGeneration() : 0;
        if (owner && value) {
            const std::uint32_t id = value->getID();
            value->setText(text);
            owner->repaint();
            owner->send(GridMessages::get().propertyChanged, MessageWord::number(id), MessageWord::number(0));
        }
        // It may be finishing inside one of its own key or focus events:
        // hidden now and deleted once the event loop has left them.
        std::shared_ptr<QXCMultilineEditDlg> retired(m_dialog.release());
        retired->setOwner(nullptr);
        if (retired->window())
            retired->window()->setVisible(false);
        platform::ui::GuiThread::post([retired] {});
    }
    if (owner && owner->getGeneration() == generation) {
        if (m_item)
            m_item->setBusy(false);
        if (m_edit && value)
            m_edit->setTextQuietly(buttonFirstLine(value->getText()));
        setFocus();
        invalidate();
    }
}
