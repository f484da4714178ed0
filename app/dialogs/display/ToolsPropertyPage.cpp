#include "app/dialogs/display/ToolsPropertyPage.h"

#include "app/dialogs/display/DisplayOptionNumbers.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tools/CameraTool.h"
#include "tools/ToolInputState.h"

namespace {

using platform::ui::DialogControlKind;
using platform::ui::kDialogIdStatic;
using TPP = ToolsPropertyPage;

// The page's float fields with the renderer's getter and setter of each.
struct ToolsFloatField {
    int editId;
    float (Renderer::*get)();
    void (Renderer::*set)(float);
    // A mouse calibration, bounded as the settings file's reader bounds it.
    bool calibration = false;
};
constexpr ToolsFloatField kToolsFloatFields[] = {
    {TPP::kLineWidthEditId, &Renderer::getToolLineWidth, &Renderer::setToolLineWidth},
    {TPP::kScaleEditId, &Renderer::getToolScale, &Renderer::setToolScale},
    {TPP::kInactiveDimEditId, &Renderer::getToolInactiveDim, &Renderer::setToolInactiveDim},
    {TPP::kRotatingEditId, &Renderer::getCameraYawPitch, &Renderer::setCameraYawPitch, true},
    {TPP::kPanningEditId, &Renderer::getCameraPanCrane, &Renderer::setCameraPanCrane, true},
    {TPP::kMouseZoomEditId, &Renderer::getCameraMouseDolly, &Renderer::setCameraMouseDolly, true},
    {TPP::kWheelZoomEditId, &Renderer::getCameraWheelDolly, &Renderer::setCameraWheelDolly, true}};

} // namespace

platform::ui::DialogTemplate ToolsPropertyPage::makeTemplate()
{
    platform::ui::DialogTemplate result{kTemplateId, kCaption, 230, 156, {}};
    auto& c = result.controls;
    // A label and its edit, the edit starting 56 units right of the label.
    auto row = [&c](const char* label, int editId, int left, int top) {
        c.push_back({DialogControlKind::Label, kDialogIdStatic, label, {left, top + 2, 54, 8}});
        c.push_back({DialogControlKind::Edit, editId, "", {left + 56, top, 40, 12}});
    };
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "General", {7, 7, 106, 62}});
    row("Line Width:", kLineWidthEditId, 14, 20);
    row("Scale:", kScaleEditId, 14, 35);
    row("Inactive Dim:", kInactiveDimEditId, 14, 50);
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Selection", {7, 76, 106, 31}});
    row("Sensitivity:", kSelectionSensitivityEditId, 14, 89);
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Pan, Rotate and Zoom", {117, 7, 106, 92}});
    c.push_back({DialogControlKind::CheckBox, kShowAxesBoxId, "Show Axes", {124, 20, 80, 10}});
    row("Rotating:", kRotatingEditId, 124, 35);
    row("Panning:", kPanningEditId, 124, 50);
    row("Mouse Zoom:", kMouseZoomEditId, 124, 65);
    row("Wheel Zoom:", kWheelZoomEditId, 124, 80);
    return result;
}

ToolsPropertyPage::ToolsPropertyPage() : PropertyPage(makeTemplate())
{
    platform::ui::TemplateDialog& d = dialog();
    for (const ToolsFloatField& field : kToolsFloatFields)
        d.onEditChange(field.editId, [this, id = field.editId] { writeField(id); });
    d.onEditChange(kSelectionSensitivityEditId, [this] { writeField(kSelectionSensitivityEditId); });
    d.onClick(kShowAxesBoxId, [this] { writeShowAxes(); });
}

bool ToolsPropertyPage::onSetActive()
{
    PropertyPage::onSetActive();
    if (!m_renderer)
        return true;
    platform::ui::TemplateDialog& d = dialog();
    for (const ToolsFloatField& field : kToolsFloatFields)
        d.setText(field.editId, DisplayOptionNumbers::floatText((m_renderer->*field.get)()));
    d.setChecked(kShowAxesBoxId, m_renderer->getCameraShowAxes());
    d.setText(kSelectionSensitivityEditId, DisplayOptionNumbers::intText(m_renderer->getPickingSensitivity()));
    return true;
}

void ToolsPropertyPage::writeField(int editId)
{
    if (!m_renderer)
        return;
    const std::string text = dialog().text(editId);
    // Only values above 0, and within what the settings file's reader
    // takes, are taken; the field keeps what was typed.
    if (editId == kSelectionSensitivityEditId) {
        const int pixels = DisplayOptionNumbers::readInt(text);
        if (pixels > 0 && pixels <= ToolInputState::kMostPickingSensitivity) {
            RendererLock lock(*m_renderer);
            m_renderer->setPickingSensitivity(pixels);
        }
        return;
    }
    for (const ToolsFloatField& field : kToolsFloatFields) {
        if (field.editId != editId)
            continue;
        const float value = DisplayOptionNumbers::readFloat(text);
        if (value > 0.0f && (!field.calibration || value <= CameraTool::kMostCalibration)) {
            RendererLock lock(*m_renderer);
            (m_renderer->*field.set)(value);
        }
        return;
    }
}

void ToolsPropertyPage::writeShowAxes()
{
    if (!m_renderer)
        return;
    RendererLock lock(*m_renderer);
    m_renderer->setCameraShowAxes(dialog().isChecked(kShowAxesBoxId));
}
