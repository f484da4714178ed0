#include "app/dialogs/display/PrimitivesPropertyPage.h"

#include "app/dialogs/display/DisplayGraphicsRefresh.h"
#include "app/dialogs/display/DisplayOptionNumbers.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <algorithm>

namespace {

using platform::ui::DialogControlKind;
using platform::ui::DialogControlTemplate;
using platform::ui::kDialogIdStatic;

DialogControlTemplate primitivesEdit(int id, platform::ui::DialogUnits bounds, bool digitsOnly)
{
    DialogControlTemplate edit{DialogControlKind::Edit, id, "", bounds};
    edit.digitsOnly = digitsOnly;
    return edit;
}

} // namespace

platform::ui::DialogTemplate PrimitivesPropertyPage::makeTemplate()
{
    platform::ui::DialogTemplate result{kTemplateId, kCaption, 210, 156, {}};
    auto& c = result.controls;
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Sphere", {7, 7, 95, 46}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Slices:", {15, 22, 34, 8}});
    c.push_back(primitivesEdit(kSphereSlicesEditId, {52, 20, 40, 12}, true));
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Stacks:", {15, 37, 34, 8}});
    c.push_back(primitivesEdit(kSphereStacksEditId, {52, 35, 40, 12}, true));
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Cylinder", {108, 7, 95, 60}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Slices:", {116, 22, 34, 8}});
    c.push_back(primitivesEdit(kCylinderSlicesEditId, {153, 20, 40, 12}, true));
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Stacks:", {116, 37, 34, 8}});
    c.push_back(primitivesEdit(kCylinderStacksEditId, {153, 35, 40, 12}, true));
    c.push_back({DialogControlKind::CheckBox, kCylinderEndCapsBoxId, "Draw End Caps", {116, 51, 80, 10}});
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Joint", {7, 58, 95, 31}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Size:", {15, 73, 34, 8}});
    c.push_back(primitivesEdit(kJointSizeEditId, {52, 71, 40, 12}, false));
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Joint Limit", {7, 94, 95, 31}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Slices:", {15, 109, 34, 8}});
    c.push_back(primitivesEdit(kJointLimitSlicesEditId, {52, 107, 40, 12}, true));
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Force Arrow", {108, 72, 95, 46}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Size:", {116, 87, 34, 8}});
    c.push_back(primitivesEdit(kForceArrowSizeEditId, {153, 85, 40, 12}, false));
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Slices:", {116, 102, 34, 8}});
    c.push_back(primitivesEdit(kForceArrowSlicesEditId, {153, 100, 40, 12}, true));
    c.push_back({DialogControlKind::Button, kUpdateGraphicsButtonId, "Update Graphics", {108, 132, 95, 14}});
    return result;
}

PrimitivesPropertyPage::PrimitivesPropertyPage(DisplayGraphicsRefresh& refresh)
    : PropertyPage(makeTemplate()), m_refresh(refresh)
{
    dialog().onClick(kUpdateGraphicsButtonId, [this] { onUpdateGraphics(); });
}

bool PrimitivesPropertyPage::onSetActive()
{
    PropertyPage::onSetActive();
    if (m_renderer) {
        platform::ui::TemplateDialog& d = dialog();
        d.setText(kSphereSlicesEditId, DisplayOptionNumbers::intText(m_renderer->getSphereSlices()));
        d.setText(kSphereStacksEditId, DisplayOptionNumbers::intText(m_renderer->getSphereStacks()));
        d.setText(kCylinderSlicesEditId, DisplayOptionNumbers::intText(m_renderer->getCylinderSlices()));
        d.setText(kCylinderStacksEditId, DisplayOptionNumbers::intText(m_renderer->getCylinderStacks()));
        d.setChecked(kCylinderEndCapsBoxId, m_renderer->getCylinderCaps());
        d.setText(kJointSizeEditId, DisplayOptionNumbers::floatText(m_renderer->getHingeSize()));
        d.setText(kForceArrowSizeEditId, DisplayOptionNumbers::floatText(m_renderer->getForceArrowSize()));
        d.setText(kJointLimitSlicesEditId, DisplayOptionNumbers::intText(m_renderer->getSwingLimitSlices()));
        d.setText(kForceArrowSlicesEditId, DisplayOptionNumbers::intText(m_renderer->getForceArrowSlices()));
    }
    m_activated = true;
    return true;
}

void PrimitivesPropertyPage::applySettings()
{
    if (!m_activated || !m_renderer)
        return;
    platform::ui::TemplateDialog& d = dialog();
    // A count of facets is bounded to what a picture can use, as the
    // settings file's reader bounds it: a cylinder of 2147483647 stacks
    // once froze the first frame that drew one. The field shows what the
    // shapes take.
    auto whole = [&d](int id) {
        const int typed = DisplayOptionNumbers::readInt(d.text(id));
        const int count = std::clamp(typed, 0, Renderer::kMostRoundDivisions);
        if (count != typed)
            d.setText(id, DisplayOptionNumbers::intText(count));
        return count;
    };
    auto real = [&d](int id) { return DisplayOptionNumbers::readFloat(d.text(id)); };
    // Under the lock: a drawing thread reads these while it builds shapes.
    RendererLock lock(*m_renderer);
    m_renderer->setSphereSlices(whole(kSphereSlicesEditId));
    m_renderer->setSphereStacks(whole(kSphereStacksEditId));
    m_renderer->setCylinderSlices(whole(kCylinderSlicesEditId));
    m_renderer->setCylinderStacks(whole(kCylinderStacksEditId));
    m_renderer->setCylinderCaps(d.isChecked(kCylinderEndCapsBoxId));
    m_renderer->setHingeSize(real(kJointSizeEditId));
    m_renderer->setForceArrowSize(real(kForceArrowSizeEditId));
    m_renderer->setSwingLimitSlices(whole(kJointLimitSlicesEditId));
    m_renderer->setForceArrowSlices(whole(kForceArrowSlicesEditId));
}

void PrimitivesPropertyPage::onUpdateGraphics()
{
    applySettings();
    m_refresh.refreshGraphics();
}
