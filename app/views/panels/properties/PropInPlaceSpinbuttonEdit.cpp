#include "app/views/panels/properties/PropInPlaceSpinbuttonEdit.h"

#include "app/controls/SpinButtonView.h"
#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyItem.h"
#include "app/propgrid/editors/InPlaceColors.h"
#include "app/propgrid/editors/InPlaceGeometry.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"
#include "app/views/panels/properties/SpinStep.h"
#include "app/views/panels/properties/ValidatingValue.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/xml/MetaXMLElement.h"
#include "base/expr/properties/PropertyRow.h"
#include "base/expr/properties/TypedNumber.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>

using platform::ui::MessageWord;

namespace Properties {

namespace {

ExprParser::ValuePtr spinbuttonPlainCopy(const ExprParser::ValuePtr& value)
{
    ExprParser::ValuePtr copy;
    value.getValue(copy);
    return copy;
}

int spinbuttonSceneAngleUnit()
{
    WorldAccessor* world = WorldAccessor::getInstance();
    return world ? world->getAngleUnit() : 0;
}

} // namespace

PropInPlaceSpinbuttonEdit::PropInPlaceSpinbuttonEdit(platform::ui::Widget& parent, unsigned controlId)
    : ChildWindow(parent), m_controlId(controlId), m_font(platform::ui::Font::stockGuiFont()), m_face(1, 1)
{
    setTag(static_cast<int>(controlId));
    m_edit = std::make_unique<JOZPropInPlaceEdit>(*this, *this, kEditId, platform::ui::TextEditField::Options{});
    m_edit->setFont(m_font);
    m_spin = std::make_unique<SpinButtonView>(*this, static_cast<int>(kSpinId), *this);
    m_spin->window().setTag(static_cast<int>(kSpinId));

    onPaint([this] { return paintFace(); });
    onResize([this](int cx, int cy) { onSize(cx, cy); });
    onFocusIn([this](platform::ui::Widget* from) {
        // Enter or Escape in the text field gives the focus back to the
        // grid; any other way in lands in the text field.
        if (from == m_edit.get()) {
            if (m_grid && m_grid->getWindow())
                m_grid->getWindow()->setFocus();
        } else {
            m_edit->setFocus();
        }
    });
    // Every key bound for the editor goes on to its text field.
    onPreTranslate([this](const InputMessage& message) {
        if (message.kind == InputKind::KeyDown && message.target != m_edit.get())
            return PreTranslation{PreTranslation::Verdict::Retarget, m_edit.get()};
        return PreTranslation{};
    });
    onMessage(GridMessages::get().propertyChanged, [this](MessageWord, MessageWord) {
        onPropertyChanged();
        return MessageWord::number(0);
    });
    onMessage(kSetRange32, [this](MessageWord wParam, MessageWord lParam) {
        m_spin->setRange(static_cast<int>(wParam.toNumber()), static_cast<int>(lParam.toNumber()));
        return MessageWord::number(0);
    });
    // The text field's commit reaches this window as the grid's change
    // message does; "WM_JOZINPLACE_LOOSEFOCUS" is left unanswered, so the
    // grid never hears of the focus moving between the two children.
}

PropInPlaceSpinbuttonEdit::~PropInPlaceSpinbuttonEdit()
{
    m_spin.reset();
    m_edit.reset();
}

void PropInPlaceSpinbuttonEdit::setEditorFont(const platform::ui::Font& font)
{
    m_font = font;
    m_edit->setFont(m_font);
}

void PropInPlaceSpinbuttonEdit::setItem(JOZPropertyItem* item)
{
    m_item = item;
    m_edit->setItem(item);
    m_grid = item ? item->getGrid() : nullptr;
    m_generation = m_grid ? m_grid->getGeneration() : 0;
}

bool PropInPlaceSpinbuttonEdit::rowIsCurrent() const
{
    return m_item && m_grid && m_grid->getGeneration() == m_generation;
}

ValidatingValue* PropInPlaceSpinbuttonEdit::validatingValue() const
{
    return m_item ? dynamic_cast<ValidatingValue*>(m_item->getValue()) : nullptr;
}

PropertyRow* PropInPlaceSpinbuttonEdit::property() const
{
    ValidatingValue* value = validatingValue();
    return value ? value->getProperty() : nullptr;
}

void PropInPlaceSpinbuttonEdit::onShowWindow()
{
    showValueText();
}

void PropInPlaceSpinbuttonEdit::showValueText()
{
    const JOZPropertyValue* value = m_item ? m_item->getValue() : nullptr;
    if (!value || m_edit->text() == value->getText())
        return;
    m_edit->setText(value->getText());
    m_edit->setSelection(0, JOZPropInPlaceEdit::kToEnd);
    m_edit->scrollCaretIntoView();
}

void PropInPlaceSpinbuttonEdit::onPropertyChanged()
{
    if (!m_item || !m_grid)
        return;
    JOZPropertyValue* value = m_item->getValue();
    if (!value)
        return;
    m_grid->send(GridMessages::get().propertyChanged, MessageWord::number(value->getID()),
                 MessageWord::number(kToGrid));
    // The grid may have rebuilt its rows meanwhile: the row is gone then.
    if (rowIsCurrent())
        showValueText();
}

void PropInPlaceSpinbuttonEdit::spinUp(int)
{
    step(true);
}

void PropInPlaceSpinbuttonEdit::spinDown(int)
{
    step(false);
}

void PropInPlaceSpinbuttonEdit::step(bool up)
{
    if (m_skip) {
        m_skip = false;
        return;
    }
    if (!rowIsCurrent() || !m_item->getValue()) {
        // The rows were rebuilt under the gesture: the row is gone, and the
        // history must not go on merging until a release that a hidden
        // editor may never get.
        if (m_stepTaken) {
            if (CommandHistory* history = CommandHistory::getInstance())
                history->endMergeMode();
            m_stepTaken = false;
        }
        return;
    }
    if (CommandHistory* history = CommandHistory::getInstance())
        history->beginMergeMode();

    JOZPropertyValue* value = m_item->getValue();
    PropertyRow* row = property();
    const MetaXMLElement::Restriction noFacets;
    const MetaXMLElement* definition = row ? row->definition : nullptr;
    const int kind = definition ? definition->getKind() : MetaXMLElement::DOUBLE_KIND;
    const MetaXMLElement::Restriction& facets = definition ? definition->getRestriction() : noFacets;
    const std::string stepped = SpinStep::steppedText(kind, facets, m_edit->text(), up, spinbuttonSceneAngleUnit());
    // An arrow held at the end of the row's range stays there rather than
    // asking the row to refuse a step past it at every repeat.
    if (definition && Properties::TypedNumber::read(*definition, row->getDisplayLabel(), stepped).fault ==
                          Properties::TypedNumber::Fault::OutOfRange)
        return;
    value->setText(stepped);
    m_edit->setText(value->getText());

    if (row) {
        if (!m_stepTaken) {
            m_savedValue = spinbuttonPlainCopy(row->value);
            m_stepTaken = true;
        } else {
            // The change told below then starts from the value before the
            // gesture, so the merged undo entry takes the whole gesture back.
            row->value = spinbuttonPlainCopy(m_savedValue);
        }
    }
    send(GridMessages::get().propertyChanged, MessageWord::number(value->getID()),
         MessageWord::number(kFromEditor));
    m_skip = true;
}

void PropInPlaceSpinbuttonEdit::spinEnded(int)
{
    m_skip = false;
    if (CommandHistory* history = CommandHistory::getInstance())
        history->endMergeMode();
    if (rowIsCurrent() && m_item->getValue()) {
        send(GridMessages::get().propertyChanged, MessageWord::number(m_item->getValue()->getID()),
             MessageWord::number(kFromEditor));
        if (rowIsCurrent())
            if (PropertyRow* row = property())
                m_savedValue = spinbuttonPlainCopy(row->value);
    }
    m_stepTaken = false;
}

void PropInPlaceSpinbuttonEdit::onSize(int cx, int cy)
{
    const int h = InPlaceGeometry::lineHeight(m_font);
    const int y = (cy - h - 1) / 2 + 1;
    m_edit->setBounds(kEditLeft, y, cx - (kSpinWidth + kEditLeft), cy - y);
    m_spin->window().setBounds(cx - kSpinWidth, 0, kSpinWidth, cy);
}

const platform::ui::Image* PropInPlaceSpinbuttonEdit::paintFace()
{
    m_face = platform::ui::Image(std::max(width(), 1), std::max(height(), 1));
    m_face.fill(InPlaceColors::background(m_grid));
    return &m_face;
}

} // namespace Properties
