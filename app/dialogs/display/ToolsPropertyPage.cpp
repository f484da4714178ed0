/*
 * Builds a dialog page from a table of number boxes and carries values between those boxes and a
 * Renderer. The template, the edit handlers, the display and the range check all find a box's row
 * by its edit id. Values come in on activation, from the renderer's getters to the box texts, and
 * go out on each edit once the text passes the check in fieldOf's range. Setters run while a
 * RendererLock is held, and without a renderer nothing is read or written.
 */
#include "app/dialogs/display/ToolsPropertyPage.h"

#include "app/dialogs/display/DisplayOptionNumbers.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tools/CameraTool.h"
#include "tools/ToolInputState.h"

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <optional>
#include <string>

namespace {

using platform::ui::DialogControlKind;
using platform::ui::kDialogIdStatic;
using TPP = ToolsPropertyPage;

// The page's number boxes with the renderer's getter and setter of each; the
// sensitivity is a whole number of pixels, the others reals.
struct ToolsNumberRow {
    int editId;
    const char* label;
    // Null in the sensitivity row, whose value is an int. fieldOf takes a null getter as the sign
    // to use the picking sensitivity, so a row for a real value must name both functions.
    float (Renderer::*get)() = nullptr;
    void (Renderer::*set)(float) = nullptr;
    // A mouse calibration, bounded as the settings file's reader bounds it.
    bool calibration = false;
};
// The order here is the order in which numberFields returns the boxes. A box added here also needs
// a place in makeTemplate.
constexpr ToolsNumberRow kToolsNumberRows[] = {
    {TPP::kLineWidthEditId, "Line Width", &Renderer::getToolLineWidth, &Renderer::setToolLineWidth},
    {TPP::kScaleEditId, "Scale", &Renderer::getToolScale, &Renderer::setToolScale},
    {TPP::kInactiveDimEditId, "Inactive Dim", &Renderer::getToolInactiveDim, &Renderer::setToolInactiveDim},
    {TPP::kSelectionSensitivityEditId, "Sensitivity"},
    {TPP::kRotatingEditId, "Rotating", &Renderer::getCameraYawPitch, &Renderer::setCameraYawPitch, true},
    {TPP::kPanningEditId, "Panning", &Renderer::getCameraPanCrane, &Renderer::setCameraPanCrane, true},
    {TPP::kMouseZoomEditId, "Mouse Zoom", &Renderer::getCameraMouseDolly, &Renderer::setCameraMouseDolly, true},
    {TPP::kWheelZoomEditId, "Wheel Zoom", &Renderer::getCameraWheelDolly, &Renderer::setCameraWheelDolly, true}};

} // namespace

// Static, because the constructor passes the result to the base class before the page itself
// exists.
platform::ui::DialogTemplate ToolsPropertyPage::makeTemplate()
{
    platform::ui::DialogTemplate result{kTemplateId, kCaption, 230, 156, {}};
    auto& c = result.controls;
    // A label and its edit, the edit starting 56 units right of the label.
    auto row = [&c](int editId, int left, int top) {
        // The match is used at once, so every id given to row must have an entry in the table.
        const auto field = std::find_if(std::begin(kToolsNumberRows), std::end(kToolsNumberRows),
                                        [editId](const ToolsNumberRow& candidate) { return candidate.editId == editId; });
        // With left 14 the label covers 14 to 68 and the edit 70 to 110, inside the group box that
        // ends at 113. The label sits 2 units lower than the edit.
        c.push_back({DialogControlKind::Label, kDialogIdStatic, std::string(field->label) + ":", {left, top + 2, 54, 8}});
        c.push_back({DialogControlKind::Edit, editId, "", {left + 56, top, 40, 12}});
    };
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "General", {7, 7, 106, 62}});
    row(kLineWidthEditId, 14, 20);
    row(kScaleEditId, 14, 35);
    row(kInactiveDimEditId, 14, 50);
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Selection", {7, 76, 106, 31}});
    row(kSelectionSensitivityEditId, 14, 89);
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Pan, Rotate and Zoom", {117, 7, 106, 92}});
    c.push_back({DialogControlKind::CheckBox, kShowAxesBoxId, "Show Axes", {124, 20, 80, 10}});
    row(kRotatingEditId, 124, 35);
    row(kPanningEditId, 124, 50);
    row(kMouseZoomEditId, 124, 65);
    row(kWheelZoomEditId, 124, 80);
    return result;
}

ToolsPropertyPage::ToolsPropertyPage() : PropertyPage(makeTemplate())
{
    platform::ui::TemplateDialog& d = dialog();
    for (const ToolsNumberRow& field : kToolsNumberRows)
        d.onEditChange(field.editId, [this, id = field.editId] { writeField(id); });
    d.onClick(kShowAxesBoxId, [this] { writeShowAxes(); });
}

bool ToolsPropertyPage::onSetActive()
{
    PropertyPage::onSetActive();
    // The page still activates without a renderer; its boxes are left as they were and m_shown is
    // not set.
    if (!m_renderer)
        return true;
    platform::ui::TemplateDialog& d = dialog();
    for (const ToolsNumberRow& row : kToolsNumberRows)
        d.setText(row.editId, fieldOf(row.editId).kept);
    d.setChecked(kShowAxesBoxId, m_renderer->getCameraShowAxes());
    // Set only after the boxes hold the renderer's values, and not cleared again. numberFields
    // relies on it to leave out a page whose boxes were not filled yet.
    m_shown = true;
    return true;
}

std::vector<DisplayOptionField> ToolsPropertyPage::numberFields() const
{
    std::vector<DisplayOptionField> fields;
    if (!m_renderer || !m_shown)
        return fields;
    for (const ToolsNumberRow& row : kToolsNumberRows)
        fields.push_back(fieldOf(row.editId));
    return fields;
}

DisplayOptionField ToolsPropertyPage::fieldOf(int editId) const
{
    const auto row = std::find_if(std::begin(kToolsNumberRows), std::end(kToolsNumberRows),
                                  [editId](const ToolsNumberRow& candidate) { return candidate.editId == editId; });
    // Only values above 0, and within what the settings file's reader
    // takes back, are taken.
    if (!row->get)
        return {editId, row->label, Properties::TypedNumber::Type::Whole,
                {1.0, static_cast<double>(ToolInputState::kMostPickingSensitivity)},
                DisplayOptionNumbers::intText(m_renderer->getPickingSensitivity())};
    // FLT_MAX as the upper end keeps the cast to float in writeField within range.
    const double highest = row->calibration ? CameraTool::kMostCalibration : FLT_MAX;
    // The last value of the range excludes its lower end: 0 is refused and 0.001 is taken. The
    // whole number above starts at an included 1 instead.
    return {editId, row->label, Properties::TypedNumber::Type::Real, {0.0, highest, true},
            DisplayOptionNumbers::floatText((m_renderer->*row->get)())};
}

void ToolsPropertyPage::writeField(int editId)
{
    if (!m_renderer)
        return;
    // A text the page does not take writes nothing: the renderer keeps its
    // value, the box what was typed, and the sheet names it when it closes.
    const std::optional<double> number = DisplayOptionNumbers::read(fieldOf(editId), dialog().text(editId));
    if (!number)
        return;
    // Taken once there is a number to store and held to the end, so both ways of storing below run
    // under it.
    RendererLock lock(*m_renderer);
    // Must return before the loop, because this row has no setter to call through.
    if (editId == kSelectionSensitivityEditId) {
        m_renderer->setPickingSensitivity(static_cast<int>(*number));
        return;
    }
    for (const ToolsNumberRow& field : kToolsNumberRows)
        if (field.editId == editId)
            (m_renderer->*field.set)(static_cast<float>(*number));
}

void ToolsPropertyPage::writeShowAxes()
{
    if (!m_renderer)
        return;
    RendererLock lock(*m_renderer);
    m_renderer->setCameraShowAxes(dialog().isChecked(kShowAxesBoxId));
}
