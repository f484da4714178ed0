#include "app/dialogs/display/GridPropertyPage.h"

#include "app/controls/SpinButtonView.h"
#include "app/dialogs/display/DisplayOptionNumbers.h"
#include "platform/ui/ChildWindow.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace {

using platform::ui::DialogControlKind;
using platform::ui::kDialogIdStatic;
using GPP = GridPropertyPage;

// The field each spin control steps.
struct GridSpinField {
    int spinId;
    int editId;
};
constexpr GridSpinField kGridSpinFields[] = {{GPP::kDepthSpacingSpinId, GPP::kDepthSpacingEditId},
                                             {GPP::kWidthSpacingSpinId, GPP::kWidthSpacingEditId},
                                             {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId},
                                             {GPP::kMinorDivisionsSpinId, GPP::kMinorDivisionsEditId}};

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
    const struct {
        const char* label;
        int editId;
        int spinId;
    } rows[] = {{"Depth Spacing:", kDepthSpacingEditId, kDepthSpacingSpinId},
                {"Width Spacing:", kWidthSpacingEditId, kWidthSpacingSpinId},
                {"Major Divisions:", kMajorDivisionsEditId, kMajorDivisionsSpinId},
                {"Minor Divisions:", kMinorDivisionsEditId, kMinorDivisionsSpinId}};
    int top = 20;
    for (const auto& row : rows) {
        c.push_back({DialogControlKind::Label, kDialogIdStatic, row.label, {16, top + 2, 62, 8}});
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
    for (const GridSpinField& field : kGridSpinFields) {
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
    platform::ui::TemplateDialog& d = dialog();
    d.setText(kDepthSpacingEditId, DisplayOptionNumbers::floatText(m_renderer->getGridLength()));
    d.setText(kWidthSpacingEditId, DisplayOptionNumbers::floatText(m_renderer->getGridWidth()));
    d.setText(kMajorDivisionsEditId, DisplayOptionNumbers::intText(m_renderer->getGridNumMajor()));
    d.setText(kMinorDivisionsEditId, DisplayOptionNumbers::intText(m_renderer->getGridNumMinor()));
    return true;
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
    // A field that is no number writes 0; a count of divisions is bounded.
    const std::string text = dialog().text(editId);
    RendererLock lock(*m_renderer);
    if (isDivisionsField(editId)) {
        const int typed = DisplayOptionNumbers::readInt(text);
        const int count = std::clamp(typed, 0, largestDivisions(editId));
        // The field shows what the grid takes; the program's own text
        // raises no change.
        if (count != typed)
            dialog().setText(editId, DisplayOptionNumbers::intText(count));
        if (editId == kMajorDivisionsEditId)
            m_renderer->setGridNumMajor(count);
        else
            m_renderer->setGridNumMinor(count);
        return;
    }
    switch (editId) {
    case kDepthSpacingEditId:
        m_renderer->setGridLength(DisplayOptionNumbers::readFloat(text));
        break;
    case kWidthSpacingEditId:
        m_renderer->setGridWidth(DisplayOptionNumbers::readFloat(text));
        break;
    default:
        break;
    }
}

bool GridPropertyPage::isDivisionsField(int editId)
{
    return editId == kMajorDivisionsEditId || editId == kMinorDivisionsEditId;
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
    for (const GridSpinField& field : kGridSpinFields) {
        if (field.spinId != spinId)
            continue;
        // Wide arithmetic: a step from the top of int must not overflow.
        const long long stepped = static_cast<long long>(DisplayOptionNumbers::readInt(dialog().text(field.editId))) + delta;
        if ((delta < 0 && stepped < kSmallestSteppedValue) || stepped > INT_MAX)
            return;
        // A count already at its bound steps no further up.
        if (delta > 0 && m_renderer && isDivisionsField(field.editId) &&
            stepped > largestDivisions(field.editId))
            return;
        dialog().setText(field.editId, DisplayOptionNumbers::intText(static_cast<int>(stepped)));
        // The program's text raises no change of its own: the field goes to
        // the renderer here, as a typed one does.
        writeField(field.editId);
        return;
    }
}
