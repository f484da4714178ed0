/*
 * Lays out a dialog page of number boxes and one check box, and carries their values between the
 * controls and a renderer. One table ties each box to its renderer getter and setter: numberFields
 * walks it to describe the boxes, and applySettings walks it again by index to write them back.
 * Neither does anything until the page has been activated and a renderer is set. Writing takes two
 * passes, first checking the texts and then setting the values under the renderer's lock, so one
 * refused box changes nothing.
 */
#include "app/dialogs/display/PrimitivesPropertyPage.h"

#include "app/dialogs/display/DisplayGraphicsRefresh.h"
#include "app/dialogs/display/DisplayOptionNumbers.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <cfloat>
#include <cstddef>
#include <optional>
#include <vector>

namespace {

using platform::ui::DialogControlKind;
using platform::ui::DialogControlTemplate;
using platform::ui::kDialogIdStatic;

// The page's number boxes with the renderer's getter and setter of each: a
// count of facets (whole) or a size (real).
struct PrimitivesNumberRow {
    // A row fills exactly one getter and setter pair and leaves the other null; code that walks
    // the table tells counts from sizes by testing the count pointer. A row with neither pair
    // would call through a null size pointer.
    int editId;
    const char* label;
    int (Renderer::*getCount)() = nullptr;
    void (Renderer::*setCount)(int) = nullptr;
    float (Renderer::*getSize)() = nullptr;
    void (Renderer::*setSize)(float) = nullptr;
};
using PrimitivesPage = PrimitivesPropertyPage;
// In the order the renderer is written. The labels repeat on the page: each
// is named with its group.
constexpr PrimitivesNumberRow kPrimitivesNumberRows[] = {
    {PrimitivesPage::kSphereSlicesEditId, "Sphere Slices", &Renderer::getSphereSlices, &Renderer::setSphereSlices},
    {PrimitivesPage::kSphereStacksEditId, "Sphere Stacks", &Renderer::getSphereStacks, &Renderer::setSphereStacks},
    {PrimitivesPage::kCylinderSlicesEditId, "Cylinder Slices", &Renderer::getCylinderSlices, &Renderer::setCylinderSlices},
    {PrimitivesPage::kCylinderStacksEditId, "Cylinder Stacks", &Renderer::getCylinderStacks, &Renderer::setCylinderStacks},
    {PrimitivesPage::kJointSizeEditId, "Joint Size", nullptr, nullptr, &Renderer::getHingeSize, &Renderer::setHingeSize},
    {PrimitivesPage::kForceArrowSizeEditId, "Force Arrow Size", nullptr, nullptr, &Renderer::getForceArrowSize,
     &Renderer::setForceArrowSize},
    {PrimitivesPage::kJointLimitSlicesEditId, "Joint Limit Slices", &Renderer::getSwingLimitSlices,
     &Renderer::setSwingLimitSlices},
    {PrimitivesPage::kForceArrowSlicesEditId, "Force Arrow Slices", &Renderer::getForceArrowSlices,
     &Renderer::setForceArrowSlices}};

// The digits flag is set by name after the aggregate is built, so it does not depend on where the
// flag stands among the template's trailing members.
DialogControlTemplate primitivesEdit(int id, platform::ui::DialogUnits bounds, bool digitsOnly)
{
    DialogControlTemplate edit{DialogControlKind::Edit, id, "", bounds};
    edit.digitsOnly = digitsOnly;
    return edit;
}

} // namespace

// Static, because the constructor calls it to build the base class before the page itself exists.
// Bounds are left, top, width and height: the left column spans 7 to 102, the right one 108 to
// 203, which leaves a margin of 7 on a page 210 wide.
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
    // The check box holds no number, so it has no table row; onSetActive and applySettings handle
    // it by its id.
    c.push_back({DialogControlKind::CheckBox, kCylinderEndCapsBoxId, "Draw End Caps", {116, 51, 80, 10}});
    c.push_back({DialogControlKind::GroupBox, kDialogIdStatic, "Joint", {7, 58, 95, 31}});
    c.push_back({DialogControlKind::Label, kDialogIdStatic, "Size:", {15, 73, 34, 8}});
    // The two size boxes pass false because a real number may need a decimal point, which a
    // digits-only box would not take.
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
    // The handler captures this page, so the click always acts on the renderer set at that moment,
    // not on the one present at construction.
    dialog().onClick(kUpdateGraphicsButtonId, [this] { onUpdateGraphics(); });
}

bool PrimitivesPropertyPage::onSetActive()
{
    PropertyPage::onSetActive();
    // Set before the boxes are filled: numberFields returns an empty list while this is false, and
    // the first showing would leave the boxes blank.
    m_activated = true;
    if (m_renderer) {
        for (const DisplayOptionField& field : numberFields())
            dialog().setText(field.editId, field.kept);
        dialog().setChecked(kCylinderEndCapsBoxId, m_renderer->getCylinderCaps());
    }
    return true;
}

// Returns one field per table row, in table order. applySettings relies on that to use a field's
// index as its row's index, so a row must not be skipped or moved here. The kept text is read
// afresh from the renderer at each call.
std::vector<DisplayOptionField> PrimitivesPropertyPage::numberFields() const
{
    std::vector<DisplayOptionField> fields;
    if (!m_renderer || !m_activated)
        return fields;
    for (const PrimitivesNumberRow& row : kPrimitivesNumberRows) {
        // Counts run from 0 to the renderer's bound as whole numbers. Sizes may be negative and
        // span the finite range of a float, since the setter they end in takes a float.
        if (row.getCount)
            // A count of facets is bounded to what a picture can use, as the
            // settings file's reader bounds it: a cylinder of 2147483647
            // stacks once froze the first frame that drew one.
            fields.push_back({row.editId, row.label, Properties::TypedNumber::Type::Whole,
                              {0.0, static_cast<double>(Renderer::kMostRoundDivisions)},
                              DisplayOptionNumbers::intText((m_renderer->*row.getCount)())});
        else
            fields.push_back({row.editId, row.label, Properties::TypedNumber::Type::Real, {-FLT_MAX, FLT_MAX},
                              DisplayOptionNumbers::floatText((m_renderer->*row.getSize)())});
    }
    return fields;
}

// True means that no box was refused, not that something was written: a page never shown, or one
// without a renderer, also returns true, so closing the sheet is not held up by it.
bool PrimitivesPropertyPage::applySettings()
{
    if (!m_activated || !m_renderer)
        return true;
    platform::ui::TemplateDialog& d = dialog();
    // Every box is read first: a refused one leaves all the shapes as they
    // are.
    const std::vector<DisplayOptionField> fields = numberFields();
    if (const std::optional<DisplayOptionNumbers::Refusal> refused = DisplayOptionNumbers::firstRefused(d, fields)) {
        DisplayOptionNumbers::tell(kCaption, *refused);
        return false;
    }
    // A box left at the value in use that reads as none keeps that value.
    std::vector<std::optional<double>> numbers;
    // One entry is pushed per field, empty ones included, so numbers, fields and the table stay
    // aligned by index. The texts are parsed before the lock is taken, which keeps that work out
    // of the drawing thread's way.
    for (const DisplayOptionField& field : fields)
        numbers.push_back(DisplayOptionNumbers::read(field, d.text(field.editId)));
    // Under the lock: a drawing thread reads these while it builds shapes.
    RendererLock lock(*m_renderer);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const PrimitivesNumberRow& row = kPrimitivesNumberRows[i];
        // The count setter decides the cast. Row 4, the joint size, has none, so its number falls
        // to the second branch and is narrowed to float; row 0, the sphere slices, is cast to int.
        // An empty entry takes neither branch.
        if (numbers[i] && row.setCount)
            (m_renderer->*row.setCount)(static_cast<int>(*numbers[i]));
        else if (numbers[i])
            (m_renderer->*row.setSize)(static_cast<float>(*numbers[i]));
        // The caps are written between the cylinder and the joint, as always.
        if (row.editId == kCylinderStacksEditId)
            m_renderer->setCylinderCaps(d.isChecked(kCylinderEndCapsBoxId));
    }
    return true;
}

// The rebuild starts after applySettings has returned and its lock is released. It also runs when
// there was nothing to apply, because that counts as success.
void PrimitivesPropertyPage::onUpdateGraphics()
{
    if (applySettings())
        m_refresh.refreshGraphics();
}
