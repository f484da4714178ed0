/*
 * Draws a check box at fixed coordinates and toggles its own m_checked when the mouse is released
 * over the window's callback. PreSubclassWindow makes the window and routes its draw, release and
 * double-click events here. Code can also set the state through setChecked or OnSetCheck, but
 * these do not redraw, while a release does.
 */
#include "app/controls/CColorCheck.h"

#include "app/controls/PanelLook.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/SystemMetrics.h"

CColorCheck::CColorCheck() : m_font(PanelLook::kTypeface, PanelLook::kTextPoints) {}

CColorCheck::~CColorCheck() = default;

void CColorCheck::setChecked(int state)
{
    // Any value other than 1 clears the mark, including 2, which is why OnSetCheck maps the
    // indeterminate state to 1 before calling this.
    m_checked = state == 1 ? 1 : 0;
}

int CColorCheck::isChecked() const
{
    return m_checked == 1 ? 1 : 0;
}

void CColorCheck::PreSubclassWindow(platform::ui::Widget& parent, const std::string& text)
{
    m_window = std::make_unique<platform::ui::OwnerDrawButton>(parent, platform::ui::OwnerDrawButton::Kind::CheckBox,
                                                               text);
    m_window->onDraw([this](platform::ui::Canvas& canvas, const platform::ui::OwnerDrawButton::DrawState& state) {
        DrawItem(canvas, OwnerDrawItem::ofButton(*m_window, state, 0));
    });
    m_window->onMouseUp([this](int, int) { OnLButtonUp(); });
    m_window->onDoubleClick([this](int, int) { OnLButtonDblClk(); });
}

void CColorCheck::OnLButtonUp()
{
    // The state changes before the handler runs, so isChecked gives the handler the new value. The
    // redraw comes last and shows a state the handler has set itself; the control must still exist
    // when the handler returns.
    m_checked = !m_checked;
    // The button's own release handling: the click goes to the owner.
    if (m_clicked)
        m_clicked();
    if (m_window)
        m_window->redraw();
}

void CColorCheck::OnLButtonDblClk()
{
    // The message itself leaves the state as it was; the two releases of a
    // double-click toggle it twice.
    m_checked = !m_checked;
    m_checked = !m_checked;
}

std::intptr_t CColorCheck::OnSetCheck(std::uintptr_t state)
{
    setChecked(state == kChecked || state == kIndeterminate ? 1 : 0);
    return 0;
}

std::intptr_t CColorCheck::OnGetCheck() const
{
    return isChecked();
}

void CColorCheck::DrawItem(platform::ui::Canvas& canvas, const OwnerDrawItem& item) const
{
    // Sets the size of the mark's strokes. A metric of 15 would give 7 - 3 = 4, and with y at 7
    // the mark runs from (4, 7) down to (8, 11) and up to (12, 3).
    const int k = platform::ui::SystemMetrics::kMenuCheckHeight / 2 - 3;
    // The cut counts bytes of the string, not characters.
    const std::string text = item.text.substr(0, kMaxTextLength);
    const int w = m_font.textExtent(text).width;
    const platform::ui::Color ink = toUiColor(item.disabled ? m_disabledInkColour : m_inkColour);
    m_font.drawTextInBox(canvas, {kTextLeft, kTextTop, w + kTextRightGap, kTextBottom}, text, ink,
                         platform::ui::Font::Align::Centre, true);

    const int boxRight = kBoxLeft + kBoxSide;
    canvas.setBrushColor(toUiColor(item.disabled ? m_disabledBoxColour : m_boxColour));
    canvas.fillRect(kBoxLeft, kBoxLeft, boxRight, boxRight);
    canvas.setPenColor(ink);
    canvas.setPenWidth(1);
    // Traces the box from its bottom left corner round to the same point, so all four sides are
    // closed.
    canvas.moveTo(kBoxLeft, boxRight);
    canvas.lineTo(kBoxLeft, kBoxLeft);
    canvas.lineTo(boxRight, kBoxLeft);
    canvas.lineTo(boxRight, boxRight);
    canvas.lineTo(kBoxLeft, boxRight);

    if (m_checked == 1) {
        const int y = (kTextTop + kTextBottom) / 2 - 1;
        canvas.setPenWidth(kMarkPenWidth);
        canvas.moveTo(kMarkLeft, y);
        canvas.lineTo(k + kMarkLeft, y + k);
        canvas.lineTo(2 * k + kMarkLeft, y - k);
        canvas.setPenWidth(1);
    }
}
