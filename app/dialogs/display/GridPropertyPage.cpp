#include "app/dialogs/display/GridPropertyPage.h"

#include "app/controls/SpinButtonView.h"
#include "app/dialogs/display/DisplayOptionNumbers.h"
#include "platform/ui/ChildWindow.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

using platform::ui::DialogControlKind;
using platform::ui::kDialogIdStatic;
using GPP = GridPropertyPage;

// The page's number boxes: the spin control that steps each, its label and
// whether it holds a count (a whole number) or a spacing (a real).
struct GridNumberRow {
    int editId;
    int spinId;
    const char* label;
    bool count;
};
constexpr GridNumberRow kGridNumberRows[] = {
    {GPP::kDepthSpacingEditId, GPP::kDepthSpacingSpinId, "Depth Spacing", false},
    {GPP::kWidthSpacingEditId, GPP::kWidthSpacingSpinId, "Width Spacing", false},
    {GPP::kMajorDivisionsEditId, GPP::kMajorDivisionsSpinId, "Major Divisions", true},
    {GPP::kMinorDivisionsEditId, GPP::kMinorDivisionsSpinId, "Minor Divisions", true}};

// Any float: what a spin step reads a box's text as.
constexpr Properties::TypedNumber::Range kGridAnyFloat{-FLT_MAX, FLT_MAX};

// A spin button made in the page's window, reporting to the page.
class GridSpinWindow : public platform::ui::DialogWindowControl {
public:
    GridSpinWindow(platform::ui::Widget& parent, int controlId, SpinButtonModel& model)
        : m_view(parent, controlId, model)
    {
    }
    platform::ui::Widget& widget() override { return m_view.window(); }

private:
    SpinButtonView m_view;
};

} // namespace

platform::ui::DialogTemplate GridPropertyPage::makeTemplate()
{
    platform::ui::DialogTemplate result{kTemplateId, kCaption, 210, 156, {}};
    auto& c = result.controls;
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Grid", {7, 7, 196, 82}});
    int top = 20;
    for (const GridNumberRow& row : kGridNumberRows) {
        c.push_back({DialogControlKind::Label, kDialogIdStatic, std::string(row.label) + ":", {16, top + 2, 62, 8}});
        platform::ui::DialogControlTemplate edit{DialogControlKind::Edit, row.editId, "", {82, top, 50, 12}};
        edit.digitsOnly = true;
        c.push_back(edit);
        // Each spin button directly after its edit: the order of the Tab key.
        c.push_back({DialogControlKind::Window, row.spinId, "", {132, top, 10, 12}});
        top += 16;
    }
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Threading Model", {7, 96, 196, 44}});
    c.push_back({DialogControlKind::Window, kSingleThreadedRadioId, "Single-threaded", {16, 109, 100, 10}});
    c.push_back({DialogControlKind::Window, kMultiThreadedRadioId, "Multi-threaded", {16, 123, 100, 10}});
    return result;
}

GridPropertyPage::GridPropertyPage()
    : PropertyPage(makeTemplate()),
      m_threadingButtons(dialog(), {kSingleThreadedRadioId, kMultiThreadedRadioId})
{
    platform::ui::TemplateDialog& d = dialog();
    d.onInit([this] { OnInitDialog(); });
    for (const GridNumberRow& field : kGridNumberRows) {
        d.onEditChange(field.editId, [this, editId = field.editId] { writeField(editId); });
        d.onCreateWindow(field.spinId, [this, spinId = field.spinId](platform::ui::Widget& parent) {
            return std::make_unique<GridSpinWindow>(parent, spinId, *this);
        });
    }
}

bool GridPropertyPage::onSetActive()
{
    PropertyPage::onSetActive();
    if (!m_renderer)
        return true;
    for (const GridNumberRow& row : kGridNumberRows)
        dialog().setText(row.editId, fieldOf(row.editId).kept);
    m_shown = true;
    return true;
}

std::vector<DisplayOptionField> GridPropertyPage::numberFields() const
{
    std::vector<DisplayOptionField> fields;
    if (!m_renderer || !m_shown)
        return fields;
    for (const GridNumberRow& row : kGridNumberRows)
        fields.push_back(fieldOf(row.editId));
    return fields;
}

DisplayOptionField GridPropertyPage::fieldOf(int editId) const
{
    const auto row = std::find_if(std::begin(kGridNumberRows), std::end(kGridNumberRows),
                                  [editId](const GridNumberRow& candidate) { return candidate.editId == editId; });
    DisplayOptionField field{editId, row->label, Properties::TypedNumber::Type::Real, kGridAnyFloat, {}};
    if (row->count) {
        // A count beyond what a viewport shows beside the other count once
        // held the drawing thread and the sheet's Close.
        field.type = Properties::TypedNumber::Type::Whole;
        field.range = {0.0, static_cast<double>(largestDivisions(editId))};
    }
    switch (editId) {
    case kDepthSpacingEditId:
        field.kept = DisplayOptionNumbers::floatText(m_renderer->getGridLength());
        break;
    case kWidthSpacingEditId:
        field.kept = DisplayOptionNumbers::floatText(m_renderer->getGridWidth());
        break;
    case kMajorDivisionsEditId:
        field.kept = DisplayOptionNumbers::intText(m_renderer->getGridNumMajor());
        break;
    default:
        field.kept = DisplayOptionNumbers::intText(m_renderer->getGridNumMinor());
        break;
    }
    return field;
}

void GridPropertyPage::OnInitDialog()
{
    if (m_renderer)
        m_threadingModel = m_renderer->isSingleThreaded() ? kSingleThreaded : kMultiThreaded;
    m_threadingButtons.setIndex(m_threadingModel);
}

void GridPropertyPage::OnOK()
{
    // A page never shown has no buttons to read: the model stays as it is.
    if (!dialog().created())
        return;
    m_threadingModel = m_threadingButtons.index();
    // Not under the renderer lock: the switch stops and restarts the
    // drawing thread, which needs the lock to finish its frame.
    if (m_renderer)
        m_renderer->setSingleThreaded(m_threadingModel == kSingleThreaded);
}

void GridPropertyPage::writeField(int editId)
{
    if (!m_renderer)
        return;
    RendererLock lock(*m_renderer);
    // A text the grid does not take writes nothing: the renderer keeps its
    // value, and the sheet names the box when it closes.
    const std::optional<double> number = DisplayOptionNumbers::read(fieldOf(editId), dialog().text(editId));
    if (!number)
        return;
    switch (editId) {
    case kDepthSpacingEditId:
        m_renderer->setGridLength(static_cast<float>(*number));
        break;
    case kWidthSpacingEditId:
        m_renderer->setGridWidth(static_cast<float>(*number));
        break;
    case kMajorDivisionsEditId:
        m_renderer->setGridNumMajor(static_cast<int>(*number));
        break;
    default:
        m_renderer->setGridNumMinor(static_cast<int>(*number));
        break;
    }
}

int GridPropertyPage::largestDivisions(int editId) const
{
    return Renderer::largestGridDivisions(editId == kMajorDivisionsEditId ? m_renderer->getGridNumMinor()
                                                                          : m_renderer->getGridNumMajor());
}

void GridPropertyPage::spinUp(int controlId)
{
    stepField(controlId, 1);
}

void GridPropertyPage::spinDown(int controlId)
{
    stepField(controlId, -1);
}

void GridPropertyPage::stepField(int spinId, int delta)
{
    for (const GridNumberRow& field : kGridNumberRows) {
        if (field.spinId != spinId)
            continue;
        // A step goes from the whole part of the number the box shows; a
        // text that is no number has nothing to step from.
        const DisplayOptionField anyNumber{field.editId, field.label, Properties::TypedNumber::Type::Real, kGridAnyFloat,
                                           {}};
        const std::optional<double> shown = DisplayOptionNumbers::read(anyNumber, dialog().text(field.editId));
        if (!shown || std::fabs(*shown) > static_cast<double>(INT_MAX))
            return;
        // Wide arithmetic: a step from the top of int must not overflow.
        long long stepped = static_cast<long long>(std::trunc(*shown)) + delta;
        if ((delta < 0 && stepped < kSmallestSteppedValue) || stepped > INT_MAX)
            return;
        if (field.count && m_renderer) {
            // A count already at its bound steps no further up; one below 0
            // steps up to 0.
            if (delta > 0 && stepped > largestDivisions(field.editId))
                return;
            stepped = std::max(stepped, 0LL);
        }
        dialog().setText(field.editId, DisplayOptionNumbers::intText(static_cast<int>(stepped)));
        // The program's text raises no change of its own: the field goes to
        // the renderer here, as a typed one does.
        writeField(field.editId);
        return;
    }
}
